// FileUtils: what bundles and libraries say about themselves.
#include "platform/system/Bundle.h"
#include "utils/files/FileUtils.h"

namespace FenwoUtils {

bool FileUtils::getApplicationVersion(std::string appPath, std::string& version) {
    if (!AppendPath(appPath, "/Contents/Info.plist"))
        return false;
    const std::optional<std::string> found = platform::PropertyList::load(appPath)["CFBundleShortVersionString"].text();
    if (found)
        version = *found;
    return found.has_value();
}

bool FileUtils::GetBundleExecutablePath(const std::string& bundlePath, std::string& executablePath) {
    const std::optional<platform::Bundle> bundle = platform::Bundle::at(bundlePath);
    if (bundle && !bundle->executablePath().empty())
        executablePath = bundle->executablePath();
    return bundle.has_value();
}

}  // namespace FenwoUtils
