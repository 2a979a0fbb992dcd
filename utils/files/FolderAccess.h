// Who owns a folder that has just been made, and who may use it.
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

}  // namespace FenwoUtils
