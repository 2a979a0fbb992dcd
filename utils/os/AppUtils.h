// Finds installed applications by their bundle identifier. Nothing here logs.
#pragma once

#include <string>

namespace FenwoUtils {

class AppUtils {
public:
    AppUtils() = delete;

    // An application in a trash folder is not installed. `path` is left alone on failure.
    static bool getApplicationForBundle(const std::string& bundleId, std::string& path);

    // The bundle's version when it begins with `versionPrefix`, else "".
    static std::string getVersionofInstalledApp(const std::string& name, const std::string& bundleId,
                                                const std::string& versionPrefix);
};

}  // namespace FenwoUtils
