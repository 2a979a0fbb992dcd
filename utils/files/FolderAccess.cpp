#include "utils/files/FolderAccess.h"

#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/system/FileDescriptor.h"
#include "platform/system/Users.h"

namespace FenwoUtils {

std::optional<Owner> consoleOwner() {
    const std::optional<platform::Account> user = platform::consoleUser();
    return user ? std::optional(Owner{user->uid, user->gid}) : std::nullopt;
}

void setFolderAccess(const std::string& folder, mode_t mode, const std::optional<Owner>& owner) {
    const platform::FileDescriptor opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened)
        return;
    fchmod(opened.get(), mode);
    if (owner)
        std::ignore = fchown(opened.get(), owner->user, owner->group);
}

}  // namespace FenwoUtils
