#include "devhost/engine/UiEngine.h"

#include <QAuthenticator>
#include <QFile>
#include <QUuid>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInterceptor>

namespace devhost {
namespace {

class LoopbackOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& request) override {
        const QUrl url = request.requestUrl();
        if (url.scheme() != "data" && !QHostAddress(url.host()).isLoopback())
            request.block(true);
    }
};

template <class Pointer>
Pointer pointerFrom(const QString& text) {
    return reinterpret_cast<Pointer>(text.toULongLong(nullptr, 16));
}

// A file's path, not encoded, and then a query.
QUrl localUrl(const QString& address) {
    QUrl url = QUrl::fromLocalFile(address.section('?', 0, 0));
    url.setQuery(address.section('?', 1));
    return url;
}

void addPageScript(QWebEnginePage& page) {
    QFile file(qEnvironmentVariable("HOVI_PAGE_SCRIPT"));
    if (!file.exists() || !file.open(QFile::ReadOnly))
        return;
    QWebEngineScript script;
    script.setSourceCode(file.readAll());
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::UserWorld);
    page.scripts().insert(script);
}

}  // namespace

UiEngine::UiEngine(Router& router, Module& module, SignInSite& site) : router_(router), module_(module), site_(site) {
    router.add(target::kUiEngine, Router::Thread::Main,
               {
                   {"CreateView", [this](const Message& request) { return createView(request); }},
                   {"ShowView", withView([](WebView& view, const Message&) {
                        view.show();
                        view.setFocus();
                    })},
                   {"HideView", withView([](WebView& view, const Message&) { view.hide(); })},
                   {"ResizeView", withView(&WebView::place)},
                   {"DestroyView", withView([this](WebView& view, const Message& request) {
                        views_.erase(request.field("guid"));
                        view.page()->disconnect(&view);
                        view.deleteLater();
                    })},
                   {"deleteCookies",
                    [](const Message&) { QWebEngineProfile::defaultProfile()->cookieStore()->deleteAllCookies(); }},
                   {"setProxyCredentials",
                    [this](const Message& credentials) {
                        proxyUser_ = credentials.field("username");
                        proxyPassword_ = credentials.field("password");
                    }},
               });
    // A page that is not listening yet misses the message; it asks for the state of things when it has loaded.
    router.add(target::kPage, Router::Thread::Main, {{Router::kAnyMessage, [this](const Message& message) {
                                                          if (bridge_)
                                                              Q_EMIT bridge_->received(message.name, message.data);
                                                      }}});
}

Handler UiEngine::withView(const std::function<void(WebView&, const Message&)>& action) {
    return [this, action](const Message& request) {
        if (const auto found = views_.find(request.field("guid")); found != views_.end() && found->second)
            action(*found->second, request);
    };
}

// A request that names a view which exists loads the page into that view.
QString UiEngine::createView(const Message& request) {
    std::erase_if(views_, [](const auto& entry) { return entry.second.isNull(); });
    QString guid = request.field("guid");
    if (guid.isEmpty())
        guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const bool isLocal = request.field("isLocal") == "true";
    const QString address = request.field("hostHTMLPath");
    const QUrl url = isLocal ? localUrl(address) : site_.toLoopback(address);

    if (!views_.contains(guid)) {
        auto* parent = pointerFrom<QWidget*>(request.field("parentViewPtr"));
        if (!parent)
            return "Failure";
        views_[guid] = isLocal && request.field("enableCommunication") == "true"
                           ? makeMainView(parent, url)
                           : makeRemoteView(parent, pointerFrom<ViewCallbackFn>(request.field("callbackFnPtr")));
        addPageScript(*views_[guid]->page());
    }
    views_[guid]->place(request);
    views_[guid]->load(url);
    return guid;
}

WebView* UiEngine::makeMainView(QWidget* parent, const QUrl& page) {
    auto* view = new WebView(parent, [page](const QUrl& url, bool isMainFrame) {
        return isMainFrame && url.matches(page, QUrl::RemoveQuery | QUrl::RemoveFragment);
    });
    auto* channel = new QWebChannel(view);
    bridge_ = new Bridge(router_, channel);
    channel->registerObject("host", bridge_);
    view->page()->setWebChannel(channel);

    view->onPaletteChanged = [view, bridge = bridge_] { bridge->followPalette(view->palette()); };
    view->onPaletteChanged();
    QObject::connect(view->page(), &QWebEnginePage::renderProcessTerminated, view, [this] {
        router_.post({target::kContainer, "OnRenderProcessTerminated"});
    });
    return view;
}

WebView* UiEngine::makeRemoteView(QWidget* parent, ViewCallbackFn callback) {
    // Chromium waits for this one answer, so it is asked for here; the other events go to the message thread.
    auto* view = new WebView(parent, [this, callback](const QUrl& url, bool isMainFrame) {
        return !isMainFrame || !callback || callback("OnBeforeBrowse", qUtf8Printable(site_.fromLoopback(url))) == 0;
    });
    QWebEnginePage* page = view->page();
    page->setUrlRequestInterceptor(new LoopbackOnly(page));
    QObject::connect(page, &QWebEnginePage::loadingChanged, view,
                     [=, this](const QWebEngineLoadingInfo& load) { reportLoad(callback, *view, load); });
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, view, [=, this](auto, int exitCode) {
        report(callback, "OnRenderProcessTerminated", xmlElement("exitCode", QString::number(exitCode)));
    });
    QObject::connect(page, &QWebEnginePage::proxyAuthenticationRequired, view,
                     [this](const QUrl&, QAuthenticator* answer) {
                         answer->setUser(proxyUser_);
                         answer->setPassword(proxyPassword_);
                     });
    return view;
}

void UiEngine::reportLoad(ViewCallbackFn callback, const WebView& view, const QWebEngineLoadingInfo& load) {
    if (load.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
        report(callback, "OnLoadEnd", site_.fromLoopback(view.url()));
    } else if (load.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
        report(callback, "CEF_ERROR",
               "<error>" + xmlElement("errorCode", QString::number(load.errorCode())) +
                   xmlElement("errorMsg", load.errorString().remove("net::")) +
                   xmlElement("url", site_.fromLoopback(load.url())) + "</error>");
    }
}

void UiEngine::report(ViewCallbackFn callback, const char* event, const QString& data) {
    if (callback)
        module_.enqueue([callback, event, text = data.toUtf8()] { callback(event, text.constData()); });
}

}  // namespace devhost
