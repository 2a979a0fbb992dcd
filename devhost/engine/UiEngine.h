// The UI engine on Qt WebEngine: it serves the module's view requests and reports page events. Chromium starts with
// the first view. Only the local main page gets the bridge, and it cannot leave its address; every other view reaches
// loopback and nothing else. It lives on the main thread.
//
// HOVI_PAGE_SCRIPT may name a script to run in every page, apart from the page's own scripts.
#pragma once

#include <map>

#include <QPointer>

#include "devhost/Router.h"
#include "devhost/engine/Bridge.h"
#include "devhost/engine/SignInSite.h"
#include "devhost/engine/WebView.h"

namespace devhost {

class UiEngine {
public:
    UiEngine(Router& router, Module& module, SignInSite& site);

private:
    QString createView(const Message& request);
    WebView* makeMainView(QWidget* parent, const QUrl& page);
    WebView* makeRemoteView(QWidget* parent, ViewCallbackFn callback);
    void reportLoad(ViewCallbackFn callback, const WebView& view, const QWebEngineLoadingInfo& load);
    void report(ViewCallbackFn callback, const char* event, const QString& data);
    // A handler that acts on the view named by the request, if that still exists.
    Handler withView(const std::function<void(WebView&, const Message&)>& action);

    Router& router_;
    Module& module_;
    SignInSite& site_;
    std::map<QString, QPointer<WebView>> views_;
    QPointer<Bridge> bridge_;
    QString proxyUser_;
    QString proxyPassword_;
};

}  // namespace devhost
