#include "container/ContainerMessageManager.h"

#include <type_traits>
#include <utility>
#include <variant>

#include "container/Applets.h"
#include "container/PreferenceManager.h"
#include "container/handlers/Common.h"
#include "ui/StatusBarManager.h"
#include "ui/WindowController.h"
#include "utils/xml/XMLText.h"

using FenwoUtils::XMLNodeHandle;
using FenwoUtils::XMLParser2;
using handlers::kLog;

namespace {

using Self = ContainerMessageManager;
using DataHandler = AppletMessageOutput (Self::*)(const std::string&);
using MessageHandler = AppletMessageOutput (Self::*)(const MessageObject&);
using StatusIconHandler = AppletMessageOutput (StatusBarManager::*)(const std::string&);

// The window controller and the menu handler add theirs.
constexpr std::pair<const char*, std::variant<DataHandler, MessageHandler, StatusIconHandler>> kHandlers[] = {
    {"StartCreateWindowWorkflow", &Self::StartCreateWindowWorkflow},
    {"StartWorkflow", &Self::StartWorkflow},
    {"HostLoadComplete", &Self::HostLoadComplete},
    {"Start24HrWorkflow", &Self::Start24HrWorkflow},
    {"Start24HrWorkflowForAnonymousUser", &Self::Start24HrWorkflowForAnonymousUser},
    {"any.tirra.app.Launched", &Self::OnMerixStartedUp},
    {"lumivoui.app.PingResponse", &Self::OnMerixPingResponse},
    {"PeriodicRefresh", &Self::PeriodicRefresh},
    {"RelaunchWorkflow", &Self::RelaunchWorkflow},
    {"OnRenderProcessTerminated", &Self::OnRenderProcessTerminated},
    {"ShowFilePickerDialog", &Self::ShowFilePickerDialog},
    {"CloseNativeDialog", &Self::CloseNativeDialog},
    {"ShowSaveDialog", &Self::ShowSaveDialog},
    {"GetUserProfileXml", &Self::GetUserProfileXml},
    {"getZeltClientID", &Self::getZeltClientID},
    {"GetRanthConfigData", &Self::GetRanthConfigData},
    {"GetServiceConfig", &Self::GetServiceConfig},
    {"SUUpdateSelected", &Self::SUUpdateSelected},
    {"SUUpdateCanceled", &Self::SUUpdateCanceled},
    {"ShowAuthenticationPrompt", &Self::ShowAuthenticationPrompt},
    {"RemoveAuthenticationPrompt", &Self::RemoveAuthenticationPrompt},
    {"CreateZeltView", &Self::CreateZeltView},
    {"DestroyZeltView", &Self::DestroyZeltView},
    {"SignInComplete", &Self::SignInComplete},
    {"SignOutComplete", &Self::SignOutComplete},
    {"UpdateUserProfile", &Self::UpdateUserProfile},
    {"InvalidateUserProfile", &Self::InvalidateUserProfile},
    {"UserContextData", &Self::UserContextData},
    {"LoggedOutUserContextData", &Self::LoggedOutUserContextData},
    {"SetProxyCredentials", &Self::SetProxyCredentials},
    {"ShowWaitingSpinner", &Self::ShowWaitingSpinner},
    {"HideWaitingSpinner", &Self::HideWaitingSpinner},
    {"ShowTab", &Self::ShowTab},
    {"ShowTabSilently", &Self::ShowTabSilently},
    {"GetDefaultRoute", &Self::GetDefaultRoute},
    {"GetProcessCommandline", &Self::GetProcessCommandline},
    {"GetCommandLineArguments", &Self::GetCommandLineArguments},
    {"GetMovraStatus", &Self::GetMovraStatus},
    {"SendToNotificationCenter", &Self::SendToNotificationCenter},
    {"RemoveFromNotificationCenter", &Self::RemoveFromNotificationCenter},
    {"RemoveAllFromNotificationCenter", &Self::RemoveAllFromNotificationCenter},
    {"QuitUI", &Self::QuitUI},
    {"HideUI", &Self::HideUI},
    {"IsHoviVisible", &Self::IsHoviVisible},
    {"IsHotLaunch", &Self::IsHotLaunch},
    {"GetJSInitData", &Self::GetJSInitData},
    {"OpenDirectory", &Self::OpenDirectory},
    {"LocateFile", &Self::LocateFile},
    {"ShowSignInWorkflow", &Self::ShowSignInWorkflow},
    {"ShowZeltErrorDialog", &Self::ShowZeltErrorDialog},
    {"RecreateView", &Self::RecreateView},
    {"JSCleanupComplete", &Self::JSCleanupComplete},
    {"DialogShown", &Self::DialogShown},
    {"DialogHidden", &Self::DialogHidden},
    {"CloseSignInView", &Self::CloseSignInView},
    {"HideApplicationUIWindow", &Self::HideApplicationUIWindow},
    {"LoadModalBrowserView", &Self::LoadModalBrowserView},
    {"ShowModalBrowserView", &Self::ShowModalBrowserView},
    {"HideModalBrowserView", &Self::HideModalBrowserView},
    {"DestroyModalBrowserView", &Self::DestroyModalBrowserView},
    {"ChangeNotificationIcon", &StatusBarManager::ChangeNotificationIcon},
    {"CurrentNotificationIcon", &StatusBarManager::CurrentNotificationIcon},
    {"IsRedirectionPresent", &Self::IsRedirectionPresent},
    {"handleUIQuit", &Self::handleUIQuit},
    {"IsPanelMasked", &Self::IsPanelMasked},
    {"IsPanelHidden", &Self::IsPanelHidden},
    {"ChangeTheme", &Self::ChangeTheme},
    {"JSLoadComplete", &Self::JSLoadComplete},
    {"LoadAnonymousUser", &Self::LoadAnonymousUser},
    {"UnloadAnonymousUser", &Self::UnloadAnonymousUser},
    {"SetApplicationClosePref", &Self::SetApplicationClosePref},
    {"AddGlobalParams", &Self::AddGlobalParams},
    {"RemoveGlobalParams", &Self::RemoveGlobalParams},
    {"handleOSClick", &Self::handleOSClick},
};

}  // namespace

AppletMessageManager* GetMessageManager() {
    return ContainerMessageManager::GetInstance();
}

ContainerMessageManager* ContainerMessageManager::GetInstance() {
    static ContainerMessageManager instance;
    return &instance;
}

bool ContainerMessageManager::initialize(const char* commandLineXml, InitializationStructure* init) {
    if (!AppletMessageManager::initialize(commandLineXml, init))
        return false;

    // Not GetInstance(): a host may call this from inside a message, whose thread has pinned the context before.
    std::shared_ptr<ApplicationContext> context;
    for (const auto& row : kHandlers) {
        std::visit(
            [&](auto handler) {
                if constexpr (std::is_same_v<decltype(handler), StatusIconHandler>) {
                    context = ApplicationContext::StartInstance();
                    registerHandler(row.first, handler, context->share(context->getStatusBarManager()), context.get());
                } else {
                    registerHandler(row.first, handler);
                }
            },
            row.second);
    }
    context->getWindowController()->initialize(nullptr, nullptr);
    return true;
}

bool ContainerMessageManager::finalize(const char*) {
    // A module that has ended has no window to save. The context's own preferences are saved: a late message of an
    // ended one may have loaded others into its own.
    if (const auto running = ApplicationContext::RunningInstance(); running && !running->hasEnded()) {
        const ApplicationContext::Pin pin(running);
        running->getPreferenceManager()->savePreferences();
        running->getWindowController()->destroyMainViewWithoutParent();
    }
    ApplicationContext::DestroyInstance();
    return true;
}

bool ContainerMessageManager::processMessage(const std::string& message, const std::string& xmlData,
                                             AppletMessageOutput& output, const MessageObject& messageObject) {
    // The message acts for the context that is current now, to its end: once that one has ended, whatever it still
    // sends, starts or stores goes nowhere, and a context that initialize() starts meanwhile is not its own.
    const ApplicationContext::Pin pin;
    return AppletMessageManager::processMessage(message, xmlData, output, messageObject);
}

std::string ContainerMessageManager::sendMessageToContainerJS(const std::string& message, const std::string& xmlData,
                                                              const std::string& viewID) {
    MessageObject request = MessageObject::toApplet(applets::kWebUI, message, xmlData);
    request.isAsync = true;
    request.targetInstanceID = viewID;
    // The main view of the context that the message acts for, not of one that started since.
    if (viewID.empty())
        request.targetInstanceID = ApplicationContext::GetInstance()->getWindowController()->getMainViewID();
    return sendAsNativeApplet(std::move(request));
}

std::string ContainerMessageManager::sendMessageToJORV(const std::string& message, const std::string& xmlData,
                                                       const std::string& guid, Delivery delivery) {
    XMLParser2 frame;
    XMLNodeHandle root = nullptr;
    frame.initWithXMLString("<xmldata></xmldata>");
    frame.getRootNode(root);
    frame.addChildToNode("guid", guid, root);
    XMLParser2 payload;
    if (XMLNodeHandle node = nullptr; payload.initWithXMLString(xmlData) && payload.getRootNode(node))
        frame.addChildToNode(node, root);

    MessageObject request = MessageObject::toApplet(applets::kUIEngine, message, "");
    frame.getXMLString(request.xmlData);
    request.isAsync = delivery.isAsync;
    request.mainThread = delivery.mainThread;
    return sendAsNativeApplet(std::move(request));
}

std::string ContainerMessageManager::sendAsNativeApplet(MessageObject message) {
    message.sourceID = applets::kNative;
    message.sourceVersion = applets::kVersion;
    return sendMessage(message);
}

bool ContainerMessageManager::setUserProfileInCoreExt(const std::string& profileXml) {
    const Request profile(profileXml);
    std::string guid = profile.text("//profileData/AuthGuid");
    if (guid.empty())
        guid = profile.text("//profileData/UserGuid");

    const std::string data = "<ranthprefs>" + FenwoUtils::xmlElement("pguid", guid) + "</ranthprefs>";
    const std::string reply = sendAsNativeApplet(MessageObject::toApplet(applets::kPreferences, "SetPersonGuid", data));
    kLog.info("setUserProfileInCoreExt responseXML => %s", reply);
    return true;
}
