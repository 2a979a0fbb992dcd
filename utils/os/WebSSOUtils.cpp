#include "utils/os/WebSSOUtils.h"

#include <algorithm>

#include "platform/system/Process.h"
#include "platform/system/Workspace.h"
#include "utils/logging/Log.h"
#include "utils/os/AppUtils.h"
#include "utils/process/ProcessUtils.h"
#include "utils/strings/StringUtils.h"

namespace FenwoUtils {
namespace {

constexpr ModuleLog kLog{"WebSSOUtils"};

// Logged in place of an exit status when the tool did not run at all.
constexpr int kToolNotRun = -1;

struct Browser {
    std::string_view name;
    const char* application;
    const char* bundleId;
};

constexpr Browser kBrowsers[] = {
    {"chrome", "Google Chrome", "com.google.Chrome"},
    {"firefox", "Firefox", "org.mozilla.firefox"},
    {"safari", "Safari", "com.apple.Safari"},
    {"opera", "Opera", "com.operasoftware.Opera"},
    {"seamonkey", "Seamonkey", "org.mozilla.SeaMonkey"},
};

const Browser* findBrowser(const std::string& name) {
    const Browser* found = std::ranges::find(kBrowsers, StringUtils::ToLower(name), &Browser::name);
    return found == std::end(kBrowsers) ? nullptr : found;
}

bool openInBrowser(const Browser& browser, const std::string& url) {
    const std::string command = std::string(platform::kOpenTool) + " -a \"" + browser.application + "\" " + url;
    kLog.info("Browser identified. Command is %s", command);
    const auto outcome = platform::runTool(platform::kOpenTool, {"-a", browser.application, url});
    const int status = outcome ? outcome->status : kToolNotRun;
    if (status != 0)
        kLog.error("Command %s failed with return code %d. Opening URL in default browser", command, status);
    return status == 0;
}

}  // namespace

bool WebSSOUtils::openWebSSOURLInBrowser(const std::string& browser, const std::string& url) {
    const Browser* known = findBrowser(browser);
    if (!known)
        kLog.info("Browser %s unidentified. Opening URL in default browser", browser);
    if (!known || !openInBrowser(*known, url))
        ProcessUtils::OpenURL(url, false);
    return true;
}

bool WebSSOUtils::isBrowserSupportedForWebSSO(const std::string& browser, std::string& reason) {
    const Browser* known = findBrowser(browser);
    if (std::string path; known && AppUtils::getApplicationForBundle(known->bundleId, path))
        return true;
    reason = known ? "browser-not-installed" : "browser-not-supported";
    return false;
}

}  // namespace FenwoUtils
