// FileUtils: listing folders, and showing or hiding them in the file browser.
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/Files.h"
#include "platform/system/FolderWalk.h"
#include "platform/system/Workspace.h"
#include "utils/files/FileLog.h"
#include "utils/files/FileUtils.h"

namespace fs = std::filesystem;

namespace FenwoUtils {
namespace {

using Filter = std::function<bool(const std::string& relativePath, bool isFolder)>;

// Appends the wanted entries of the held folder `at`, which is `top`/`below`. A folder comes before what it holds. Each
// folder is entered through a descriptor of its own, from the one that lists it and never through a link, so that a
// folder swapped for a link meanwhile adds no name from another.
void collect(const platform::FileDescriptor& at, const fs::path& top, const fs::path& below, bool recursive,
             const Filter& wanted, std::vector<std::string>& out) {
    for (const std::string& name : platform::namesIn(at)) {
        const fs::path relative = below / name;
        struct stat status {};
        const bool isFolder =
            fstatat(at.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
        if (wanted(relative, isFolder))
            out.push_back(top / relative);
        if (!recursive || !isFolder)
            continue;
        if (const platform::FileDescriptor inner(
                openat(at.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            inner)
            collect(inner, top, relative, true, wanted, out);
    }
}

// On the way to the folder listed, only links that no one but root can have planted are followed.
void collect(const std::string& folder, bool recursive, const Filter& wanted, std::vector<std::string>& out) {
    if (const platform::FileDescriptor top =
            platform::openFolderSafely(folder, platform::Links::followedWhereOnlyRootCanPlantThem))
        collect(top, folder, {}, recursive, wanted, out);
}

bool requireFolder(const std::string& path, Logger* logger) {
    bool isDirectory = false;
    FileUtils::PathExists(path, isDirectory);
    if (!isDirectory)
        kFileLog.to(logger).warn("Directory to open not present at location '%s'", path);
    return isDirectory;
}

}  // namespace

bool FileUtils::GetFilePathsAtPath(const std::string& folder, std::vector<std::string>& out, bool recursive, Logger*) {
    const auto wanted = [&](const std::string&, bool isFolder) { return recursive || !isFolder; };
    collect(folder, recursive, wanted, out);
    return true;
}

bool FileUtils::GetDirectoryPathsAtPath(const std::string& folder, std::vector<std::string>& out, Logger*) {
    const auto wanted = [](const std::string&, bool isFolder) { return isFolder; };
    collect(folder, false, wanted, out);
    return true;
}

bool FileUtils::GetFilePathsWithExtensionAtPath(const std::string& folder, const std::string& extension,
                                                std::vector<std::string>& out, bool recursive, Logger*) {
    const std::string suffix = extension.starts_with('.') ? extension : '.' + extension;
    const auto wanted = [&](const std::string& relativePath, bool isFolder) {
        return (recursive || !isFolder) && relativePath.size() > suffix.size() && relativePath.ends_with(suffix);
    };
    collect(folder, recursive, wanted, out);
    return true;
}

bool FileUtils::OpenDirectoryAtPath(const std::string& path, Logger* logger) {
    if (!requireFolder(path, logger))
        return false;
    if (!platform::openPath(path)) {
        kFileLog.to(logger).warn("Directory at location '%s' could not be handed to the file browser", path);
        return false;
    }
    return true;
}

bool FileUtils::LocateFile(const std::string& path, Logger* logger) {
    if (!PathExists(path)) {
        kFileLog.to(logger).warn("LocateFile : File to locate not present at location '%s'", path);
        return false;
    }
    if (!platform::revealPath(path)) {
        kFileLog.to(logger).warn("LocateFile : File at location '%s' could not be handed to the file browser", path);
        return false;
    }
    return true;
}

bool FileUtils::HideDirectoryAtPath(const std::string& path, Logger* logger) {
    return requireFolder(path, logger) && platform::setHidden(path, true);
}

bool FileUtils::UnHideDirectoryAtPath(const std::string& path, Logger* logger) {
    return requireFolder(path, logger) && platform::setHidden(path, false);
}

bool FileUtils::SetWorkingDirectory(const std::string& path) {
    return chdir(path.c_str()) == 0;
}

}  // namespace FenwoUtils
