// Gives the folders that we make their mode and their owner, also when root makes them for the console user.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

namespace FenwoUtils {

struct Owner {
    uid_t user;
    gid_t group;
};

std::optional<Owner> consoleOwner();

// As far as the process may: only root can give a folder away. A link put in the folder's place is not followed.
void setFolderAccess(const std::string& folder, mode_t mode, const std::optional<Owner>& owner);

// "Library/Logs" below `home`. What is missing of it is made, for the console user alone.
std::optional<std::string> ensureLogsFolder(std::string home);

}  // namespace FenwoUtils
