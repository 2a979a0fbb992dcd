// FileUtils: whether a file is there, what it holds, and its attributes.
#include <cstdint>
#include <filesystem>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>

#include "platform/system/Files.h"
#include "platform/system/FolderWalk.h"
#include "utils/files/FileUtils.h"
#include "utils/files/WriteGuard.h"

namespace fs = std::filesystem;
using namespace std::string_view_literals;

namespace FenwoUtils {
namespace {

struct Encoding {
    std::string_view byteOrderMark;
    const char* name;
};

// In the order in which they are tried. Any bytes at all are Latin-1.
constexpr Encoding kEncodings[] = {
    {"\xEF\xBB\xBF", "UTF-8"},
    {"", "UTF-8"},
    {"\xFF\xFE\0\0"sv, "UTF-32LE"},
    {"\0\0\xFE\xFF"sv, "UTF-32BE"},
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
    {"", "ISO-8859-1"},
};

std::optional<std::string> asUtf8(std::string bytes, const char* encoding) {
    iconv_t converter = iconv_open("UTF-8", encoding);
    if (reinterpret_cast<std::intptr_t>(converter) == -1)
        return std::nullopt;
    // None of the encodings above more than doubles.
    std::string text(bytes.size() * 2, '\0');
    char* input = bytes.data();
    char* output = text.data();
    std::size_t unread = bytes.size();
    std::size_t unused = text.size();
    iconv(converter, &input, &unread, &output, &unused);
    iconv_close(converter);
    text.resize(text.size() - unused);
    return unread == 0 ? std::optional(std::move(text)) : std::nullopt;
}

}  // namespace

bool FileUtils::PathExists(const std::string& path, Logger*) {
    bool isDirectory = false;
    return PathExists(path, isDirectory);
}

bool FileUtils::PathExists(const std::string& path, bool& isDirectory, Logger*) {
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    isDirectory = exists && S_ISDIR(status.st_mode);
    return exists;
}

bool FileUtils::isDirectoryEmpty(const std::string& path) {
    std::error_code error;
    for (fs::directory_iterator entry(path, error), end; entry != end; entry.increment(error)) {
        if (entry->path().filename() != ".DS_Store")
            return false;
    }
    return !error;
}

bool FileUtils::LoadContentOfFileAtPath(const std::string& path, std::string& out, Logger*) {
    const std::optional<std::string> bytes = platform::readFile(path);
    if (!bytes)
        return false;
    for (const auto& [byteOrderMark, encoding] : kEncodings) {
        if (!bytes->starts_with(byteOrderMark))
            continue;
        if (std::optional<std::string> text = asUtf8(bytes->substr(byteOrderMark.size()), encoding)) {
            out = std::move(*text);
            return true;
        }
    }
    return false;
}

bool FileUtils::LoadContentOfFileAtPath(const std::string& path, std::vector<char>& out, Logger*) {
    return LoadContentOfFileAtPath(path, SIZE_MAX, out);
}

bool FileUtils::LoadContentOfFileAtPath(const std::string& path, unsigned long maxBytes, std::vector<char>& out,
                                        Logger*) {
    out.clear();
    const std::optional<std::string> bytes = platform::readFile(path, maxBytes);
    if (bytes)
        out.assign(bytes->begin(), bytes->end());
    return bytes.has_value();
}

bool FileUtils::CreateFileWithContentAtPath(const std::string& path, const std::string& content, Logger*,
                                            bool skipLinkCheck) {
    return writeWholeFile(path, content, skipLinkCheck);
}

bool FileUtils::GetFileSize(const std::string& path, unsigned long long& size) {
    struct stat status {};
    const bool found = lstat(path.c_str(), &status) == 0;
    size = found ? status.st_size : 0;
    return found;
}

bool FileUtils::GetPermissionsOfFileAtPath(const std::string& path, std::string& out) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return false;
    out = std::to_string(status.st_mode & ALLPERMS);
    return true;
}

bool FileUtils::SetMode(const std::string& path, int mode) {
    // Not through a link, which a user may have put in the place of their own file, nor through a second name of a
    // file, which a user may have given any file that is open to them.
    const std::optional<platform::ItemInFolder> item =
        platform::openParentSafely(path, platform::Links::followedWhereOnlyRootCanPlantThem);
    const platform::FileDescriptor file(
        item ? openat(item->folder.get(), item->name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1);
    struct stat status {};
    return file && fstat(file.get(), &status) == 0 && !S_ISLNK(status.st_mode) &&
           (S_ISDIR(status.st_mode) || status.st_nlink == 1) &&
           chmod(platform::descriptorPath(file).c_str(), mode) == 0;
}

bool FileUtils::FlushFileBuffers(const std::string&) {
    return true;
}

}  // namespace FenwoUtils
