// The sign-in view and the type3 view in the UI engine, the timer on a page's load, and the notices to the user.
#include <chrono>
#include <utility>

#include "container/Applets.h"
#include "container/ApplicationContext.h"
#include "container/ContainerBLManager.h"
#include "container/ContainerMessageManager.h"
#include "container/UIEngine.h"
#include "container/signin/PavaManager.h"
#include "ui/WindowController.h"
#include "utils/strings/StringUtils.h"

using FenwoUtils::Worker;
using FenwoUtils::xmlRecord;

namespace {

constexpr std::chrono::seconds kLoadTimeout{90};

void tellPage(const std::string& message, const std::string& xmlData = "") {
    ContainerMessageManager::GetInstance()->sendMessageToContainerJS(message, xmlData, kMainView);
}

}  // namespace

void PavaManager::createSignInView(const std::string& url) {
    kLog.info("CreateSignInView URL");
    ContainerMessageManager::GetInstance()->sendMessageToJORV("deleteCookies", "", "",
                                                              {.isAsync = true, .mainThread = false});
    void* parent = window().parentViewPtr();
    if (!parent)
        return;

    const std::string earlier = signInViewGuid_.get();
    loadsReplaced_ = !earlier.empty() && loadTimer_ ? loadsReplaced_ + 1 : 0;
    // A page loaded anew into the view that there is keeps its callback.
    if (earlier.empty() || !signInCallback_)
        signInCallback_ = viewCallback("sign-in view");
    std::string guid =
        engine::createOrReloadView(earlier, {
                                                {"parentViewPtr", engine::pointerText(parent)},
                                                {"hostHTMLPath", url},
                                                {"isLocal", kFalse},
                                                {"callbackFnPtr", engine::pointerText(signInCallback_->function())},
                                            });
    // A view that could not load the new page is still there, and stays known so that it is hidden and destroyed.
    if (guid.empty())
        guid = earlier;
    if (guid.empty())
        signInCallback_.reset();
    signInViewGuid_.set(guid);
    kLog.info("SignIn View Created with guid : %s", guid);
    endTimer();
    startTimer();
}

void PavaManager::showSignInView(bool show) {
    kLog.info("showSignInView: show: %d", show);
    if (show && dialogOpen_) {
        kLog.info("showSignInView: a dialog of the page is open, so the view stays hidden until it is answered");
        return;
    }
    const std::string guid = signInViewGuid_.get();
    const bool shown = show && !guid.empty();
    isPavaViewShown_ = shown;
    window().resizeView();
    if (shown) {
        tellPage("PavaShown");
        engine::showView(guid);
    } else {
        engine::hideView(guid);
    }
    switchSignInView(window().getMainViewID(), shown);
    kLog.info("showSignInView: isPavaViewShown: %d", shown);
}

// The page may also have been made after the view, and then lie over it.
void PavaManager::tellPageOfShownView() {
    takeTurn([this] {
        if (!shownSignInView().empty())
            showSignInView(true);
    });
}

// The view shown last lies on top.
void PavaManager::switchSignInView(const std::string& mainViewGuid, bool show) {
    const std::string guid = signInViewGuid_.get();
    if (show && !guid.empty()) {
        engine::showView(mainViewGuid);
        engine::showView(guid);
    } else {
        engine::hideView(guid);
        engine::showView(mainViewGuid);
    }
}

void PavaManager::destroySignInView() {
    kLog.info("destroySignInView");
    const std::string guid = signInViewGuid_.exchange("");
    signInCallback_.reset();
    if (guid.empty())
        return;
    tellPage("PavaHidden");
    engine::destroyView(guid);
    // A view that is gone has no load left to wait for.
    if (loadTimer_)
        endTimer();
}

void PavaManager::loadType3SignInScreen(const std::string& url) {
    createType3SignInView(url, context_.getDictionaryString("app.authentication.window.title"));
    showWaitingSpinner();
}

std::string PavaManager::createType3SignInView(const std::string& url, const std::string& title) {
    kLog.info("createType3SignInView");
    // The new window replaces an earlier one, whose view must go first. It stays hidden until its page has loaded,
    // which may be never, so the user gets the main window meanwhile.
    if (!type3ViewGuid_.get().empty()) {
        window().showMainApplicationWindow();
        destroyType3SignInView();
    }
    window().createType3Window(title);
    void* parent = window().type3ContentView();
    if (!parent)
        return "<error/>";

    std::string guid;
    StringUtils::GUIDString(guid);
    auto callback = viewCallback("type3 view");
    MessageObject request = engine::createViewRequest({
        {"guid", guid},
        {"parentViewPtr", engine::pointerText(parent)},
        {"callbackFnPtr", engine::pointerText(callback->function())},
        {"hostHTMLPath", url},
        {"isLocal", kFalse},
    });
    request.targetInstanceID = request.sourceInstanceID = "1";
    // The engine may name the view itself, as it may the main view.
    const std::string reply = ContainerMessageManager::GetInstance()->sendAsNativeApplet(std::move(request));
    if (reply == engine::kFailure)
        return engine::kFailure;
    type3Callback_ = std::move(callback);
    type3ViewGuid_.set(reply.empty() ? guid : reply);
    return kSuccess;
}

void PavaManager::showType3SignInView(bool show) {
    kLog.info("showType3SignInView: show: %d", show);
    if (show) {
        engine::showView(type3ViewGuid_.get());
        // The user hid the application while the page loaded: the window waits for a request to show it.
        if (window().isApplicationHidden())
            kLog.info("showType3SignInView: the application is hidden, so the window waits to be shown");
        else
            window().showType3SignInView();
    } else {
        engine::hideView(type3ViewGuid_.get());
        window().hideType3SignInView();
        destroyType3SignInView();
    }
}

void PavaManager::destroyType3SignInView() {
    const std::string guid = type3ViewGuid_.exchange("");
    type3Callback_.reset();
    kLog.info("destroyType3SignInView browserGuid is %s", guid);
    if (!guid.empty())
        engine::destroyView(guid);
}

std::unique_ptr<engine::ViewCallback> PavaManager::viewCallback(const char* owner) {
    return std::make_unique<engine::ViewCallback>(
        context_.shared_from_this(), owner,
        [this](std::uint64_t view, const std::string& event, const std::string& data) {
            onViewEvent(view, event, data);
            return 0;
        });
}

void PavaManager::startTimer() {
    if (loadTimer_)
        return;
    loadTimer_ = context_.workers().start([this](Worker& timer) { _zeltLoadTimerThreadFn(timer); });
    kLog.info("Zelt load timer start");
}

void PavaManager::endTimer() {
    if (const auto timer = std::exchange(loadTimer_, nullptr))
        timer->stop();
    kLog.info("Zelt load timer end");
}

void PavaManager::_zeltLoadTimerThreadFn(Worker& timer) {
    if (timer.wait(kLoadTimeout) != FenwoUtils::EventUtils::kTimedOut)
        return;
    takeTurn([this, expired = timer.shared_from_this()] {
        // A page event may have had its turn first, or the application quit before this turn came.
        if (expired->stopped() || context_.quitInProgress)
            return;
        kLog.info("Zelt load timeout. Showing no network screen");
        changeErrorState(ZELT_NETWORK_ERROR_STATE);
        showNoInternetScrim();
    });
}

void PavaManager::sendWaitingSpinner() {
    tellPage("ShowWaitingSpinner", "<isVisible>true</isVisible>");
}

void PavaManager::showWaitingSpinner() {
    kLog.trace("ShowWaitingSpinner");
    sendWaitingSpinner();
    showSignInView(false);
}

void PavaManager::showNoInternetScrim() {
    kLog.info("showNoInternetScrim");
    showWaitingSpinner();
    const std::string client = xmlRecord(
        "ClientInfo",
        {{"id", applets::kNative}, {"version", applets::kVersion}, {"onActionMessage", "ShowSignInWorkflow"}});
    context_.getContainerBLManager()->sendMessageToContainerBL("ShowNoNetworkScrim", client, true);
}

void PavaManager::showProxyDialog() {
    kLog.info("showProxyDialog");
    tellPage("ShowProxyDialog", "ProxyDataBroadcast");
    showSignInView(false);
}

void PavaManager::showZeltErrorDialog(bool modal) {
    kLog.info("ShowZeltErrorDialog with show value: %d", modal);
    tellPage("ShowZeltErrorDialog", xmlRecord("ErrorDialogData", {{"OnActionMessage", "ZeltErrorRetry"},
                                                                  {"showModal", FenwoUtils::xmlBool(modal)}}));
}
