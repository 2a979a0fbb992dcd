// Gives the folders that we make their mode and their owner, also when root makes them for the console user. Every
// folder is reached by descriptor, from a folder held, so that no link that a user puts in the way is followed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/system/FolderWalk.h"

namespace FenwoUtils {

using Owner = platform::FolderOwner;

std::optional<Owner> consoleOwner();

// The console user, or the process's own user when there is none: whose the folders made for the user are.
Owner folderUser();

// The folders `parts` below `base`, each one made when missing as `making` says. None when a part is a link or no
// folder, or is not the user's where it must be: then nothing further is made. `base` is reached as `links` says. The
// descriptors held come in the order of `parts`.
std::optional<std::vector<platform::OpenedFolder>> walkFolders(
    const std::string& base, const std::vector<std::string>& parts, const platform::FolderMaking& making,
    platform::Links links = platform::Links::followedWhereOnlyRootCanPlantThem);

// Every folder of `path`, walked by descriptor and made when missing, so that each one made lies where the path says:
// of what stands, only links that no one but root can have planted are followed, and a missing part is made relative
// to its parent.
bool makeFolderPath(const std::string& path, const platform::FolderMaking& making);

// "Library/Logs" below `home`. What is missing of it is made, for the console user alone; where a part is a link or is
// not that user's, nothing is made.
std::optional<std::string> ensureLogsFolder(std::string home);

}  // namespace FenwoUtils
