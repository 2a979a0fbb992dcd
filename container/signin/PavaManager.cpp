// The requests that start and steer a workflow, and what each state and error state does.
#include "container/signin/PavaManager.h"

#include <span>
#include <utility>

#include "container/AnalyticsManager.h"
#include "container/ApplicationContext.h"
#include "container/ContainerBLManager.h"
#include "ui/WindowController.h"
#include "utils/os/WebSSOUtils.h"
#include "utils/process/ProcessUtils.h"
#include "utils/strings/StringUtils.h"
#include "utils/xml/XMLText.h"

using FenwoUtils::ProcessUtils;

namespace {

constexpr int kMostRetries = 5;

// Indexed by the numeric value of the state, so the order must follow the enum's. A new state
// inserted in the middle would otherwise shift the names in the log.
constexpr const char* kStateNames[] = {
    "LOADING_SIGN_IN_SCREEN",       "SHOWING_SIGN_IN_SCREEN",       "WAITING_USER_SIGN_IN_RESPONSE",
    "LOADING_PAVA_POLLING_SCREEN",  "SHOWING_PAVA_POLLING_SCREEN",  "LOADING_PAVA_ERROR_SCREEN",
    "SHOWING_PAVA_ERROR_SCREEN",    "LOADING_JUMP_URL_SCREEN",      "SHOWING_JUMP_URL_SCREEN",
    "LOADING_TYPE3_SIGN_IN_SCREEN", "SHOWING_TYPE3_SIGN_IN_SCREEN", "WAITING_USER_TYPE3_SIGN_IN_SCREEN",
    "SENDING_SIGN_IN_RESPONSE",
};
// Indexed by value like the state names, with the same need to follow the enum's order.
constexpr const char* kErrorStateNames[] = {
    "ZELT_ERROR_NONE",
    "ZELT_NETWORK_ERROR_STATE",
    "ZELT_PROXY_ERROR_STATE",
    "ZELT_GENERIC_ERROR_STATE",
};

// Values below zero or past the end give the fallback name instead of reading outside the table.
const char* nameOf(std::int32_t value, std::span<const char* const> names, const char* unknown) {
    return value >= 0 && value < std::ssize(names) ? names[value] : unknown;
}

bool isWebUrl(const std::string& url) {
    const std::string lowered = StringUtils::ToLower(url);
    return lowered.starts_with("http://") || lowered.starts_with("https://");
}

}  // namespace

std::shared_ptr<PavaManager> PavaManager::GetInstance() {
    const auto context = ApplicationContext::GetInstance();
    return context->share(context->getPavaManager());
}

std::string PavaManager::getStateNameStr(PavaStates state) {
    return nameOf(state, kStateNames, "UNKNOWN_STATE");
}

std::string PavaManager::getErrorStateNameStr(PavaErrorStates errorState) {
    return nameOf(errorState, kErrorStateNames, "UNKNOWN_ERROR_STATE");
}

// A turn may run on the thread of another context's message, so it pins its own.
void PavaManager::takeTurn(std::function<void()> step) {
    // Whether the context has ended is checked when the step runs, not when it is queued, so steps
    // still waiting at that moment are dropped. Public methods go through here, which keeps
    // changes to the workflow's state in turns.
    turns_.run([this, step = std::move(step)] {
        const ApplicationContext::Pin pin(context_.shared_from_this());
        if (!context_.hasEnded())
            step();
    });
}

WindowController& PavaManager::window() const {
    return *context_.getWindowController();
}

void PavaManager::showSignInWorkflow(const SignInRequest& request) {
    // Captures a copy of the request, because the caller's object may be gone when the step runs.
    takeTurn([this, request] { startWorkflow(request); });
}

void PavaManager::loadJumpUrlScreen(const std::string& url) {
    takeTurn([this, url] {
        kLog.info("loadJumpUrlScreen jumpUrl: %s", url);
        if (!type3ViewGuid_.get().empty())
            leaveType3Window();
        // The state is set before the view is created, so the end of the load finds
        // LOADING_JUMP_URL_SCREEN. That state has no action of its own, which is why the view is
        // created here and not through executeStateMachine.
        beginWorkflow(LOADING_JUMP_URL_SCREEN);
        createSignInView(url);
        showWaitingSpinner();
    });
}

void PavaManager::closeSignInView() {
    takeTurn([this] {
        kLog.info("closeSignInView: doesSignInViewExist: %d", !signInViewGuid_.get().empty());
        endWorkflow(/*quitting=*/false);
    });
}

// Whatever the workflow has on screen goes, with its timer: a view that the engine did not make has one all the same.
// On the way out nothing is shown again.
void PavaManager::endWorkflow(bool quitting) {
    if (loadTimer_)
        endTimer();
    // Outside a quit, leaving the type3 window brings the main window forward in its place. During
    // a quit the type3 window is just hidden.
    if (!type3ViewGuid_.get().empty()) {
        if (quitting)
            showType3SignInView(false);
        else
            leaveType3Window();
    }
    if (!signInViewGuid_.get().empty()) {
        if (!quitting)
            showSignInView(false);
        destroySignInView();
    }
    // With its window gone, a type3 state would still make isType3WindowVisible return true, and
    // RelaunchWorkflow would then try to bring back the wrong window.
    if (isType3WindowVisible())
        changeState(LOADING_SIGN_IN_SCREEN);
}

void PavaManager::minimizeSignInView() {
    takeTurn([this] {
        // Set even when there is no sign-in view, since it records the page's dialog and not what
        // happened to the view. comeBack clears it.
        dialogOpen_ = true;
        if (signInViewGuid_.get().empty())
            return;
        kLog.info("minimizeSignInView");
        showSignInView(false);
    });
}

void PavaManager::maximizeSignInView(bool needRefresh) {
    takeTurn([this, needRefresh] { comeBack(needRefresh); });
}

// Covers the case where the page that opened the dialog is replaced and so cannot report that it
// closed. Without this the sign-in view would stay hidden.
void PavaManager::forgetPageDialog() {
    takeTurn([this] {
        if (dialogOpen_) {
            kLog.info("forgetPageDialog: the page is made anew, without its dialog");
            comeBack(false);
        }
    });
}

void PavaManager::comeBack(bool needRefresh) {
    dialogOpen_ = false;
    if (signInViewGuid_.get().empty())
        return;
    kLog.info("maximizeSignInView: needRefresh: %d", needRefresh);
    if (needRefresh) {
        // The empty request makes startWorkflow reuse the previous URLs, so this is a full restart
        // of the same sign-in.
        startWorkflow({});
    } else if (errorState_ != ZELT_ERROR_NONE) {
        // Clearing the error and running the current state is the retry after a dialog: following
        // a proxy error the state is LOADING_SIGN_IN_SCREEN, so the sign-in page is loaded again.
        changeErrorState(ZELT_ERROR_NONE);
        executeStateMachine();
    } else if (state_ == SHOWING_SIGN_IN_SCREEN || state_ == WAITING_USER_SIGN_IN_RESPONSE ||
               state_ == SHOWING_PAVA_POLLING_SCREEN || state_ == SHOWING_PAVA_ERROR_SCREEN ||
               state_ == SHOWING_JUMP_URL_SCREEN) {
        // In the loading states nothing is shown here, because the view appears when its load
        // completes.
        showSignInView(true);
    }
}

void PavaManager::showType3SignInScreen() {
    takeTurn([this] { showType3SignInView(true); });
}

void PavaManager::hideType3SignInScreen() {
    takeTurn([this] { showType3SignInView(false); });
}

bool PavaManager::handleType3WindowClose() {
    kLog.info("handleType3WindowClose");
    // The reply reflects the moment of the call. The step looks again when it runs, as an earlier
    // turn may have closed the window meanwhile.
    const bool exists = !type3ViewGuid_.get().empty();
    takeTurn([this] {
        if (type3ViewGuid_.get().empty())
            return;
        // On the way out the window only closes, and the workflow ends: nothing is shown or started.
        if (context_.quitInProgress)
            return endWorkflow(/*quitting=*/true);
        // The type3 window is left before the restart, so startWorkflow finds the main window
        // already in charge, whether the sign-in is delegated or not.
        leaveType3Window();
        showWaitingSpinner();
        startWorkflow({});
    });
    return exists;
}

// A type3 window that waits for a show, since the user hid the application while its page loaded, gives way to a main
// window that waits as well.
void PavaManager::leaveType3Window() {
    if (window().isApplicationHidden())
        kLog.info("leaveType3Window: the application is hidden, so the main window waits to be shown");
    else
        window().showMainApplicationWindow();
    // Hidden after the main window has been asked to show, so that the switch does not leave the
    // screen without a window in between.
    showType3SignInView(false);
}

bool PavaManager::isType3WindowVisible() const {
    // One read into a local, so both comparisons see the same value even if the state changes
    // meanwhile. A type3 page that is still loading does not count as visible.
    const PavaStates state = state_;
    return state == SHOWING_TYPE3_SIGN_IN_SCREEN || state == WAITING_USER_TYPE3_SIGN_IN_SCREEN;
}

std::string PavaManager::shownSignInView() const {
    return isPavaViewShown_ ? signInViewGuid_.get() : "";
}

// Records the request, then resets the workflow and runs the first state's action, which creates
// the sign-in view.
void PavaManager::startWorkflow(const SignInRequest& request) {
    kLog.info("showSignInWorkflow");
    const SignInRequest previous = std::exchange(request_, request);
    // A request without a sign-in URL is a restart: both URLs come from the previous request as a
    // pair, while the source, the browser and the show-window choice are those of the new one.
    if (request.zeltUrl.empty()) {
        request_.zeltUrl = previous.zeltUrl;
        request_.delegatedUrl = previous.delegatedUrl;
    }
    // A sign-in in the main window, as a single page there, leaves no type3 page on screen to end it. One in the
    // browser lets the type3 window go once its own page has loaded.
    if (!type3ViewGuid_.get().empty() && request_.delegatedUrl.empty())
        leaveType3Window();
    beginWorkflow(LOADING_SIGN_IN_SCREEN);
    executeStateMachine();
}

// Resets the outcome, error and retries but loads nothing. The caller must follow up with a view,
// either directly as in loadJumpUrlScreen or through executeStateMachine.
void PavaManager::beginWorkflow(PavaStates first) {
    // An outcome belongs to the workflow that received it, be it a whole sign-in or a single page.
    authCode_ = deviceToken_ = accessToken_ = errorCode_ = "";
    changeState(first);
    changeErrorState(ZELT_ERROR_NONE);
    retryCount_ = 0;
}

void PavaManager::changeState(PavaStates state) {
    kLog.info("changeState: state: %s", getStateNameStr(state));
    state_ = state;
}

void PavaManager::changeErrorState(PavaErrorStates errorState) {
    kLog.info("changeErrorState: state: %s", getErrorStateNameStr(errorState));
    errorState_ = errorState;
}

// One state's action, and no more: when that ends in a new state, the next page event executes it.
void PavaManager::executeStateMachine() {
    kLog.info("executeStateMachine: currentState: %s, currentErrorState: %s", getStateNameStr(state_),
              getErrorStateNameStr(errorState_));
    switch (state_) {
        case LOADING_SIGN_IN_SCREEN:
            sendWaitingSpinner();
            // Creating the view starts the load. Its end arrives through onViewEvent and moves the
            // state on to SHOWING_SIGN_IN_SCREEN.
            createSignInView(request_.zeltUrl);
            showWaitingSpinner();
            break;
        case SHOWING_SIGN_IN_SCREEN:
            window().jsLoadCompleted();
            showSignInView(true);
            openDelegatedPage();
            sendEvent("QUENTA_SIGN_IN_LOADED", {{"Delegated_Sign_In", delegatedFlag()}});
            // From here on, followServicePage treats pages of the service as the user's response.
            // Set earlier, it would read the sign-in page's own load as an outcome.
            changeState(WAITING_USER_SIGN_IN_RESPONSE);
            break;
        case LOADING_PAVA_POLLING_SCREEN:
            createSignInView(internalUrl_);
            showWaitingSpinner();
            break;
        case SHOWING_PAVA_POLLING_SCREEN:
            openExternalPage();
            showSignInView(true);
            // Minimized last, after the view is shown, so that the browser opened above is in
            // front and the polling page is there when the user returns.
            window().minimizeMainApplicationWindow();
            changeState(WAITING_USER_SIGN_IN_RESPONSE);
            break;
        case SHOWING_PAVA_ERROR_SCREEN:
        case SHOWING_JUMP_URL_SCREEN:
            showSignInView(true);
            changeState(WAITING_USER_SIGN_IN_RESPONSE);
            break;
        case LOADING_TYPE3_SIGN_IN_SCREEN:
            loadType3SignInScreen(type3RedirectUrl_);
            break;
        case SHOWING_TYPE3_SIGN_IN_SCREEN:
            showType3SignInView(true);
            changeState(WAITING_USER_TYPE3_SIGN_IN_SCREEN);
            break;
        case SENDING_SIGN_IN_RESPONSE:
            showWaitingSpinner();
            sendSignInResponse();
            // The view goes after the response has been sent; the tokens live in this object, so
            // the response does not depend on the view.
            destroySignInView();
            break;
        // Their views were created on the way in.
        case LOADING_PAVA_ERROR_SCREEN:
        case LOADING_JUMP_URL_SCREEN:
        case WAITING_USER_SIGN_IN_RESPONSE:
        case WAITING_USER_TYPE3_SIGN_IN_SCREEN:
            break;
    }
}

// For network errors outside type3, failures that find a count of 0 to 4 reload the sign-in page,
// and the sixth finds 5 and shows the no-internet notice. Generic and proxy errors go straight to
// their dialogs without using up a retry.
void PavaManager::executeErrorState() {
    kLog.info("executeErrorState: currentState: %s, currentErrorState: %s", getStateNameStr(state_),
              getErrorStateNameStr(errorState_));
    switch (errorState_) {
        case ZELT_ERROR_NONE:
            return;
        case ZELT_GENERIC_ERROR_STATE:
            return showZeltErrorDialog(true);
        case ZELT_PROXY_ERROR_STATE:
            return showProxyDialog();
        case ZELT_NETWORK_ERROR_STATE:
            if (state_ == LOADING_TYPE3_SIGN_IN_SCREEN || state_ == WAITING_USER_TYPE3_SIGN_IN_SCREEN) {
                kLog.info("Error encountered while loading type3 :: changing the state to show sign in");
                if (!type3ViewGuid_.get().empty())
                    leaveType3Window();
                // A failed type3 page does not count as a retry; the workflow falls back to the
                // main sign-in page.
                changeState(LOADING_SIGN_IN_SCREEN);
            } else if (retryCount_++ >= kMostRetries) {
                // Starts the count over, so the next round after the notice has its full number of
                // retries. The error state stays set until comeBack or a new workflow clears it.
                retryCount_ = 0;
                return showNoInternetScrim();
            }
            // Has to precede the reload: followOtherPage refuses to complete the sign-in page's
            // load while an error is set.
            changeErrorState(ZELT_ERROR_NONE);
            return executeStateMachine();
    }
}

void PavaManager::openDelegatedPage() {
    const std::string& url = request_.delegatedUrl;
    const std::string& browser = request_.ssoBrowser;
    if (url.empty())
        return;
    kLog.info("executeStateMachine: This is browser based login");
    // A named browser is tried first, and OpenURL is the fallback if that fails. Without a name,
    // OpenURL is used directly.
    if (browser.empty()) {
        ProcessUtils::OpenURL(url, true);
    } else {
        kLog.info("executeStateMachine: Initiating login in browser : %s", browser);
        if (FenwoUtils::WebSSOUtils::openWebSSOURLInBrowser(browser, url)) {
            kLog.trace("executeStateMachine: Url opened in browser : %s", browser);
        } else {
            kLog.error("executeStateMachine: Failed to open url in browser : %s", browser);
            ProcessUtils::OpenURL(url, true);
        }
    }
    // Reached on each path that tried to open the URL, including the fallback, so the main window
    // makes way for the browser.
    window().minimizeMainApplicationWindow();
}

// A web page chose this URL, so it must not get to open a file or another scheme's handler.
void PavaManager::openExternalPage() {
    if (isWebUrl(externalUrl_))
        ProcessUtils::OpenURL(externalUrl_, true);
    else
        kLog.error("executeStateMachine: external_url is not an http or https URL: %s", externalUrl_);
}

// Sends one outcome to the business logic: a token or code if there is one, otherwise the error's
// code, otherwise a general error. The analytics event goes out first and describes the same
// outcome.
void PavaManager::sendSignInResponse() {
    AnalyticsManager::Attributes attributes{
        {"event.subtype", "sign-in"},
        {"event.subcategory", "Logged out"},
        {"event.workflow", request_.signInSource},
        {"event.value", "sign-in"},
    };
    // The order is the order of preference, because the first field left after the empty ones are
    // removed is the one that is sent.
    FenwoUtils::XMLFields outcome{
        {"DeviceToken", deviceToken_}, {"AuthCode", authCode_}, {"AccessToken", accessToken_}};
    std::erase_if(outcome, [](const auto& field) { return field.second.empty(); });
    if (!outcome.empty()) {
        // Keeps a single field. With both a device token and an access token set, the response
        // carries the device token alone.
        outcome.resize(1);
        attributes["event.type"] = "success";
    } else if (!errorCode_.empty()) {
        outcome = {{"ErrorCode", errorCode_}};
        attributes["event.type"] = "error";
        attributes["event.error_code"] = errorCode_;
    } else {
        // Neither a token nor an error was recorded. The response still names an error, but the
        // analytics event gets no event.type.
        outcome = {{"ErrorCode", "PavaError"}};
    }
    AnalyticsManager::GetInstance()->sendIngestAnalytics(&attributes);

    // The business-logic applet looks for the root under this spelling.
    const std::string response = FenwoUtils::xmlRecord("SignInWorkflowResposnse", outcome);
    context_.getContainerBLManager()->sendMessageToContainerBL("SignInWorkflowResponse", response, true);
}

// The capitalized words are the values of an analytics attribute, not the lower-case flags used in
// messages. The literals outlive the call, so returning a pointer is sound.
const char* PavaManager::delegatedFlag() const {
    return request_.delegatedUrl.empty() ? "False" : "True";
}

void PavaManager::sendEvent(const std::string& code, const std::map<std::string, std::string>& attributes) {
    AnalyticsManager::GetInstance()->sendPlektAnalytics(code, "", attributes);
}
