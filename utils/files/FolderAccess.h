// Gives the folders that we make their mode and their owner, also when root makes them for the console user. Every
// folder is reached by descriptor, from a folder held, so that no link that a user puts in the way is followed.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

#include "platform/system/FolderWalk.h"

namespace FenwoUtils {

using Owner = platform::FolderOwner;

std::optional<Owner> consoleOwner();

// The console user, or the process's own user when there is none: whose the folders made for the user are.
Owner folderUser();

using platform::makeFolderPath;
using platform::walkFolders;

// "Library/Logs" below `home`. What is missing of it is made, for the console user alone; where a part is a link or is
// not that user's, nothing is made.
std::optional<std::string> ensureLogsFolder(std::string home);

}  // namespace FenwoUtils
