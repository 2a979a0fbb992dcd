// FileUtils: the numbered folders, and making folders.
#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

#include "platform/system/Bundle.h"
#include "platform/system/Folders.h"
#include "platform/system/Users.h"
#include "utils/files/FileLog.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FolderAccess.h"
#include "utils/files/SwitchToLoginUser.h"

namespace fs = std::filesystem;

namespace FenwoUtils {
namespace {

using enum FileUtils::PathType;
using enum platform::Folder;
using Lookup = std::optional<std::string>;

template <platform::Folder folder>
Lookup local() {
    return platform::ensureFolder(folder);
}

template <platform::Folder folder>
Lookup user() {
    const SwitchToLoginUser asConsoleUser;
    return platform::ensureFolder(folder);
}

Lookup home() {
    const SwitchToLoginUser asConsoleUser;
    return platform::folderPath(UserHome);
}

Lookup consoleUserHome() {
    const std::optional<platform::Account> account = platform::consoleUser();
    return account && !account->home.empty() ? account->home : home();
}

Lookup userLogs() {
    const Lookup folder = home();
    return folder ? ensureLogsFolder(*folder) : std::nullopt;
}

Lookup systemTemp() {
    return "/tmp";
}

Lookup application() {
    const platform::Bundle bundle = platform::Bundle::main();
    return bundle.isBareExecutable() ? bundle.executablePath() : bundle.path();
}

Lookup applicationFolder() {
    return fs::path(*application()).parent_path();
}

struct KnownFolder {
    FileUtils::PathType type;
    Lookup (*base)();
    const char* suffix = "";
};

constexpr KnownFolder kKnownFolders[] = {
    {PATH_TYPE_APPLICATIONS, local<Applications>},
    {PATH_TYPE_APP_SUPPORT, local<ApplicationSupport>},
    {PATH_TYPE_COMMON_APPDATA, local<ApplicationSupport>},
    {PATH_TYPE_USER_HOME, home},
    {PATH_TYPE_CONSOLE_USER_HOME, consoleUserHome},
    {PATH_TYPE_USER_DOCUMENTS, user<UserDocuments>},
    {PATH_TYPE_USER_LOCAL_APPDATA, user<UserApplicationSupport>},
    {PATH_TYPE_SHARED, local<Users>, "/Shared"},
    {PATH_TYPE_UTILITIES, local<Applications>, "/Utilities"},
    {PATH_TYPE_LAUNCH_AGENTS, local<ApplicationSupport>, "/../LaunchAgents/"},
    {PATH_TYPE_SYSTEM_TEMP, systemTemp},
    {PATH_TYPE_APP, application},
    {PATH_TYPE_APP_DIRECTORY, applicationFolder},
    {PATH_TYPE_KAVRIN, local<ApplicationSupport>, "/Kavrin"},
    {PATH_TYPE_KAVRIN_COMMON, local<ApplicationSupport>, "/Kavrin"},
    {PATH_TYPE_KAVRIN_APPDATA, local<ApplicationSupport>, "/Kavrin"},
    {PATH_TYPE_USER_KAVRIN, user<UserApplicationSupport>, "/Kavrin"},
    {PATH_TYPE_SHARED_KAVRIN, local<Users>, "/Shared/Kavrin"},
    {PATH_TYPE_FENWO_DREL, local<ApplicationSupport>, "/Kavrin/Fenwo"},
    {PATH_TYPE_USER_FENWO, user<UserApplicationSupport>, "/Kavrin/Fenwo"},
    {PATH_TYPE_SHARED_FENWO, local<Users>, "/Shared/Kavrin/Fenwo"},
    {PATH_TYPE_FRELL, local<Applications>, "/Utilities/Frell/"},
    {PATH_TYPE_KRELT, local<ApplicationSupport>, "/Kavrin/Fenwo/Krelt"},
    {PATH_TYPE_USER_KRELT, user<UserApplicationSupport>, "/Kavrin/Fenwo/Krelt"},
    {PATH_TYPE_FRELL_REFS, local<ApplicationSupport>, "/Kavrin/Frell/FrellRefs"},
    {PATH_TYPE_WENDO_REFS, local<ApplicationSupport>, "/Kavrin/WendoRefs"},
    {PATH_TYPE_WENDO64_REFS, local<ApplicationSupport>, "/Kavrin/WendoRefs"},
    {PATH_TYPE_WENDO, local<ApplicationSupport>, "/Kavrin/Wendo"},
    {PATH_TYPE_WENDO64, local<ApplicationSupport>, "/Kavrin/Wendo"},
    {PATH_TYPE_PARVO, local<Applications>, "/Utilities/Kavrin Lumivo/"},
    {PATH_TYPE_PARVO64, local<Applications>, "/Utilities/Kavrin Lumivo/"},
    {PATH_TYPE_PREFERENCES, local<Library>, "/Preferences"},
    {PATH_TYPE_USER_PREFERENCES, user<UserLibrary>, "/Preferences"},
    {PATH_TYPE_USER_LOGS, userLogs},
    {PATH_TYPE_LIBRARY, local<Library>},
    {PATH_TYPE_USER_LIBRARY, user<UserLibrary>},
    {PATH_TYPE_USER_DESKTOP, user<UserDesktop>},
    {PATH_TYPE_USER_DOWNLOAD, user<UserDownloads>},
    {PATH_TYPE_ULVAR, local<ApplicationSupport>, "/Kavrin/Ulvar"},
    {PATH_TYPE_ULVAR_x86, local<ApplicationSupport>, "/Kavrin/Ulvar"},
};

// Whether the folders made are to have the owner of the one that stands: not when that one is a link. The owner given
// is the one of the folder that the walk holds, which the name may no longer lead to.
bool inheritsOwner(const std::string& path, Logger* logger) {
    const std::string existing = FileUtils::GetExistentParentDirectory(path);
    kFileLog.to(logger).info(" shouldSetPermission is true, parent folder found  =  %s ", existing);
    struct stat status {};
    if (lstat(existing.c_str(), &status) != 0 || S_ISLNK(status.st_mode))
        return false;
    kFileLog.to(logger).info("shouldSetPermission is true,owner =%d,group =%d", static_cast<int>(status.st_uid),
                             static_cast<int>(status.st_gid));
    return true;
}

}  // namespace

bool FileUtils::GetDirectoryPath(PathType type, std::string& out, Logger*) {
    const KnownFolder* known = std::ranges::find(kKnownFolders, type, &KnownFolder::type);
    const Lookup base = known == std::end(kKnownFolders) ? std::nullopt : known->base();
    if (base)
        out = *base + known->suffix;
    return base.has_value();
}

bool FileUtils::CreateDirectoryAtPath(PathType type, std::string& out, bool setOwnership) {
    if (!GetDirectoryPath(type, out))
        return false;
    if (bool isDirectory = false; PathExists(out, isDirectory) && isDirectory)
        return true;
    const bool isUsersOwn = type == PATH_TYPE_USER_KAVRIN || type == PATH_TYPE_USER_FENWO;
    // The user's own folders are theirs, whoever makes them.
    if (setOwnership && isUsersOwn)
        return makeFolderPath(out, {0755, true, consoleOwner(), false});
    return CreateDirectoryAtPathEx(out, nullptr, setOwnership);
}

bool FileUtils::CreateDirectoryAtPathEx(const std::string& path, Logger* logger, bool shouldSetPermission) {
    const platform::FolderMaking making =
        shouldSetPermission ? platform::FolderMaking{.mode = 0775, .handToOwnerOfStanding = inheritsOwner(path, logger)}
                            : platform::FolderMaking{ACCESSPERMS, false};
    if (!path.empty() && makeFolderPath(path, making))
        return true;
    kFileLog.to(logger).error("Failed to create directory at path ex %s ", path);
    return false;
}

bool FileUtils::CreateDirectoryAtPath(const std::string& path, bool shouldSetPermission, Logger* logger) {
    return CreateDirectoryAtPathEx(path, logger, shouldSetPermission);
}

std::string FileUtils::GetExistentParentDirectory(std::string path) {
    for (std::string previous; path != previous && !PathExists(path);) {
        previous = path;
        GetParentDirectory(path);
    }
    return path;
}

}  // namespace FenwoUtils
