// FileUtils: the folders that are never deleted.
#include <algorithm>
#include <filesystem>

#include "platform/system/Files.h"
#include "platform/system/Root.h"
#include "utils/files/FileLog.h"
#include "utils/files/FileUtils.h"

namespace fs = std::filesystem;

namespace FenwoUtils {
namespace {

// IsOSSpecialPath protects an entry itself and the folders above it. A folder inside needs an
// entry of its own, as "/Library/Preferences" has beside "/Library".
constexpr const char* kSystemFolders[] = {
    "/Applications",
    "/Library",
    "/Library/Application Support",
    "/Library/Preferences",
    "/System",
    "/Users",
    "/usr",
    "/var",
    "/bin",
    "/sbin",
    "/etc",
    "/private",
    "/usr/local",
};

// Linux's own: the folders at the top of its hierarchy, and the main ones under /usr and /var.
constexpr const char* kHostFolders[] = {
    "/boot",     "/dev",       "/home",        "/lib",       "/lib32",     "/lib64",     "/libx32",      "/media",
    "/mnt",      "/opt",       "/proc",        "/root",      "/run",       "/srv",       "/sys",         "/tmp",
    "/usr/bin",  "/usr/games", "/usr/include", "/usr/lib",   "/usr/lib32", "/usr/lib64", "/usr/libexec", "/usr/libx32",
    "/usr/sbin", "/usr/share", "/usr/src",     "/var/cache", "/var/crash", "/var/games", "/var/lib",     "/var/local",
    "/var/lock", "/var/log",   "/var/mail",    "/var/opt",   "/var/run",   "/var/spool", "/var/tmp",
};

// One spelling for each place: absolute, and through no link.
std::string resolved(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    // This resolves the links in the part of the path that exists and only tidies the rest, so a
    // path that is not there yet gets a spelling too. When it fails, the absolute form is used.
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    return platform::standardizedPath(error ? absolute : canonical);
}

}  // namespace

bool FileUtils::GetKavrinSpecialPaths(std::vector<std::string>& out) {
    // The folders are added behind whatever the vector already holds. A home folder that cannot be
    // found is left out, and the result is still true.
    out.insert(out.end(), std::begin(kSystemFolders), std::end(kSystemFolders));
    if (std::string home; GetDirectoryPath(PATH_TYPE_USER_HOME, home))
        out.push_back(home);
    out.insert(out.end(), std::begin(kHostFolders), std::end(kHostFolders));
    // In a sandbox the fixed folders are listed twice, as they stand and below the root. The home
    // folder goes in once, as GetDirectoryPath gives it.
    if (platform::isSandboxed()) {
        std::ranges::transform(kSystemFolders, std::back_inserter(out), platform::belowRoot);
        std::ranges::transform(kHostFolders, std::back_inserter(out), platform::belowRoot);
    }
    return true;
}

bool FileUtils::IsOSSpecialPath(const std::string& path, Logger* logger) {
    if (path.empty())
        return false;
    const std::string place = resolved(path);
    // IsVolumeRoot compares text, so it gets the resolved place and not the caller's spelling. The
    // warnings show the path as the caller wrote it.
    if (IsVolumeRoot(place) || place == resolved(platform::belowRoot("/"))) {
        kFileLog.to(logger).warn("Path %s is a special path: Volume Root", path);
        return true;
    }

    std::vector<std::string> protectedPaths;
    GetKavrinSpecialPaths(protectedPaths);
    // Deleting the folder above a protected one, such as "/home", would take that one along.
    const auto isAtStake = [&](const std::string& other) { return (resolved(other) + '/').starts_with(place + '/'); };
    // The slash added to both sides makes only whole names match: "/usr" is above "/usr/lib"
    // because "/usr/lib/" starts with "/usr/", but "/usr/li" is not. A folder below an entry does
    // not match that entry, since its text is the longer one.
    if (std::ranges::none_of(protectedPaths, isAtStake))
        return false;
    kFileLog.to(logger).warn("Path %s is a special path: System path", path);
    return true;
}

bool FileUtils::IsKavrinSpecialPath(const std::string& path, Logger* logger) {
    // The answer and the logged warning are the same under both names, and the user's home folder
    // counts in both.
    return IsOSSpecialPath(path, logger);
}

}  // namespace FenwoUtils
