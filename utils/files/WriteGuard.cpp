/*
 * Tells links from ordinary files and writes files without going through a link. CheckFileType
 * only reports, working on path text, while openForWriting holds the parent folder open and does
 * its checks and the removal of a link relative to that descriptor. writeWholeFile passes the held
 * folder on, so the path is not looked up a second time.
 */
#include "utils/files/WriteGuard.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/system/Files.h"
#include "utils/files/FileUtils.h"

namespace FenwoUtils {
namespace {

// lstat looks at the link itself, where stat would follow it. A path that cannot be examined
// counts as no link.
bool isSymbolicLink(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Only the folders above are tested, not the path itself: for "/a/b/c" these are "/a/b", "/a" and
// "/". The climb ends once a parent equals its child.
bool liesBelowLink(std::string path) {
    // "/var" is a link on some systems, and the system's own.
    for (std::string parent = path; FileUtils::GetParentDirectory(parent) && parent != path && parent != "/var";) {
        if (isSymbolicLink(parent))
            return true;
        path = parent;
    }
    return false;
}

}  // namespace

FileUtils::FileType FileUtils::CheckFileType(const std::string& path, bool checkParents, bool checkHardLinks) {
    if (struct stat status{}; lstat(path.c_str(), &status) == 0) {
        if (S_ISLNK(status.st_mode))
            return kSymbolicLink;
        if (checkHardLinks && status.st_nlink > 1)
            return kHardLinked;
    }
    return checkParents && liesBelowLink(path) ? kBelowSymbolicLink : kOrdinary;
}

std::optional<platform::ItemInFolder> openForWriting(const std::string& path, bool checkHardLinks) {
    std::optional<platform::ItemInFolder> item = platform::openParentSafely(path);
    if (!item)
        return std::nullopt;
    const int folder = item->folder.get();
    struct stat status {};
    // Nothing at the name yet is fine, since the file can be created. Any other error means that
    // its state is unknown, so the caller gets none.
    if (fstatat(folder, item->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::move(item) : std::nullopt;
    // unlinkat removes the link and leaves its target alone. If that fails, the link still stands
    // there and nothing may be written.
    if (S_ISLNK(status.st_mode))
        return unlinkat(folder, item->name.c_str(), 0) == 0 ? std::move(item) : std::nullopt;
    // Folders are exempt, since their link count is commonly above one without a second name.
    if (checkHardLinks && !S_ISDIR(status.st_mode) && status.st_nlink > 1)
        return std::nullopt;
    return item;
}

bool writeWholeFile(const std::string& path, std::string_view content, bool skipLinkCheck) {
    if (path.empty())
        return false;
    if (skipLinkCheck)
        return platform::replaceFile(path, content);
    // A file with a second name is accepted here; only links are dealt with.
    const std::optional<platform::ItemInFolder> item = openForWriting(path, false);
    return item && platform::replaceFileIn(item->folder, item->name, content);
}

}  // namespace FenwoUtils
