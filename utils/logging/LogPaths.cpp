/*
 * Builds, splits and checks log paths, finds the user's log folder, and moves or copies files. The
 * path helpers edit the caller's string in place and leave the question of where an extension
 * starts to RenameExtension. The two copy functions work on descriptors instead: they open an
 * item, check what was opened, and only then write, so that the checks hold for the very file that
 * is used.
 */
#include "utils/logging/LogPaths.h"

#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/FileDescriptor.h"
#include "platform/system/Files.h"
#include "platform/system/FolderWalk.h"
#include "platform/system/Users.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FolderAccess.h"
#include "utils/files/SwitchToLoginUser.h"
#include "utils/files/WriteGuard.h"
#include "utils/logging/LogText.h"

namespace fs = std::filesystem;

namespace fenwo {
namespace {

using FenwoUtils::FileUtils;

// On failure `out` keeps its old value.
bool makeLogsFolderIn(const std::string& home, std::string& out) {
    const std::optional<std::string> folder = FenwoUtils::ensureLogsFolder(home);
    if (folder)
        out = *folder;
    return folder.has_value();
}

// "a/b/" names the same item as "a/b".
fs::path withoutFinalSlash(const fs::path& path) {
    return path.has_filename() ? path : path.parent_path();
}

}  // namespace

// The console user is looked up first, and the switch object then stays in scope through the
// return, so the uid test shows whether the switch took effect before the home folder is asked
// for. With no console user the test is passed over.
bool getUserFolder(std::string& out) {
    const auto user = platform::consoleUser();
    const FenwoUtils::SwitchToLoginUser asConsoleUser;
    return (!user || user->uid == geteuid()) && FileUtils::GetDirectoryPath(FileUtils::PATH_TYPE_USER_HOME, out);
}

bool getUserFolderPath(std::string& out) {
    FileUtils::GetDirectoryPath(FileUtils::PATH_TYPE_USER_HOME, out);
    return true;
}

bool getTempPath(std::string& out) {
    std::string home;
    return getUserFolder(home) && makeLogsFolderIn(home, out);
}

bool getMarkerLogsPath(std::string& out) {
    std::string home;
    return FileUtils::GetDirectoryPath(FileUtils::PATH_TYPE_CONSOLE_USER_HOME, home) && makeLogsFolderIn(home, out);
}

bool appendPath(std::string& path, const std::string& component) {
    if (path.empty())
        path = component;
    else
        FileUtils::AppendPath(path, component);
    return true;
}

// The final slash has to go first: parent_path() of "a/b/" is merely "a/b", whereas this gives
// "a". A lone "b" becomes "", and "/" stays "/".
bool removeLastPathComponent(std::string& path) {
    path = withoutFinalSlash(path).parent_path();
    return true;
}

bool getFilePathBaseName(const std::string& path, std::string& out) {
    out = withoutFinalSlash(path).filename();
    return true;
}

// An empty text passes too.
bool isFileName(const std::string& text) {
    return text.find('/') == text.npos;
}

// The length of the path without its extension is the position of the dot: 5 for "Fenwo.log", so
// the extension starts at 6. Without an extension, the result is false and `extension` is left
// alone.
bool getFileExtension(const std::string& path, std::string& extension) {
    const std::size_t dot = FileUtils::RenameExtension(path, "").size();
    if (dot == path.size())
        return false;
    extension = path.substr(dot + 1);
    return true;
}

bool addFileExtension(std::string& path, const std::string& extension) {
    path += '.' + extension;
    return true;
}

// A path that has no extension simply gains one.
bool changeFileExtension(std::string& path, const std::string& extension) {
    return removeFileExtension(path) && addFileExtension(path, extension);
}

bool removeFileExtension(std::string& path) {
    path = FileUtils::RenameExtension(path, "");
    return true;
}

// Puts the stamp where the extension starts, or at the end when there is none. No number is added,
// so two calls within one second give the same path.
bool appendTimeStampToFile(std::string& path) {
    std::string now;
    if (!getDatetime(now))
        return false;
    path.insert(FileUtils::RenameExtension(path, "").size(), ' ' + now);
    return true;
}

bool fileExistsAtPath(const std::string& path) {
    bool isDirectory = false;
    return FileUtils::PathExists(path, isDirectory) && !isDirectory;
}

bool folderExitsAtPath(const std::string& path) {
    bool isDirectory = false;
    return FileUtils::PathExists(path, isDirectory) && isDirectory;
}

// lstat reports on a link itself, so the size is not that of the file it points to.
bool getFileSize(const std::string& path, long long& size) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return false;
    size = status.st_size;
    return true;
}

bool createDirectoryPath(const std::string& path) {
    // A folder that stayed root's in the user's Logs would shut the user's own runs out of it.
    return !path.empty() &&
           FenwoUtils::makeFolderPath(path, {.mode = ACCESSPERMS, .exactMode = false, .handToOwnerOfStanding = true});
}

bool renamePathToPath(const std::string& from, const std::string& to) {
    return platform::renameSafely(from, to, platform::Links::followedWhereOnlyRootCanPlantThem);
}

// A file that has been unlinked while open has a link count of 0 and fails as well.
bool isLoneFile(int descriptor) {
    struct stat status {};
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1;
}

bool copyContentOfFileToFile(const std::string& source, const std::string& destination, bool skipCheck) {
    // Holds the checked parent folder open, so that the openat below cannot be led elsewhere by a
    // change to the path above it.
    const std::optional<platform::ItemInFolder> checked =
        skipCheck ? std::nullopt : FenwoUtils::openForWriting(destination, true);
    if (!skipCheck && !checked)
        return false;
    // Without waiting on a pipe that stands at either path, nor opening a device: only regular files are copied, and
    // the source is looked at before it is opened.
    const platform::FileDescriptor found(open(source.c_str(), O_PATH | O_CLOEXEC));
    struct stat from {};
    if (!found || fstat(found.get(), &from) != 0 || !S_ISREG(from.st_mode))
        return false;
    // An O_PATH descriptor cannot be read from. Opening it again through its descriptor path
    // reaches the same item that fstat has just approved, even if the source path names something
    // else by now.
    const platform::FileDescriptor input(
        open(platform::descriptorPath(found).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // Emptied only once it is known to be the file that was checked, and not the source. A file that is made is open
    // to no one to whom the source is closed.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC;
    // Keeps the read and write bits only: a source with mode 0755 gives 0644, before the umask. A
    // destination that exists already keeps its own mode.
    const mode_t mode = from.st_mode & DEFFILEMODE;
    // Without a readable source nothing is opened, so no empty destination is left behind.
    const platform::FileDescriptor output(
        !input    ? -1
        : checked ? openat(checked->folder.get(), checked->name.c_str(), kFlags | O_NOFOLLOW, mode)
                  : open(destination.c_str(), kFlags, mode));
    // Comparing device and inode recognises the source under another spelling or a second hard
    // link. This must come before the ftruncate, which would otherwise empty the source before it
    // was read.
    struct stat to {};
    if (!output || fstat(output.get(), &to) != 0 || !S_ISREG(to.st_mode) ||
        (from.st_dev == to.st_dev && from.st_ino == to.st_ino) || (!skipCheck && !isLoneFile(output.get())))
        return false;
    return ftruncate(output.get(), 0) == 0 && platform::copyContent(input.get(), output.get());
}

bool copyToNewFileIn(const platform::FileDescriptor& folder, const std::string& source,
                     const std::string& destination) {
    // O_NONBLOCK keeps the open from hanging on a pipe, which isLoneFile then turns down.
    const platform::FileDescriptor input(
        openat(folder.get(), source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!input || !isLoneFile(input.get()) || fstat(input.get(), &status) != 0)
        return false;
    // Open to no one to whom the source is closed.
    const platform::FileDescriptor output(openat(folder.get(), destination.c_str(),
                                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                                 status.st_mode & DEFFILEMODE));
    // With O_EXCL, a file that stands at the destination makes the open fail. Returning here keeps
    // the unlinkat below from removing that file, since it is reached only for one made by this
    // call.
    if (!output)
        return false;
    if (platform::copyContent(input.get(), output.get()))
        return true;
    unlinkat(folder.get(), destination.c_str(), 0);  // Half a copy would push a whole one out of the clean-up.
    return false;
}

}  // namespace fenwo
