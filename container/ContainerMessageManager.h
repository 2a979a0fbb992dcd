// The module's default manager: every message from the host arrives here, and every message to the host leaves through
// its gateway. It keeps no state of its own, so its handlers run on whichever threads the host calls from.
#pragma once

#include <string>

#include "applet/AppletMessageManager.h"

// As a view id: the page in the main view.
inline constexpr char kMainView[] = "";

// How a request reaches the UI engine.
struct Delivery {
    bool isAsync = false;
    bool mainThread = true;
};

class ContainerMessageManager : public AppletMessageManager {
public:
    static ContainerMessageManager* GetInstance();

    bool initialize(const char* commandLineXml, InitializationStructure* init) override;
    bool finalize(const char* name) override;
    // While no context runs, before initialize() or after finalize(), a message is answered but sends nothing.
    bool processMessage(const std::string& message, const std::string& xmlData, AppletMessageOutput& output,
                        const MessageObject& messageObject) override;

    // To the web UI, asynchronously.
    std::string sendMessageToContainerJS(const std::string& message, const std::string& xmlData,
                                         const std::string& viewID);
    // To the UI engine, about one view. `xmlData` follows the guid when it is a document, and is dropped otherwise.
    std::string sendMessageToJORV(const std::string& message, const std::string& xmlData, const std::string& guid,
                                  Delivery delivery = {});
    // Under the module's own name, whatever the host's command line calls it.
    std::string sendAsNativeApplet(MessageObject message);

    // Tells the preferences applet whose profile this is.
    bool setUserProfileInCoreExt(const std::string& profileXml);

    // Start-up and relaunch: handlers/StartUp.cpp
    AppletMessageOutput StartCreateWindowWorkflow(const std::string& xmlData);
    AppletMessageOutput StartWorkflow(const std::string& xmlData);
    AppletMessageOutput HostLoadComplete(const std::string& xmlData);
    AppletMessageOutput JSLoadComplete(const std::string& xmlData);
    AppletMessageOutput OnMerixStartedUp(const std::string& xmlData);
    AppletMessageOutput OnMerixPingResponse(const std::string& xmlData);
    AppletMessageOutput PeriodicRefresh(const std::string& xmlData);
    AppletMessageOutput SUUpdateSelected(const std::string& xmlData);
    AppletMessageOutput SUUpdateCanceled(const std::string& xmlData);
    AppletMessageOutput RelaunchWorkflow(const std::string& xmlData);
    AppletMessageOutput OnRenderProcessTerminated(const std::string& xmlData);

    // Analytics: handlers/Analytics.cpp
    AppletMessageOutput Start24HrWorkflow(const std::string& xmlData);
    AppletMessageOutput Start24HrWorkflowForAnonymousUser(const std::string& xmlData);
    AppletMessageOutput AddGlobalParams(const std::string& xmlData);
    AppletMessageOutput RemoveGlobalParams(const std::string& xmlData);

    // Sign-in and the user's profile: handlers/SignIn.cpp
    AppletMessageOutput SignInComplete(const std::string& xmlData);
    AppletMessageOutput SignOutComplete(const std::string& xmlData);
    AppletMessageOutput UpdateUserProfile(const std::string& xmlData);
    AppletMessageOutput InvalidateUserProfile(const std::string& xmlData);
    AppletMessageOutput UserContextData(const std::string& xmlData);
    AppletMessageOutput LoggedOutUserContextData(const std::string& xmlData);
    AppletMessageOutput LoadAnonymousUser(const std::string& xmlData);
    AppletMessageOutput UnloadAnonymousUser(const std::string& xmlData);
    AppletMessageOutput GetUserProfileXml(const std::string& xmlData);
    AppletMessageOutput getZeltClientID(const std::string& xmlData);
    AppletMessageOutput SetProxyCredentials(const std::string& xmlData);
    AppletMessageOutput ShowSignInWorkflow(const std::string& xmlData);
    AppletMessageOutput CreateZeltView(const std::string& xmlData);
    AppletMessageOutput DestroyZeltView(const std::string& xmlData);
    AppletMessageOutput CloseSignInView(const std::string& xmlData);
    AppletMessageOutput ShowZeltErrorDialog(const std::string& xmlData);
    AppletMessageOutput DialogShown(const std::string& xmlData);
    AppletMessageOutput DialogHidden(const std::string& xmlData);

    // Dialogs, notifications and the modal view: handlers/Dialogs.cpp. A dialog blocks the thread that asked for it.
    AppletMessageOutput ShowFilePickerDialog(const MessageObject& message);
    AppletMessageOutput ShowSaveDialog(const MessageObject& message);
    AppletMessageOutput CloseNativeDialog(const MessageObject& message);
    AppletMessageOutput ShowAuthenticationPrompt(const std::string& xmlData);
    AppletMessageOutput RemoveAuthenticationPrompt(const std::string& xmlData);
    AppletMessageOutput SendToNotificationCenter(const std::string& xmlData);
    AppletMessageOutput RemoveFromNotificationCenter(const std::string& xmlData);
    AppletMessageOutput RemoveAllFromNotificationCenter(const std::string& xmlData);
    AppletMessageOutput LoadModalBrowserView(const std::string& xmlData);
    AppletMessageOutput ShowModalBrowserView(const std::string& xmlData);
    AppletMessageOutput HideModalBrowserView(const std::string& xmlData);
    AppletMessageOutput DestroyModalBrowserView(const std::string& xmlData);

    // Questions: handlers/Queries.cpp
    AppletMessageOutput GetDefaultRoute(const std::string& xmlData);
    AppletMessageOutput GetProcessCommandline(const std::string& xmlData);
    AppletMessageOutput GetCommandLineArguments(const std::string& xmlData);
    AppletMessageOutput GetJSInitData(const std::string& xmlData);
    AppletMessageOutput GetRanthConfigData(const std::string& xmlData);
    AppletMessageOutput GetServiceConfig(const std::string& xmlData);
    AppletMessageOutput IsRedirectionPresent(const std::string& xmlData);
    AppletMessageOutput GetMovraStatus(const std::string& xmlData);
    AppletMessageOutput IsHoviVisible(const std::string& xmlData);
    AppletMessageOutput IsHotLaunch(const std::string& xmlData);
    AppletMessageOutput OpenDirectory(const std::string& xmlData);
    AppletMessageOutput LocateFile(const std::string& xmlData);
    AppletMessageOutput IsPanelMasked(const std::string& xmlData);
    AppletMessageOutput IsPanelHidden(const std::string& xmlData);

    // The window, its view and quitting: handlers/WindowRequests.cpp
    AppletMessageOutput ShowWaitingSpinner(const std::string& xmlData);
    AppletMessageOutput HideWaitingSpinner(const std::string& xmlData);
    AppletMessageOutput ShowTab(const std::string& xmlData);
    AppletMessageOutput ShowTabSilently(const std::string& xmlData);
    AppletMessageOutput HideUI(const std::string& xmlData);
    AppletMessageOutput HideApplicationUIWindow(const std::string& xmlData);
    AppletMessageOutput QuitUI(const std::string& xmlData);
    AppletMessageOutput handleUIQuit(const std::string& xmlData);
    AppletMessageOutput RecreateView(const std::string& xmlData);
    AppletMessageOutput JSCleanupComplete(const std::string& xmlData);
    AppletMessageOutput ChangeTheme(const std::string& xmlData);
    AppletMessageOutput SetApplicationClosePref(const std::string& xmlData);
    AppletMessageOutput handleOSClick(const std::string& xmlData);

private:
    // To the core and then to the web UI.
    void announce(const std::string& message, const std::string& coreData, const std::string& pageData);
};
