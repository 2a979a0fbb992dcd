#include "utils/files/WriteGuard.h"

#include <sys/stat.h>

#include "utils/files/FileUtils.h"

namespace FenwoUtils {
namespace {

bool isSymbolicLink(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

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

bool prepareFileForWriting(const std::string& path, bool checkHardLinks) {
    const FileUtils::FileType type = FileUtils::CheckFileType(path, true, checkHardLinks);
    // A link at the path is reported first, and must not hide one above it.
    if (type == FileUtils::kSymbolicLink)
        return !liesBelowLink(path) && FileUtils::DeleteFileAtPath(path);
    return type == FileUtils::kOrdinary;
}

}  // namespace FenwoUtils
