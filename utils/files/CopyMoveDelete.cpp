// FileUtils: copying, moving and deleting.
#include <cerrno>
#include <cstdio>

#include "utils/files/FileUtils.h"

namespace FenwoUtils {

bool FileUtils::DeleteFileAtPath(const std::string& path, bool, Logger*) {
    return std::remove(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR;
}

}  // namespace FenwoUtils
