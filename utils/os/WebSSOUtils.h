// Opens the sign-in page in the web browser that the user chose: "chrome", "firefox", "safari", "opera" or
// "seamonkey", in any case.
#pragma once

#include <string>

namespace FenwoUtils {

class WebSSOUtils {
public:
    WebSSOUtils() = delete;

    // Always true: the default browser steps in for one that is unknown or does not start.
    static bool openWebSSOURLInBrowser(const std::string& browser, const std::string& url);

    // On false, `reason` is "browser-not-supported" or "browser-not-installed".
    static bool isBrowserSupportedForWebSSO(const std::string& browser, std::string& reason);
};

}  // namespace FenwoUtils
