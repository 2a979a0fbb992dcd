#include "utils/files/FolderAccess.h"

#include <cerrno>
#include <filesystem>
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

std::optional<std::string> ensureLogsFolder(std::string home) {
    for (const char* name : {"/Library", "/Logs"}) {
        // A private folder that stayed root's would lock the user out of their own Library.
        if (mkdir(home.append(name).c_str(), S_IRWXU) == 0)
            setFolderAccess(home, S_IRWXU, consoleOwner());
        else if (errno != EEXIST)
            return std::nullopt;
    }
    std::error_code error;
    return std::filesystem::is_directory(home, error) ? std::optional(home) : std::nullopt;
}

}  // namespace FenwoUtils
