/*
 * Both lookups ask the platform which application has a bundle identifier: one hands back its
 * path, the other opens the bundle there and reads its property list.
 */
#include "utils/os/AppUtils.h"

#include "platform/system/Applications.h"
#include "platform/system/Bundle.h"

namespace FenwoUtils {

bool AppUtils::getApplicationForBundle(const std::string& bundleId, std::string& path) {
    if (bundleId.empty())
        return false;
    const std::optional<std::string> found = platform::applicationWithIdentifier(bundleId);
    // The slashes on both sides match a whole folder name anywhere in the path, so
    // "/Applications/My.Trash.app" still counts as installed.
    if (!found || found->find("/.Trash/") != found->npos || found->find("/.Trashes/") != found->npos)
        return false;
    path = *found;
    return true;
}

std::string AppUtils::getVersionofInstalledApp(const std::string&, const std::string& bundleId,
                                               const std::string& versionPrefix) {
    const auto bundle = platform::Bundle::at(platform::applicationWithIdentifier(bundleId).value_or(""));
    if (!bundle)
        return {};
    const platform::PropertyList info = bundle->info();
    const std::string version = info["CFBundleVersion"].text().value_or("");
    // An empty `versionPrefix` lets every version through.
    return info["CFBundleIdentifier"].text() == bundleId && version.starts_with(versionPrefix) ? version : "";
}

}  // namespace FenwoUtils
