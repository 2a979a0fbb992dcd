// The page's questions about the running container, and its two requests to the file browser.
#include <span>
#include <utility>

#include "container/MerixManager.h"
#include "container/PreferenceManager.h"
#include "container/handlers/Common.h"
#include "platform/system/Folders.h"
#include "ui/WindowController.h"
#include "utils/files/FileUtils.h"
#include "utils/logging/MaskTokens.h"
#include "utils/process/ProcessUtils.h"
#include "utils/xml/XMLText.h"

using namespace handlers;
using FenwoUtils::FileUtils;
using FenwoUtils::xmlBool;
using FenwoUtils::XMLNodeHandle;

namespace {

using NamedFolder = std::pair<const char*, FileUtils::PathType>;

constexpr NamedFolder kPublicFolders[] = {
    {"PATH_TYPE_USER_LIBRARY", FileUtils::PATH_TYPE_USER_LIBRARY},
    {"PATH_TYPE_USER_LOCAL_APPDATA", FileUtils::PATH_TYPE_USER_LOCAL_APPDATA},
    {"PATH_TYPE_USER_ROAMING_APPDATA", FileUtils::PATH_TYPE_USER_ROAMING_APPDATA},
    {"PATH_TYPE_USER_DOWNLOAD", FileUtils::PATH_TYPE_USER_DOWNLOAD},
    {"PATH_TYPE_ULVAR", FileUtils::PATH_TYPE_ULVAR},
    {"PATH_TYPE_ULVAR_x86", FileUtils::PATH_TYPE_ULVAR_x86},
};
constexpr NamedFolder kPrivateFolders[] = {
    {"PATH_TYPE_APP_DIRECTORY", FileUtils::PATH_TYPE_APP_DIRECTORY},
    {"PATH_TYPE_PARVO64", FileUtils::PATH_TYPE_PARVO64},
    {"PATH_TYPE_WENDO64", FileUtils::PATH_TYPE_WENDO64},
    {"PATH_TYPE_FENWO_DREL", FileUtils::PATH_TYPE_FENWO_DREL},
};

// The path that a request to the file browser names in `element`; "" when it names none.
std::string requestedPath(const char* message, const std::string& element, const std::string& xmlData) {
    const Request request(xmlData);
    std::string path = request.text("//" + element);
    if (!request.parsed())
        kLog.trace("%s: XmlParsing failed %s", message, xmlData);
    else if (path.empty())
        kLog.trace("%s: %s absent in input %s", message, element, xmlData);
    return path;
}

}  // namespace

AppletMessageOutput ContainerMessageManager::GetDefaultRoute(const std::string&) {
    kLog.trace("ContainerMessageManager::GetDefaultRoute");
    const auto tab = ApplicationContext::GetInstance()->argument("appletID");
    kLog.info("ContainerMessageManager::GetDefaultRoute :: Switching to %s", tab.value_or(""));
    return tab ? FenwoUtils::xmlRecord("data", {{"TabId", *tab}}) : "";
}

AppletMessageOutput ContainerMessageManager::GetProcessCommandline(const std::string& xmlData) {
    kLog.trace("GetProcessCommandline");
    const std::string name = Request(xmlData).text("//commandLine");
    std::string value = ApplicationContext::GetInstance()->argument(name).value_or("");
    // A form that masking does not read, so the value of a credential is hidden here.
    kLog.info("GetProcessCommandline :: Value for '%s' is '%s'", name,
              fenwo::namesSecret(name) ? std::string("****") : value);
    return value;
}

AppletMessageOutput ContainerMessageManager::GetCommandLineArguments(const std::string&) {
    kLog.trace("GetCommandLineArguments");
    std::string xml;
    ApplicationContext::GetInstance()->getCommandLine()->getArgumentsXML(xml);
    kLog.info("GetCommandLineArguments :: Value is '%s'", xml);
    return xml;
}

AppletMessageOutput ContainerMessageManager::GetJSInitData(const std::string&) {
    FenwoUtils::XMLParser2 document;
    XMLNodeHandle root = nullptr;
    document.initWithXMLString("<data/>");
    document.getRootNode(root);
    const auto addGroup = [&](const char* groupName, std::span<const NamedFolder> folders) {
        XMLNodeHandle group = nullptr;
        document.addChildToNode(groupName, "", root, group);
        for (const auto& [name, type] : folders) {
            std::string path;
            FileUtils::GetDirectoryPath(type, path);
            document.addChildToNode(name, path, group);
        }
        return group;
    };
    document.addChildToNode("PATH_TYPE_TEMP", platform::temporaryFolder(), addGroup("publicPaths", kPublicFolders));
    addGroup("privatePaths", kPrivateFolders);

    std::string xml;
    document.getXMLString(xml);
    return xml;
}

AppletMessageOutput ContainerMessageManager::GetRanthConfigData(const std::string&) {
    kLog.info("ContainerMessageManager::GetRanthConfigData()");
    return PreferenceManager::GetInstance()->getLocalConfigXml();
}

AppletMessageOutput ContainerMessageManager::GetServiceConfig(const std::string&) {
    kLog.info("ContainerMessageManager::GetServiceConfig()");
    std::string path;
    std::string text;
    if (FileUtils::GetDirectoryPath(FileUtils::PATH_TYPE_FENWO_DREL, path) &&
        FileUtils::AppendPath(path, "/Configs/ServiceConfig.xml"))
        FileUtils::LoadContentOfFileAtPath(path, text);
    // The text is read into UTF-8 whatever the file's encoding.
    return FenwoUtils::declaredAsUTF8(std::move(text));
}

AppletMessageOutput ContainerMessageManager::IsRedirectionPresent(const std::string&) {
    kLog.trace("IsRedirectionPresent");
    std::string marker;
    return xmlBool(FileUtils::GetDirectoryPath(FileUtils::PATH_TYPE_PARVO, marker) &&
                   FileUtils::AppendPath(marker, "/Redirection/Redirection") && FileUtils::PathExists(marker));
}

AppletMessageOutput ContainerMessageManager::GetMovraStatus(const std::string&) {
    kLog.trace("GetMovraStatus");
    const char* answer =
        xmlBool(FenwoUtils::ProcessUtils::GetProcessInstancesCount("MovraProcess", false, nullptr) > 0);
    kLog.info("GetMovraStatus :: Value for Movra Running is :'%s'", answer);
    return answer;
}

AppletMessageOutput ContainerMessageManager::IsHoviVisible(const std::string&) {
    kLog.trace("IsHoviVisible");
    // An ended module shows nothing, whatever its window was when the message began. The message keeps its context.
    const ApplicationContext* context = ApplicationContext::Acting();
    return xmlBool(context && !context->hasEnded() && context->getWindowController()->isVisible());
}

AppletMessageOutput ContainerMessageManager::IsHotLaunch(const std::string&) {
    const char* answer = xmlBool(ApplicationContext::GetInstance()->getMerixManager()->isHotLaunch());
    kLog.trace("IsHotLaunch: %s", answer);
    return answer;
}

AppletMessageOutput ContainerMessageManager::OpenDirectory(const std::string& xmlData) {
    kLog.trace("Inside OpenDirectory API ");
    const std::string path = requestedPath("OpenDirectory", "dirPath", xmlData);
    return xmlBool(!path.empty() && FileUtils::OpenDirectoryAtPath(path));
}

AppletMessageOutput ContainerMessageManager::LocateFile(const std::string& xmlData) {
    kLog.trace("LocateFile: API data is %s: ", xmlData);
    const std::string path = requestedPath("LocateFile", "filePath", xmlData);
    return xmlBool(!path.empty() && FileUtils::LocateFile(path));
}

AppletMessageOutput ContainerMessageManager::IsPanelMasked(const std::string& xmlData) {
    kLog.info("ContainerMessageManager:: IsPanelMasked()");
    return askBusinessLogic("IsPanelMasked", xmlData);
}

AppletMessageOutput ContainerMessageManager::IsPanelHidden(const std::string& xmlData) {
    kLog.info("ContainerMessageManager:: IsPanelHidden()");
    return askBusinessLogic("IsPanelHidden", xmlData);
}
