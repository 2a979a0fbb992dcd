#include "ui/PageAddress.h"

#include <utility>

#include "container/ApplicationContext.h"
#include "container/PreferenceManager.h"
#include "utils/files/FileUtils.h"
#include "utils/strings/StringUtils.h"
#include "utils/xml/XMLText.h"

using FenwoUtils::FileUtils;

namespace {

std::string encoded(std::string value) {
    StringUtils::GetURLEncodedString(value);
    return value;
}

// The page reads most values undecoded, so only what would add a parameter or end the query is escaped.
void addParameter(std::string& address, const char* name, std::string value) {
    StringUtils::Replace(value, "&", "%26");
    StringUtils::Replace(value, "#", "%23");
    address.append("&").append(name).append("=").append(value);
}

}  // namespace

std::string getLocalHostFileHTMLPath() {
    std::string path;
    FileUtils::GetDirectoryPath(FileUtils::PATH_TYPE_APP_DIRECTORY, path);
    FileUtils::AppendPath(path, "resources");
    FileUtils::AppendPath(path, "index.html");
    return path;
}

std::string getHostHTMLPath(const ApplicationContext& context, const PageLoadRequest& request) {
    const auto preferences = PreferenceManager::GetInstance();
    const AppContextData data = context.getAppContextData();
    std::string defaultTab;
    preferences->getPreference("defaultTab", "/apps", /*global=*/true, defaultTab);
    const auto workflow = context.argument("workflow");

    const std::pair<const char*, std::optional<std::string>> parameters[] = {
        {"instanceID", request.viewGuid},
        {"environment", preferences->getZeltEnvironment()},
        {"appVersion", data.appVersion},
        {"platform", data.platform},
        {"osLocale", data.osLocale},
        {"osVersion", encoded(data.osVersion + ":" + data.osBitness)},
        {"osKernelVersion", data.osKernelVersion},
        {"clientId", data.clientId},
        {"logLevel", std::to_string(data.logLevel)},
        {"isRecreatedView", FenwoUtils::xmlBool(request.recreateReason.has_value())},
        {"recreateViewReason", request.recreateReason},
        {"hoviStartTime", context.hoviStartTime.get()},
        {"defaultTab", encoded(defaultTab)},
        {"defaultColorTheme", request.colorTheme},
        {"workflow", workflow},
        {"routePath", workflow == "routeToPath" ? context.argument("routePath") : std::nullopt},
    };

    std::string address = getLocalHostFileHTMLPath();
    if (address.find('?') == std::string::npos)
        address += "?mode=Hovi";
    for (const auto& [name, value] : parameters) {
        if (value)
            addParameter(address, name, *value);
    }
    return address;
}
