// FileUtils: copying, moving and deleting. A copy is built beside its destination and takes its place by a rename, and
// nothing is deleted before the last step that can fail.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/system/Files.h"
#include "platform/system/FolderWalk.h"
#include "platform/system/Process.h"
#include "platform/system/Workspace.h"
#include "utils/files/FileLog.h"
#include "utils/files/FileUtils.h"

namespace fs = std::filesystem;

namespace FenwoUtils {
namespace {

// A link to a folder is not one.
bool isFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

std::string parentOf(std::string path) {
    FileUtils::GetParentDirectory(path);
    return path;
}

using Identity = std::pair<dev_t, ino_t>;

// The item that a name gives, or with `follow` the one that its links lead to.
std::optional<Identity> identityOf(const fs::path& path, bool follow = false) {
    struct stat status {};
    if ((follow ? stat(path.c_str(), &status) : lstat(path.c_str(), &status)) != 0)
        return std::nullopt;
    return Identity{status.st_dev, status.st_ino};
}

// Whether `name` is the very file that `source` is or leads to.
bool isNameOf(const std::string& name, const std::string& source) {
    const std::optional<Identity> named = identityOf(name);
    return named && named == identityOf(source, true);
}

// "a/" names what a link "a" leads to, "a" the link itself.
fs::path withoutFinalSlash(const fs::path& path) {
    return path.has_filename() ? path : path.parent_path();
}

// Whether `name` is one of the links that `source` passes through, or the item that they finally lead to.
bool leadsThrough(const std::string& source, const std::string& name) {
    const std::optional<Identity> named = identityOf(name);
    if (!named)
        return false;
    constexpr int kMaxLinks = 40;
    std::error_code error;
    fs::path hop = source;
    for (int left = kMaxLinks; left > 0 && fs::is_symlink(fs::symlink_status(hop, error)); --left) {
        const fs::path next = fs::read_symlink(hop, error);
        if (error)
            return false;
        hop = withoutFinalSlash(hop.parent_path() / next);
        if (identityOf(hop) == named)
            return true;
    }
    return false;
}

// Whether two spellings give one entry of one folder, as "a" and "./a" do.
bool isSameEntry(const fs::path& first, const fs::path& second) {
    const auto folderOf = [](const fs::path& path) {
        return identityOf(path.has_parent_path() ? path.parent_path() : ".", true);
    };
    return first.filename() == second.filename() && folderOf(first) == folderOf(second);
}

// Whether the folder `folder` holds the entry `path` at any depth. The walk goes up through "..", where no link can
// lead it astray.
bool holdsEntry(const std::string& folder, const std::string& path) {
    const std::optional<Identity> held = identityOf(folder);
    if (!held || !isFolder(folder))
        return false;
    const fs::path entry = withoutFinalSlash(path);
    fs::path above = entry.has_parent_path() ? entry.parent_path() : ".";
    std::optional<Identity> at = identityOf(above, true);
    while (at && at != held) {
        above /= "..";
        const std::optional<Identity> next = identityOf(above, true);
        at = next == at ? std::nullopt : next;
    }
    return at.has_value();
}

// Moved there, a source whose links pass through the destination would become a link to itself, and the destination
// would be gone; so would a source with the folder that holds it. Two names of one file would both stay, the move
// done in name only.
bool isMoveOntoItself(const std::string& source, const std::string& destination) {
    if (leadsThrough(source, destination) || holdsEntry(destination, source))
        return true;
    const std::optional<Identity> target = identityOf(destination);
    return target && !isFolder(source) && identityOf(source) == target && !isSameEntry(source, destination);
}

// The folder of an item that is moved or deleted, reached without a link that another user could have planted.
std::optional<platform::ItemInFolder> heldParentOf(const std::string& path) {
    return platform::openParentSafely(path, platform::Links::followedWhereOnlyRootCanPlantThem);
}

bool renameItem(const std::string& from, const std::string& to) {
    return platform::renameSafely(from, to, platform::Links::followedWhereOnlyRootCanPlantThem);
}

bool refusesToDelete(const std::string& path, Logger* logger) {
    if (!FileUtils::IsOSSpecialPath(path))
        return false;
    kFileLog.to(logger).warn("Directory to delete: %s is a special path, skipping.", path);
    return true;
}

void logDeleted(const std::string& path, bool recursive, Logger* logger) {
    kFileLog.to(logger).info("Successfully deleted directory from path: %s. Recursive: %d", path, recursive ? 1 : 0);
}

// A place beside a destination, where its copy is built. Whatever is still there at the end is removed.
class Draft {
public:
    explicit Draft(const std::string& destination) : path_(platform::scratchPathBeside(destination)) {}
    Draft(const Draft&) = delete;
    Draft& operator=(const Draft&) = delete;
    // Removed from the folder held, so that a folder swapped for a link meanwhile loses nothing.
    ~Draft() {
        if (const std::optional<platform::ItemInFolder> draft = heldParentOf(path_))
            std::ignore = platform::removeIn(draft->folder, draft->name, true);
    }

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Takes an item out of the way, and puts it back at the end unless it has been discarded.
class SetAside {
public:
    SetAside(const std::string& path, Logger* logger) : path_(path), logger_(logger) {
        if (!platform::isNameTaken(path) || (isFolder(path) && refusesToDelete(path, logger)))
            return;
        if (std::string place = platform::scratchPathBeside(path); renameItem(path, place))
            place_ = std::move(place);
    }
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;
    ~SetAside() {
        if (!place_.empty())
            renameItem(place_, path_);
    }

    bool isOutOfTheWay() const { return !place_.empty() || !platform::isNameTaken(path_); }

    void discard() {
        const std::string place = std::exchange(place_, "");
        const bool wasFolder = isFolder(place);
        if (FileUtils::DeleteDirectoryAtPath(place, true, false, logger_, false, false) && wasFolder)
            logDeleted(path_, true, logger_);
    }

private:
    std::string path_;
    std::string place_;
    Logger* logger_;
};

bool renameOver(const std::string& source, const std::string& destination, Logger* logger) {
    if (renameItem(source, destination))
        return true;
    if (errno == EXDEV || !platform::isNameTaken(destination))
        return false;
    SetAside replaced(destination, logger);
    if (!replaced.isOutOfTheWay() || !renameItem(source, destination))
        return false;
    replaced.discard();
    return true;
}

bool moveByCopying(const std::string& source, const std::string& destination, Logger* logger) {
    const Draft copy(destination);
    const bool copied =
        isFolder(source) ? FileUtils::utilCopySrcFolderToDstFolder(source, copy.path())
                         : FileUtils::CopyFileFromSourceToDestination(source, copy.path(), true, false, false, logger);
    if (!copied)
        return false;
    SetAside moved(source, logger);
    if (!moved.isOutOfTheWay() || !renameOver(copy.path(), destination, logger))
        return false;
    moved.discard();
    return true;
}

}  // namespace

bool FileUtils::CopyFileFromSourceToDestination(const std::string& src, const std::string& dst, bool overwrite, bool,
                                                bool, Logger* logger) {
    bool isDirectory = false;
    const bool replaces = overwrite && PathExists(src, isDirectory) && !isDirectory;
    // The destination already gives what the source holds, and a copy of a link there would lead to itself.
    if (replaces && (isNameOf(dst, src) || leadsThrough(src, dst)))
        return true;

    CreateDirectoryAtPathEx(parentOf(dst), logger, false);
    const Draft copy(dst);
    if ((replaces || !platform::isNameTaken(dst)) && !platform::copyTree(src, copy.path())) {
        // A rename replaces a file but not a folder, and only an empty one has to give way.
        const bool isClear = !replaces || !isFolder(dst) || DeleteFileAtPath(dst);
        if (isClear && renameItem(copy.path(), dst))
            return true;
        if (replaces && platform::isNameTaken(dst)) {
            kFileLog.to(logger).error("Unable to delete destination file '%s'.", dst);
            return false;
        }
    }
    kFileLog.to(logger).error("Error Failed to copy src file '%s' to dst file '%s'.", src, dst);
    return false;
}

bool FileUtils::CopyFileToDirectory(const std::string& src, const std::string& folder, bool overwrite, bool, bool,
                                    Logger* logger) {
    std::string name;
    GetFileNameFromPath(src, name);
    std::string dst = folder;
    return AppendPath(dst, name) && CopyFileFromSourceToDestination(src, dst, overwrite, false, false, logger);
}

bool FileUtils::utilCopySrcFolderToDstFolder(const std::string& src, const std::string& dst, bool, bool) {
    if (bool isDirectory = false; !PathExists(src, isDirectory) || !isDirectory)
        return false;
    const std::optional<platform::Outcome> outcome =
        platform::runTool("/usr/bin/ditto", {"--noqtn", platform::asOperand(src), platform::asOperand(dst)});
    return outcome && outcome->status == 0;
}

bool FileUtils::MovePathToPath(const std::string& src, const std::string& dst, bool, bool copyWhenRenameFails,
                               Logger* logger) {
    if (!PathExists(src)) {
        kFileLog.to(logger).error("MovePathToPath: inSrcPath doesn't exist");
        return false;
    }
    if (isMoveOntoItself(src, dst))
        return false;
    const std::string parent = parentOf(dst);
    const std::string firstExisting = GetExistentParentDirectory(parent);
    if (parent != firstExisting)
        CreateDirectoryAtPathEx(parent, logger, false);

    if (renameOver(src, dst, logger) || (copyWhenRenameFails && moveByCopying(src, dst, logger)))
        return true;

    for (std::string made = parent; made != firstExisting; made = parentOf(made)) {
        if (isFolder(made) && DeleteFileAtPath(made))
            logDeleted(made, true, logger);
    }
    return false;
}

bool FileUtils::RenamePathToPath(const std::string& src, const std::string& dst, bool, Logger* logger) {
    std::error_code error;
    if (!renameItem(src, dst))
        error.assign(errno, std::generic_category());
    if (error) {
        kFileLog.to(logger).error("Failed to rename Error code (%d:%s) the directory from %s to %s.", error.value(),
                                  error.message(), src, dst);
    }
    return !error;
}

bool FileUtils::RenamePathToPath(const std::string& src, const std::string& dst,
                                 std::multimap<std::string, std::string>&, bool, Logger* logger) {
    return RenamePathToPath(src, dst, false, logger);
}

bool FileUtils::DeleteFileAtPath(const std::string& path, bool, Logger*) {
    const std::optional<platform::ItemInFolder> item = heldParentOf(path);
    // Below a file, nothing can stand.
    if (!item)
        return errno == ENOENT || (errno == ENOTDIR && !platform::isNameTaken(path));
    // A link to a folder, spelt with a final slash, is "not a directory", and is still there.
    if (struct stat status{}; path.ends_with('/') &&
                              fstatat(item->folder.get(), item->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                              !S_ISDIR(status.st_mode))
        return !platform::isNameTaken(path);
    const std::error_code error = platform::removeIn(item->folder, item->name, false);
    return !error || error == std::errc::no_such_file_or_directory;
}

void FileUtils::DeleteFilesWithExtension(const std::string& folder, const std::string& extension,
                                         const std::string& exclusions, Logger* logger) {
    std::vector<std::string> paths;
    GetFilePathsWithExtensionAtPath(folder, extension, paths, true);
    for (const std::string& path : paths) {
        if (exclusions.find(path) != exclusions.npos)
            kFileLog.to(logger).info("Excluding File from delete : %s", path);
        else if (DeleteFileAtPath(path))
            kFileLog.to(logger).info("Deleted File : %s", path);
        else
            kFileLog.to(logger).info("Failed to delete File : %s", path);
    }
}

bool FileUtils::DeleteDirectoryAtPath(const std::string& path, bool recursive, bool, Logger* logger, bool logSuccess,
                                      bool checkSpecialPaths) {
    if (path.empty() || (checkSpecialPaths && refusesToDelete(path, logger)))
        return false;

    // With a final slash, a link's target would be emptied in place of the link being removed.
    std::string item = path;
    RemoveSeparatorAtEnd(item);
    const std::optional<platform::ItemInFolder> held = heldParentOf(item);
    const std::error_code error = held ? platform::removeIn(held->folder, held->name, recursive)
                                       : std::error_code(errno, std::generic_category());

    if (!error && logSuccess)
        logDeleted(path, recursive, logger);
    else if (error && (recursive || error != std::errc::directory_not_empty))
        kFileLog.to(logger).warn("Failed to remove file. Error: %s", error.message());
    return !error;
}

bool FileUtils::DeleteDirectoryAtPath(const std::string& path, std::vector<std::string>&, bool recursive, bool,
                                      Logger* logger, bool logSuccess, bool checkSpecialPaths) {
    return DeleteDirectoryAtPath(path, recursive, false, logger, logSuccess, checkSpecialPaths);
}

}  // namespace FenwoUtils
