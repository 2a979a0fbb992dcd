#include "platform/system/Files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <random>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/system/FileDescriptor.h"
#include "platform/system/FolderWalk.h"
#include "platform/system/Users.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

std::string withHomeExpanded(const std::string& path) {
    if (!path.starts_with('~'))
        return path;
    const std::size_t nameEnd = std::min(path.find('/'), path.size());
    const std::string name = path.substr(1, nameEnd - 1);
    const std::string home = name.empty() ? homeFolder() : accountNamed(name).value_or(Account{}).home;
    return home.empty() ? path : home + path.substr(nameEnd);
}

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = TEMP_FAILURE_RETRY(write(descriptor, bytes.data(), bytes.size()));
        if (written <= 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

bool inheritAccess(int descriptor, int folder, const std::string& predecessor) {
    struct stat previous {};
    if (fstatat(folder, predecessor.c_str(), &previous, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(previous.st_mode))
        return true;
    // Only root may give a file away; anyone else becomes its owner.
    std::ignore = fchown(descriptor, previous.st_uid, previous.st_gid);
    return fchmod(descriptor, previous.st_mode & ACCESSPERMS) == 0;
}

std::string scratchName() {
    std::random_device random;
    return ".hovi-" + std::to_string(random()) + '-' + std::to_string(random());
}

bool liesWithin(const fs::path& path, const fs::path& folder) {
    const fs::path relative = fs::weakly_canonical(fs::absolute(path)).lexically_relative(fs::canonical(folder));
    return *relative.begin() != "..";
}

// What the last call that failed gave, or, where no call failed and a name was simply refused, that.
std::error_code lastError() {
    return {errno != 0 ? errno : EINVAL, std::generic_category()};
}

// A folder of a copy under way: its source and its copy held, and the names of the source that are still to copy.
struct CopyLevel {
    FileDescriptor source;
    std::optional<OpenedFolder> copy;
    std::vector<std::string> names;
    mode_t mode;
    timespec modified;
};

// The item `name` of one held folder, copied as `as` into another; a folder is only begun, as a level of its own.
// Each folder is entered through a descriptor of its own, and nothing is looked up by path, so that a folder swapped
// for a link meanwhile leads neither the reading nor the writing elsewhere.
std::error_code copyEntryAt(const FileDescriptor& from, const std::string& name, const FileDescriptor& to,
                            const std::string& as, std::vector<CopyLevel>& levels) {
    struct stat status {};
    if (fstatat(from.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return lastError();
    // What stands in the way is removed and never written through, as it may be a link.
    if (struct stat present{}; fstatat(to.get(), as.c_str(), &present, AT_SYMLINK_NOFOLLOW) == 0 &&
                               !S_ISDIR(present.st_mode) && unlinkat(to.get(), as.c_str(), 0) != 0)
        return lastError();

    const timespec times[] = {{0, UTIME_OMIT}, status.st_mtim};
    if (S_ISLNK(status.st_mode)) {
        std::array<char, PATH_MAX> target;
        const ssize_t length = readlinkat(from.get(), name.c_str(), target.data(), target.size());
        if (length < 0 || length == static_cast<ssize_t>(target.size()))
            return length < 0 ? lastError() : std::make_error_code(std::errc::filename_too_long);
        return symlinkat(std::string(target.data(), length).c_str(), to.get(), as.c_str()) == 0 ? std::error_code()
                                                                                                : lastError();
    }
    if (S_ISDIR(status.st_mode)) {
        FileDescriptor source(openat(from.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!source)
            return lastError();
        // Private while it fills, and writable even when the source is not.
        std::optional<OpenedFolder> copy = openOrMakeFolder(to, as, {S_IRWXU});
        if (!copy)
            return lastError();
        std::vector<std::string> names = platform::namesIn(source);
        // The last use of `from` and `to`, which may lie in `levels`.
        levels.push_back({std::move(source), std::move(copy), std::move(names), status.st_mode, status.st_mtim});
        return {};
    }
    if (!S_ISREG(status.st_mode))
        return std::make_error_code(std::errc::not_supported);
    const FileDescriptor input(openat(from.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (!input || fstat(input.get(), &opened) != 0)
        return lastError();
    if (!S_ISREG(opened.st_mode))
        return std::make_error_code(std::errc::not_supported);
    const FileDescriptor output(
        openat(to.get(), as.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    // The copy has a new owner, whose rights it must not lend to whoever runs it.
    if (!output || !copyContent(input.get(), output.get()) || fchmod(output.get(), opened.st_mode & ACCESSPERMS) != 0 ||
        futimens(output.get(), times) != 0)
        return lastError();
    return {};
}

// Depth first, with the folders on the way held on the heap, so that a deep tree needs no deep stack. A folder gets
// its mode and time once all that it holds is in.
std::error_code copyItemAt(const FileDescriptor& from, const std::string& name, const FileDescriptor& to,
                           const std::string& as) {
    std::vector<CopyLevel> levels;
    if (const std::error_code error = copyEntryAt(from, name, to, as, levels))
        return error;
    while (!levels.empty()) {
        if (levels.back().names.empty()) {
            const CopyLevel done = std::move(levels.back());
            levels.pop_back();
            const timespec times[] = {{0, UTIME_OMIT}, done.modified};
            if (done.copy->made && (fchmod(done.copy->folder.get(), done.mode & ALLPERMS) != 0 ||
                                    futimens(done.copy->folder.get(), times) != 0))
                return lastError();
            continue;
        }
        const std::string entry = std::move(levels.back().names.back());
        levels.back().names.pop_back();
        const CopyLevel& level = levels.back();
        if (const std::error_code error = copyEntryAt(level.source, entry, level.copy->folder, entry, levels))
            return error;
    }
    return {};
}

// Whether two open regular files hold the same bytes.
bool haveSameBytes(int first, int second) {
    std::array<char, 16384> one;
    std::array<char, 16384> other;
    for (off_t offset = 0;;) {
        const ssize_t count = TEMP_FAILURE_RETRY(pread(first, one.data(), one.size(), offset));
        if (count < 0 ||
            TEMP_FAILURE_RETRY(pread(second, other.data(), count > 0 ? count : 1, offset)) != (count > 0 ? count : 0))
            return false;
        if (count == 0)
            return true;
        if (!std::equal(one.begin(), one.begin() + count, other.begin()))
            return false;
        offset += count;
    }
}

// A pair of folders under comparison, and the names that are still to compare.
struct ComparedLevel {
    FileDescriptor first;
    FileDescriptor second;
    std::vector<std::string> names;
};

// Whether the item `name` of one held folder is the same as `otherName` of another; a pair of folders is only begun,
// as a level of its own. Each item is looked at and opened once, through no link, so that nothing swapped in
// meanwhile is waited on.
bool isSameEntry(const FileDescriptor& inFirst, const std::string& name, const FileDescriptor& inSecond,
                 const std::string& otherName, std::vector<ComparedLevel>& levels) {
    struct stat one {};
    struct stat other {};
    if (fstatat(inFirst.get(), name.c_str(), &one, AT_SYMLINK_NOFOLLOW) != 0 ||
        fstatat(inSecond.get(), otherName.c_str(), &other, AT_SYMLINK_NOFOLLOW) != 0 ||
        (one.st_mode & S_IFMT) != (other.st_mode & S_IFMT))
        return false;
    if (S_ISLNK(one.st_mode)) {
        std::array<char, PATH_MAX> firstTarget;
        std::array<char, PATH_MAX> secondTarget;
        const ssize_t length = readlinkat(inFirst.get(), name.c_str(), firstTarget.data(), firstTarget.size());
        return length >= 0 &&
               readlinkat(inSecond.get(), otherName.c_str(), secondTarget.data(), secondTarget.size()) == length &&
               std::equal(firstTarget.begin(), firstTarget.begin() + length, secondTarget.begin());
    }
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if (S_ISDIR(one.st_mode)) {
        FileDescriptor first(openat(inFirst.get(), name.c_str(), kFlags | O_DIRECTORY));
        FileDescriptor second(openat(inSecond.get(), otherName.c_str(), kFlags | O_DIRECTORY));
        if (!first || !second)
            return false;
        std::vector<std::string> names = platform::namesIn(first);
        std::vector<std::string> others = platform::namesIn(second);
        std::ranges::sort(names);
        std::ranges::sort(others);
        if (names != others)
            return false;
        // The last use of `inFirst` and `inSecond`, which may lie in `levels`.
        levels.push_back({std::move(first), std::move(second), std::move(names)});
        return true;
    }
    if (!S_ISREG(one.st_mode))
        return false;
    const FileDescriptor first(openat(inFirst.get(), name.c_str(), kFlags));
    const FileDescriptor second(openat(inSecond.get(), otherName.c_str(), kFlags));
    return first && second && fstat(first.get(), &one) == 0 && fstat(second.get(), &other) == 0 &&
           S_ISREG(one.st_mode) && S_ISREG(other.st_mode) && one.st_size == other.st_size &&
           haveSameBytes(first.get(), second.get());
}

}  // namespace

bool isNameTaken(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

std::string standardizedPath(const std::string& path) {
    fs::path result;
    for (const fs::path& component : fs::path(withHomeExpanded(path))) {
        if (component == ".." && result.is_absolute()) {
            // Above a link lies the parent of its target.
            std::error_code error;
            const fs::path target = fs::is_symlink(result, error) ? fs::canonical(result, error) : result;
            result = (error ? result : target).parent_path();
        } else if (component.has_root_directory()) {
            result = "/";
        } else if (!component.empty() && component != ".") {
            result /= component;
        }
    }
    return result.empty() && !path.empty() ? "." : result.string();
}

std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) {
    // Looked at before it is opened, and then opened as what was looked at: a pipe's other end may be waiting for an
    // open, and opening a device may act.
    const FileDescriptor found(open(path.c_str(), O_PATH | O_CLOEXEC));
    struct stat status {};
    if (!found || fstat(found.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const FileDescriptor file(open(descriptorPath(found).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file)
        return std::nullopt;
    std::string content;
    std::array<char, 16384> block;
    while (content.size() < maxBytes) {
        const std::size_t wanted = std::min(block.size(), maxBytes - content.size());
        const ssize_t count = TEMP_FAILURE_RETRY(read(file.get(), block.data(), wanted));
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        content.append(block.data(), count);
    }
    return content;
}

std::optional<std::string> readFileIn(const FileDescriptor& folder, const std::string& name, std::size_t maxBytes) {
    const FileDescriptor file(openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!file || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return readFile(descriptorPath(file), maxBytes);
}

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> paths;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        paths.push_back(entry->path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

void closeEveryCopyOnExec(const FileDescriptor& file) {
    struct stat held {};
    if (fstat(file.get(), &held) != 0)
        return;
    for (const std::string& entry : entriesOf("/proc/self/fd")) {
        const int descriptor = std::atoi(fs::path(entry).filename().c_str());
        struct stat named {};
        if (fstat(descriptor, &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            fcntl(descriptor, F_SETFD, fcntl(descriptor, F_GETFD) | FD_CLOEXEC);
    }
}

std::string scratchPathBeside(const std::string& path) {
    const fs::path item = path;
    const fs::path folder = (item.has_filename() ? item : item.parent_path()).parent_path();
    return folder / scratchName();
}

bool replaceFile(const std::string& path, std::string_view content) {
    const std::optional<ItemInFolder> item = openParentSafely(path, Links::followedWhereOnlyRootCanPlantThem);
    return item && replaceFileIn(item->folder, item->name, content);
}

bool replaceFileIn(const FileDescriptor& folder, const std::string& name, std::string_view content) {
    const std::string scratch = scratchName();
    const FileDescriptor file(
        openat(folder.get(), scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, DEFFILEMODE));
    if (!file)
        return false;
    if (inheritAccess(file.get(), folder.get(), name) && writeAll(file.get(), content) && fsync(file.get()) == 0 &&
        renameat(folder.get(), scratch.c_str(), folder.get(), name.c_str()) == 0)
        return true;
    unlinkat(folder.get(), scratch.c_str(), 0);
    return false;
}

bool copyContent(int from, int to) {
    std::array<char, 65536> block;
    for (off_t offset = 0;;) {
        const off_t data = lseek(from, offset, SEEK_DATA);
        if (data < 0)
            return errno == ENXIO && ftruncate(to, std::max(offset, lseek(from, 0, SEEK_END))) == 0;
        const off_t hole = lseek(from, data, SEEK_HOLE);
        if (hole < 0)
            return false;
        for (offset = data; offset < hole;) {
            const ssize_t count =
                TEMP_FAILURE_RETRY(pread(from, block.data(), std::min<off_t>(block.size(), hole - offset), offset));
            if (count <= 0)
                return count == 0 && ftruncate(to, offset) == 0;
            for (ssize_t written = 0; written < count;) {
                const ssize_t put =
                    TEMP_FAILURE_RETRY(pwrite(to, block.data() + written, count - written, offset + written));
                if (put <= 0)
                    return false;
                written += put;
            }
            offset += count;
        }
    }
}

std::error_code copyTree(const std::string& source, const std::string& destination) {
    try {
        // Onto itself a copy would destroy its source, and into itself it would never end.
        std::error_code absent;
        if (fs::is_symlink(source) ? fs::equivalent(source, destination, absent) : liesWithin(destination, source))
            return std::make_error_code(std::errc::invalid_argument);
    } catch (const fs::filesystem_error& failure) {
        return failure.code();
    }
    // Only links that no one but root can have planted are followed on the way to either.
    errno = 0;
    const std::optional<ItemInFolder> from = openParentSafely(source, Links::followedWhereOnlyRootCanPlantThem);
    if (!from)
        return lastError();
    const std::optional<ItemInFolder> to = openParentSafely(destination, Links::followedWhereOnlyRootCanPlantThem);
    if (!to)
        return lastError();
    return copyItemAt(from->folder, from->name, to->folder, to->name);
}

bool haveSameContents(const std::string& first, const std::string& second) {
    // The folders that hold the two are found by name, as the caller gave them; below them, all is held. Depth first,
    // with the folders on the way held on the heap, so that a deep tree needs no deep stack.
    const auto heldParent = [](const std::string& path) {
        const fs::path item = fs::path(path).lexically_normal();
        const fs::path name = item.has_filename() ? item.filename() : item.parent_path().filename();
        const fs::path folder = (item.has_filename() ? item : item.parent_path()).parent_path();
        return std::pair(
            FileDescriptor(open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
            name.string());
    };
    const auto [firstFolder, firstName] = heldParent(first);
    const auto [secondFolder, secondName] = heldParent(second);
    if (!firstFolder || !secondFolder || firstName.empty() || secondName.empty())
        return false;
    std::vector<ComparedLevel> levels;
    if (!isSameEntry(firstFolder, firstName, secondFolder, secondName, levels))
        return false;
    while (!levels.empty()) {
        if (levels.back().names.empty()) {
            levels.pop_back();
            continue;
        }
        const std::string name = std::move(levels.back().names.back());
        levels.back().names.pop_back();
        const ComparedLevel& level = levels.back();
        if (!isSameEntry(level.first, name, level.second, name, levels))
            return false;
    }
    return true;
}

// File browsers leave out the names that a folder's ".hidden" lists, one on each line.
bool setHidden(const std::string& path, bool hidden) {
    // The list is edited in the folder held, so that a folder swapped for a link meanwhile is not the one edited.
    const std::optional<ItemInFolder> item = openParentSafely(path, Links::followedWhereOnlyRootCanPlantThem);
    if (!item || item->name.find('\n') != std::string::npos)
        return false;
    const int folder = item->folder.get();
    constexpr char kList[] = ".hidden";

    static std::mutex editing;
    const std::lock_guard lock(editing);
    // Following a link would copy some other file's content into the list.
    struct stat status {};
    const bool listed = fstatat(folder, kList, &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (listed && S_ISLNK(status.st_mode))
        return false;
    const FileDescriptor list(listed ? openat(folder, kList, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1);
    const std::optional<std::string> before = listed ? readFile(descriptorPath(list)) : "";
    if (!before)
        return false;

    std::string after;
    bool wasHidden = false;
    std::istringstream lines(*before);
    for (std::string line; std::getline(lines, line);) {
        if (line == item->name)
            wasHidden = true;
        else
            after += line + '\n';
    }
    if (hidden == wasHidden)
        return true;
    if (hidden)
        after += item->name + '\n';
    return after.empty() ? unlinkat(folder, kList, 0) == 0 : replaceFileIn(item->folder, kList, after);
}

}  // namespace platform
