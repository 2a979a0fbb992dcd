// FileUtils: taking paths apart and putting them together.
#include <algorithm>
#include <filesystem>

#include <libgen.h>
#include <strings.h>

#include "platform/system/Files.h"
#include "utils/files/FileUtils.h"

namespace FenwoUtils {
namespace {

constexpr std::string_view kSeparators = "/\\";
// One below the largest 32-bit int, so the last ++number in the copy loop reaches 2147483647 and
// ends it without overflowing.
constexpr int kLastCopyNumber = 2147483646;

// Where the extension's dot stands, or the end. A dot in a folder's name starts none.
std::size_t extensionStart(const std::string& path) {
    // The search stops at whichever comes last, dot or slash: in "/a.b/c" that is the second
    // slash, so the result is the length, 6.
    const std::size_t last = path.find_last_of("./");
    return last != path.npos && path[last] == '.' ? last : path.size();
}

std::string joined(std::string folder, const std::string& name) {
    FileUtils::AppendPath(folder, name);
    return folder;
}

}  // namespace

bool FileUtils::AppendPath(std::string& base, const std::string& part, Logger*) {
    if (base.empty() || part.empty())
        return false;
    // The leading slashes of the part are dropped, so "/a/" and "//b" give "/a/b". For a part made
    // of slashes alone the search gives npos, on which substr would throw; std::min turns it into
    // the size.
    base += (base.ends_with('/') ? "" : "/") + part.substr(std::min(part.find_first_not_of('/'), part.size()));
    return true;
}

bool FileUtils::GetParentDirectory(std::string& path) {
    if (path.empty())
        return false;
    // dirname may write into the buffer and return a pointer into it, so the result is copied
    // before path is assigned. "/" stays "/" and a bare name becomes ".", which is where a loop
    // that climbs can stop.
    path = std::string(dirname(path.data()));
    return true;
}

bool FileUtils::GetFileNameFromPath(const std::string& path, std::string& out, Logger*) {
    if (const std::size_t slash = path.rfind('/'); slash != path.npos)
        out = path.substr(slash + 1);
    return true;
}

bool FileUtils::RemoveSeparatorAtEnd(std::string& path) {
    if (path.empty())
        return false;
    // With slashes alone nothing is found, and npos + 1 wraps to 0, so "/" becomes empty.
    path.erase(path.find_last_not_of('/') + 1);
    return true;
}

bool FileUtils::ConvertPathToOSPath(std::string& path) {
    std::ranges::replace(path, '\\', '/');
    path = platform::standardizedPath(path);
    return true;
}

bool FileUtils::getAbsoluteFilePath(const std::string& path, std::string& out) {
    std::error_code error;
    const std::string resolved = std::filesystem::canonical(path, error);
    // canonical needs a path that exists. When it fails, the caller gets the path back unchanged,
    // along with false.
    out = error ? path : resolved;
    return !error;
}

std::string FileUtils::GetRelativePath(const std::string& base, const std::string& full) {
    if (full.size() <= base.size())
        return {};
    std::size_t next = full.find_first_not_of(kSeparators);
    // Separators of either kind are skipped on both sides and case is ignored: with "/Lib" and
    // "/lib\x.txt", next ends on the "x" and the result is "x.txt".
    for (const char& expected : base) {
        if (kSeparators.find(expected) != kSeparators.npos)
            continue;
        if (next == full.npos || strncasecmp(&expected, &full[next], 1) != 0)
            return {};
        next = full.find_first_not_of(kSeparators, next + 1);
    }
    return next == full.npos ? "" : full.substr(next);
}

std::string FileUtils::RenameExtension(const std::string& path, const std::string& newExtension) {
    return path.substr(0, extensionStart(path)) + newExtension;
}

std::string FileUtils::GetUniquifiedFileInDirectory(const std::string& folder, const std::string& fileName) {
    std::string candidate = joined(folder, fileName);
    for (int number = 1; number <= kLastCopyNumber && platform::isNameTaken(candidate); ++number) {
        // Each try starts from the original name, so "a.txt" is followed by "a(1).txt" and
        // "a(2).txt", not by "a(1)(2).txt".
        std::string name = fileName;
        candidate = joined(folder, name.insert(extensionStart(fileName), '(' + std::to_string(number) + ')'));
    }
    return candidate;
}

}  // namespace FenwoUtils
