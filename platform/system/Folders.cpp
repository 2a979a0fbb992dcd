/*
 * Resolves a standard folder through one table: a machine entry is placed below the root by
 * belowRoot, a user entry is appended to homeFolder(). ensureFolder takes its path from folderPath
 * and creates what is missing, while temporaryFolder looks only at TMPDIR.
 */
#include "platform/system/Folders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/system/Root.h"
#include "platform/system/Users.h"

namespace platform {
namespace {

enum class Domain { Machine, User };

struct Location {
    Folder folder;
    Domain domain;
    const char* path;
};

// Needs a row for every Folder value: folderPath dereferences the search result without comparing
// it with the end.
constexpr Location kLocations[] = {
    {Folder::Applications, Domain::Machine, "/Applications"},
    {Folder::Library, Domain::Machine, "/Library"},
    {Folder::ApplicationSupport, Domain::Machine, "/Library/Application Support"},
    {Folder::Users, Domain::Machine, "/Users"},
    {Folder::UserHome, Domain::User, ""},
    {Folder::UserLibrary, Domain::User, "/Library"},
    {Folder::UserApplicationSupport, Domain::User, "/Library/Application Support"},
    {Folder::UserDocuments, Domain::User, "/Documents"},
    {Folder::UserDesktop, Domain::User, "/Desktop"},
    {Folder::UserDownloads, Domain::User, "/Downloads"},
};

}  // namespace

std::optional<std::string> folderPath(Folder folder) {
    const Location& location = *std::ranges::find(kLocations, folder, &Location::folder);
    if (location.domain == Domain::Machine)
        return belowRoot(location.path);
    const std::string home = homeFolder();
    if (home.empty())
        return std::nullopt;
    return home + location.path;
}

std::optional<std::string> ensureFolder(Folder folder) {
    std::optional<std::string> path = folderPath(folder);
    std::error_code error;
    if (path)
        std::filesystem::create_directories(*path, error);
    // Without a path nothing is created and the error stays clear, so the empty path is returned.
    // A folder that already exists is no error.
    return error ? std::nullopt : path;
}

std::string temporaryFolder() {
    // Gives null in a process that runs with raised privileges, which then uses /tmp; an empty
    // value counts as unset.
    const char* configured = secure_getenv("TMPDIR");
    const std::string folder = configured && *configured ? configured : "/tmp";
    return folder.ends_with('/') ? folder : folder + '/';
}

}  // namespace platform
