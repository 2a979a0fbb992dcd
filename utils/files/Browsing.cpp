// FileUtils: listing folders, and showing or hiding them in the file browser.
#include <algorithm>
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

// Appends the wanted entries of `folder`, a folder before what it holds. Each folder is entered through a descriptor
// of its own, from the one that lists it and never through a link, so that a folder swapped for a link meanwhile adds
// no name from another; on the way to `folder`, only links that no one but root can have planted are followed. The
// folders on the way are held on the heap, so that a deep tree needs no deep stack.
void collect(const std::string& folder, bool recursive, const Filter& wanted, std::vector<std::string>& out) {
    struct Level {
        platform::FileDescriptor folder;
        fs::path below;
        std::vector<std::string> names;
    };
    std::vector<Level> levels;
    if (platform::FileDescriptor top =
            platform::openFolderSafely(folder, platform::Links::followedWhereOnlyRootCanPlantThem)) {
        std::vector<std::string> names = platform::namesIn(top);
        std::ranges::reverse(names);
        levels.push_back({std::move(top), {}, std::move(names)});
    }
    while (!levels.empty()) {
        if (levels.back().names.empty()) {
            levels.pop_back();
            continue;
        }
        Level& level = levels.back();
        const std::string name = std::move(level.names.back());
        level.names.pop_back();
        const fs::path relative = level.below / name;
        struct stat status {};
        const bool isFolder =
            fstatat(level.folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
        if (wanted(relative, isFolder))
            out.push_back(fs::path(folder) / relative);
        if (!recursive || !isFolder)
            continue;
        platform::FileDescriptor inner(
            openat(level.folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!inner)
            continue;
        std::vector<std::string> names = platform::namesIn(inner);
        std::ranges::reverse(names);
        levels.push_back({std::move(inner), relative, std::move(names)});
    }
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
