// The stand-in business-logic applet. It starts a sign-in when the page asks, turns its outcome into a profile that
// lasts until the host ends, and brings the page back when its render process has died. It lives on the main thread.
#pragma once

#include "devhost/Router.h"
#include "devhost/engine/SignInSite.h"

namespace devhost {

class BusinessLogic {
public:
    BusinessLogic(Router& router, SignInSite& site);

private:
    void signIn(const QString& way);
    void finishSignIn(const Message& response);
    void signOut();
    void reviveMainView();
    void tellContainer(const QString& name, const QString& data = {});

    Router& router_;
    SignInSite& site_;
    QString profileXml_;
};

}  // namespace devhost
