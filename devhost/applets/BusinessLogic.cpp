#include "devhost/applets/BusinessLogic.h"

#include <QUuid>

#include "platform/Product.h"

namespace devhost {

BusinessLogic::BusinessLogic(Router& router, SignInSite& site) : router_(router), site_(site) {
    const auto showOnPage = [this](const Message& notice) { router_.post({target::kPage, notice.name}); };
    const auto no = [](const Message&) { return "false"; };
    router.add(target::kBusinessLogic, Router::Thread::Main,
               {
                   // From the page.
                   {"SignIn", [this](const Message& request) { signIn(request.field("way")); }},
                   {"SignOut", [this](const Message&) { signOut(); }},
                   // From the module.
                   {"SignInWorkflowResponse", [this](const Message& response) { finishSignIn(response); }},
                   {"GetUserProfileXml", [this](const Message&) { return profileXml_; }},
                   {"getZeltClientID", [](const Message&) { return "DevelopmentHost"; }},
                   {"IsPanelMasked", no},
                   {"IsPanelHidden", no},
                   {"OnRenderProcessTerminated", [this](const Message&) { reviveMainView(); }},
                   {"ResetPanelsNotificationIconState", showOnPage},
                   {"RelaunchWorkflow", showOnPage},
                   {"ShowNoNetworkScrim",
                    [this, showOnPage](const Message& notice) {
                        site_.open();  // the outage that signIn() staged is over
                        showOnPage(notice);
                    }},
               });
}

void BusinessLogic::signIn(const QString& way) {
    if (way == "offline")
        site_.refuseConnections();
    else
        site_.open();
    if (way == "separate")
        site_.sendNextVisitorToSeparateWindow();
    tellContainer("ShowSignInWorkflow", "<ZeltViewXml>" +
                                            xmlElement("ZeltUrl", QString(product::kSignInBaseUrl) + "login") +
                                            xmlElement("SignInSource", "Development host") + "</ZeltViewXml>");
}

void BusinessLogic::finishSignIn(const Message& response) {
    const QString name = site_.redeem(response.field("DeviceToken"));
    if (name.isEmpty()) {
        tellContainer("ShowZeltErrorDialog");
        return;
    }
    profileXml_ = "<profileData>" + xmlElement("AuthGuid", QUuid::createUuid().toString(QUuid::WithoutBraces)) +
                  xmlElement("DisplayName", name) + "</profileData>";
    tellContainer("SignInComplete");
}

void BusinessLogic::signOut() {
    profileXml_.clear();
    tellContainer("SignOutComplete");
}

// A dead page cannot report that it has cleaned up, so that is said for it.
void BusinessLogic::reviveMainView() {
    tellContainer("RecreateView", xmlElement("reason", "renderProcessTerminated"));
    tellContainer("JSCleanupComplete");
}

void BusinessLogic::tellContainer(const QString& name, const QString& data) {
    router_.post({target::kContainer, name, data, target::kBusinessLogic});
}

}  // namespace devhost
