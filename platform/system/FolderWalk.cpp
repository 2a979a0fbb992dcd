#include "platform/system/FolderWalk.h"

#include <array>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <iterator>
#include <tuple>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A folder that may be entered but not listed is still a base for *at calls.
FileDescriptor openFolderAt(int parent, const char* name, int flags = kFolderFlags) {
    FileDescriptor folder(openat(parent, name, flags));
    if (!folder && errno == EACCES)
        folder.reset(openat(parent, name, (flags & ~O_RDONLY) | O_PATH));
    return folder;
}

// A link in a folder that only root can change was put there by root, and leads where the system means it to. One in a
// folder that only this process's own user can change was put there by that user, who gains nothing by leading the
// process, which acts with that user's rights, elsewhere; as root the two are the same.
bool holdsOnlyTrustedLinks(int folder) {
    struct stat status {};
    return fstat(folder, &status) == 0 && (status.st_uid == 0 || status.st_uid == geteuid()) &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool isLinkAt(int folder, const char* name) {
    struct stat status {};
    return fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

// As many links as the system itself follows in one path.
constexpr int kMostLinks = 40;

}  // namespace

FileDescriptor openFolderSafely(const std::string& path, Links links) {
    std::error_code error;
    fs::path remaining = fs::absolute(path, error).lexically_normal();
    if (path.empty() || error)
        return FileDescriptor();
    // Each link followed starts the walk anew from "/", along its target and what is left of the path.
    for (int linksFollowed = 0; linksFollowed <= kMostLinks; ++linksFollowed) {
        FileDescriptor folder(open("/", kFolderFlags));
        fs::path walked = "/";
        bool followedLink = false;
        for (auto part = std::next(remaining.begin()); folder && part != remaining.end(); ++part) {
            if (part->empty())
                continue;
            if (*part == "..")
                return FileDescriptor();
            FileDescriptor next = openFolderAt(folder.get(), part->c_str());
            const bool mayFollow = walked == "/" || links == Links::followedWhereOnlyRootCanPlantThem;
            if (!next && mayFollow && isLinkAt(folder.get(), part->c_str()) && holdsOnlyTrustedLinks(folder.get())) {
                std::array<char, PATH_MAX> target;
                const ssize_t length = readlinkat(folder.get(), part->c_str(), target.data(), target.size());
                if (length <= 0 || length == static_cast<ssize_t>(target.size()))
                    return FileDescriptor();
                fs::path rest;
                for (auto after = std::next(part); after != remaining.end(); ++after)
                    rest /= *after;
                remaining = (walked / std::string(target.data(), length) / rest).lexically_normal();
                followedLink = true;
                break;
            }
            folder = std::move(next);
            walked /= *part;
        }
        if (!followedLink)
            return folder;
    }
    return FileDescriptor();
}

std::optional<ItemInFolder> openParentSafely(const std::string& path, Links links) {
    const fs::path item = fs::path(path).lexically_normal();
    const std::string name = item.has_filename() ? item.filename() : item.parent_path().filename();
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    const fs::path parent = (item.has_filename() ? item : item.parent_path()).parent_path();
    FileDescriptor folder = openFolderSafely(parent.empty() ? "." : parent.string(), links);
    if (!folder)
        return std::nullopt;
    return ItemInFolder{std::move(folder), name};
}

std::vector<std::string> namesIn(const FileDescriptor& folder) {
    std::vector<std::string> names;
    // The listing gets a descriptor of its own, as closing it closes that.
    DIR* listing = fdopendir(openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing)
        return names;
    while (const dirent* entry = readdir(listing)) {
        if (const std::string_view name = entry->d_name; name != "." && name != "..")
            names.emplace_back(name);
    }
    closedir(listing);
    return names;
}

std::optional<std::string> followedSafely(const std::string& path, Links links) {
    std::error_code error;
    fs::path item = fs::absolute(path, error);
    if (path.empty() || error)
        return std::nullopt;
    for (int linksFollowed = 0; linksFollowed <= kMostLinks; ++linksFollowed) {
        // "a/" names what a link "a" leads to, which is followed here as the walk allows, or not at all.
        item = item.lexically_normal();
        if (!item.has_filename())
            item = item.parent_path();
        const std::optional<ItemInFolder> held = openParentSafely(item, links);
        if (!held)
            return std::nullopt;
        const fs::path folder = item.parent_path();
        const bool mayFollow = folder == "/" || links == Links::followedWhereOnlyRootCanPlantThem;
        std::array<char, PATH_MAX> target;
        const ssize_t length = readlinkat(held->folder.get(), held->name.c_str(), target.data(), target.size());
        if (length <= 0 || !mayFollow || !holdsOnlyTrustedLinks(held->folder.get()))
            return item;
        if (length == static_cast<ssize_t>(target.size()))
            return std::nullopt;
        item = folder / std::string(target.data(), length);
    }
    errno = ELOOP;
    return std::nullopt;
}

bool renameSafely(const std::string& from, const std::string& to, Links links) {
    const std::optional<ItemInFolder> source = openParentSafely(from, links);
    const std::optional<ItemInFolder> target = source ? openParentSafely(to, links) : std::nullopt;
    return target &&
           renameat(source->folder.get(), source->name.c_str(), target->folder.get(), target->name.c_str()) == 0;
}

std::error_code removeIn(const FileDescriptor& folder, const std::string& name, bool recursive) {
    const auto failure = [] { return std::error_code(errno, std::generic_category()); };
    const auto removed = [](int in, const std::string& entry, int flags) {
        return unlinkat(in, entry.c_str(), flags) == 0 || errno == ENOENT;
    };
    struct stat status {};
    if (fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return failure();
    if (!S_ISDIR(status.st_mode))
        return unlinkat(folder.get(), name.c_str(), 0) == 0 ? std::error_code() : failure();

    // Depth first, with the folders on the way held on the heap, so that a deep tree needs no deep stack.
    struct Level {
        FileDescriptor folder;
        std::vector<std::string> names;
        std::string emptying;
    };
    std::vector<Level> levels;
    if (recursive) {
        FileDescriptor top = openFolderAt(folder.get(), name.c_str());
        if (!top)
            return failure();
        std::vector<std::string> names = namesIn(top);
        levels.push_back({std::move(top), std::move(names), {}});
    }
    while (!levels.empty()) {
        if (levels.back().names.empty()) {
            levels.pop_back();
            if (!levels.empty() && !removed(levels.back().folder.get(), levels.back().emptying, AT_REMOVEDIR))
                return failure();
            continue;
        }
        Level& level = levels.back();
        const std::string entry = std::move(level.names.back());
        level.names.pop_back();
        if (fstatat(level.folder.get(), entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            return failure();
        }
        if (!S_ISDIR(status.st_mode)) {
            if (!removed(level.folder.get(), entry, 0))
                return failure();
            continue;
        }
        FileDescriptor inner = openFolderAt(level.folder.get(), entry.c_str());
        if (!inner)
            return failure();
        level.emptying = entry;
        std::vector<std::string> names = namesIn(inner);
        levels.push_back({std::move(inner), std::move(names), {}});
    }
    return unlinkat(folder.get(), name.c_str(), AT_REMOVEDIR) == 0 ? std::error_code() : failure();
}

std::optional<OpenedFolder> openOrMakeFolder(const FileDescriptor& parent, const std::string& name,
                                             const FolderMaking& making) {
    const auto& [mode, exactMode, handTo, mustBeTheirs, _] = making;
    if (name.empty() || name == "." || name == ".." || name.find('/') != name.npos)
        return std::nullopt;
    const bool made = mkdirat(parent.get(), name.c_str(), mode) == 0;
    if (!made && errno != EEXIST)
        return std::nullopt;
    FileDescriptor folder = openFolderAt(parent.get(), name.c_str());
    struct stat status {};
    if (!folder || fstat(folder.get(), &status) != 0)
        return std::nullopt;
    if (!made)
        return !S_ISDIR(status.st_mode) || (mustBeTheirs && handTo && status.st_uid != handTo->user)
                   ? std::nullopt
                   : std::optional(OpenedFolder{std::move(folder), false});
    // What was made a moment ago is this process's own and empty; anything else was put in its place.
    if (status.st_uid != geteuid() || !namesIn(folder).empty())
        return std::nullopt;
    if (exactMode)
        fchmod(folder.get(), mode);
    if (handTo)
        std::ignore = fchown(folder.get(), handTo->user, handTo->group);
    return OpenedFolder{std::move(folder), true};
}

namespace {

std::optional<std::vector<OpenedFolder>> walkFrom(FileDescriptor base, const std::vector<std::string>& parts,
                                                  FolderMaking making) {
    std::vector<OpenedFolder> walked;
    walked.push_back({std::move(base)});
    struct stat status {};
    if (!walked.back().folder || (making.handToOwnerOfStanding && fstat(walked.back().folder.get(), &status) != 0))
        return std::nullopt;
    if (making.handToOwnerOfStanding)
        making.handTo = FolderOwner{status.st_uid, status.st_gid};
    for (const std::string& part : parts) {
        std::optional<OpenedFolder> next = openOrMakeFolder(walked.back().folder, part, making);
        if (!next)
            return std::nullopt;
        walked.push_back(std::move(*next));
    }
    walked.erase(walked.begin());
    return walked;
}

}  // namespace

std::optional<std::vector<OpenedFolder>> walkFolders(const std::string& base, const std::vector<std::string>& parts,
                                                     const FolderMaking& making, Links links) {
    return walkFrom(openFolderSafely(base, links), parts, making);
}

bool makeFolderPath(const std::string& path, const FolderMaking& making) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    std::vector<std::string> parts;
    for (const fs::path& part : absolute.lexically_normal().relative_path()) {
        if (!part.empty())
            parts.push_back(part);
    }
    if (error)
        return false;
    // From the deepest folder that stands, down.
    for (std::size_t standing = parts.size();; --standing) {
        std::string prefix;
        for (std::size_t part = 0; part < standing; ++part)
            prefix += '/' + parts[part];
        if (FileDescriptor folder =
                openFolderSafely(prefix.empty() ? "/" : prefix, Links::followedWhereOnlyRootCanPlantThem))
            return walkFrom(std::move(folder), {parts.begin() + standing, parts.end()}, making).has_value();
        if (standing == 0)
            return false;
    }
}

}  // namespace platform
