// Requests about the sign-in view, and relays of who is signed in.
#include "container/Applets.h"
#include "container/handlers/Common.h"
#include "container/signin/PavaManager.h"

using namespace handlers;

void ContainerMessageManager::announce(const std::string& message, const std::string& coreData,
                                       const std::string& pageData) {
    sendSyncMessageToCore(message, coreData);
    sendMessageToContainerJS(message, pageData, kMainView);
}

AppletMessageOutput ContainerMessageManager::SignInComplete(const std::string&) {
    kLog.info("ContainerMessageManager::SignInComplete()");
    std::string profile = askBusinessLogic("GetUserProfileXml");
    for (const char* attempt : {"once", "twice"}) {
        if (!profile.empty())
            break;
        kLog.warn("ContainerMessageManager::SignInComplete(): Received empty userProfile. Retrying %s", attempt);
        profile = askBusinessLogic("GetUserProfileXml");
    }
    kLog.info("ContainerMessageManager::SignInComplete(): GetUserProfileXml Status:%d", profile.empty());

    sendSyncMessageToCore("SignInComplete", "");
    setUserProfileInCoreExt(profile);
    sendMessageToContainerJS("SignInComplete", profile, kMainView);
    PavaManager::GetInstance()->closeSignInView();
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::SignOutComplete(const std::string&) {
    kLog.info("ContainerMessageManager::SignOutComplete()");
    announce("SignOutComplete", "", "");
    ApplicationContext::GetInstance()->resetCommandLine();
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::UpdateUserProfile(const std::string&) {
    kLog.info("ContainerMessageManager::UpdateUserProfile()");
    announce("UpdateUserProfile", "", askBusinessLogic("GetUserProfileXml"));
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::InvalidateUserProfile(const std::string&) {
    kLog.info("ContainerMessageManager::InvalidateUserProfile()");
    sendMessageToContainerJS("InvalidateUserProfile", "", kMainView);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::UserContextData(const std::string& xmlData) {
    kLog.info("ContainerMessageManager::UserContextData()");
    announce("UserContextData", xmlData, xmlData);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::LoggedOutUserContextData(const std::string& xmlData) {
    kLog.info("ContainerMessageManager::LoggedOutUserContextData()");
    announce("LoggedOutUserContextData", xmlData, xmlData);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::LoadAnonymousUser(const std::string& xmlData) {
    kLog.info("LoadAnonymousUser inXMLData => %s", xmlData);
    announce("LoadAnonymousUser", xmlData, xmlData);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::UnloadAnonymousUser(const std::string& xmlData) {
    kLog.info("UnloadAnonymousUser inXMLData => %s", xmlData);
    announce("UnloadAnonymousUser", xmlData, xmlData);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::GetUserProfileXml(const std::string&) {
    kLog.info("ContainerMessageManager::GetUserProfileXml()");
    return askBusinessLogic("GetUserProfileXml");
}

AppletMessageOutput ContainerMessageManager::getZeltClientID(const std::string&) {
    kLog.info("ContainerMessageManager::getZeltClientID()");
    return askBusinessLogic("getZeltClientID");
}

AppletMessageOutput ContainerMessageManager::SetProxyCredentials(const std::string& xmlData) {
    kLog.info("Inside SetProxyCredentials");
    sendSyncMessageToApplet(applets::kUIEngine, applets::kVersion, "setProxyCredentials", xmlData);
    sendMessageToContainerJS("SetProxyCredentials", xmlData, kMainView);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::ShowSignInWorkflow(const std::string& xmlData) {
    kLog.trace("ShowSignInWorkflow data is %s : ", xmlData);
    const Request request(xmlData);
    PavaManager::GetInstance()->showSignInWorkflow({
        .zeltUrl = request.text("//ZeltViewXml/ZeltUrl"),
        .delegatedUrl = request.text("//ZeltViewXml/DelegatedUrl"),
        .ssoBrowser = request.text("//ZeltViewXml/SSOBrowser"),
        .showWindowOnSignIn = request.text("//ZeltViewXml/ShowWindowOnSignIn") != kFalse,
        .signInSource = request.text("//SignInSource"),
    });
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::CreateZeltView(const std::string& xmlData) {
    kLog.info("ContainerMessageManager::CreateZeltView()");
    const std::string url = Request(xmlData).text("//ZeltViewXml/ZeltUrl");
    kLog.trace("zeltUrl = %s", url);
    kLog.trace("ShowWaitingSpinner called from CreateZeltView");
    ShowWaitingSpinner("");
    PavaManager::GetInstance()->loadJumpUrlScreen(url);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::DestroyZeltView(const std::string&) {
    kLog.info("ContainerMessageManager::DestroyZeltView()");
    PavaManager::GetInstance()->closeSignInView();
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::CloseSignInView(const std::string&) {
    kLog.trace("CloseSignInView");
    PavaManager::GetInstance()->closeSignInView();
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::ShowZeltErrorDialog(const std::string& xmlData) {
    kLog.trace("ShowZeltErrorDialog");
    PavaManager::showZeltErrorDialog(Request(xmlData).text("//AlertData/visibilityState") == "signin");
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::DialogShown(const std::string&) {
    kLog.trace("DialogShown");
    PavaManager::GetInstance()->minimizeSignInView();
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::DialogHidden(const std::string& xmlData) {
    kLog.trace("DialogHidden");
    PavaManager::GetInstance()->maximizeSignInView(Request(xmlData).text("//needRefresh") == kTrue);
    return kTrue;
}
