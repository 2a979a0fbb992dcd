#include "utils/files/FolderAccess.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/Users.h"

namespace FenwoUtils {

std::optional<Owner> consoleOwner() {
    const std::optional<platform::Account> user = platform::consoleUser();
    return user ? std::optional(Owner{user->uid, user->gid}) : std::nullopt;
}

Owner folderUser() {
    return consoleOwner().value_or(Owner{geteuid(), getegid()});
}

std::optional<std::string> ensureLogsFolder(std::string home) {
    // A private folder that stayed root's would lock the user out of their own Library.
    if (!walkFolders(home, {"Library", "Logs"}, {S_IRWXU, true, folderUser(), true}))
        return std::nullopt;
    return home.append("/Library/Logs");
}

}  // namespace FenwoUtils
