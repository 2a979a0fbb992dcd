// Runs the sign-in workflow. It shows the service's pages in an embedded view, in the user's browser or in a window of
// their own ("type3"), and follows the URLs on which their loads end until one carries the outcome, which goes to the
// business-logic applet. It never reads a page.
//
// Requests, page events and the load timer arrive on different threads, and each step calls the host. Steps therefore
// take turns through a SerialQueue: one that arrives while another is running follows it, and its caller does not wait.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "container/UIEngine.h"
#include "utils/logging/Log.h"
#include "utils/threads/Guarded.h"
#include "utils/threads/SerialQueue.h"
#include "utils/threads/WorkerGroup.h"

class ApplicationContext;
class WindowController;

struct SignInRequest {
    // Empty to start again with the last request's two URLs.
    std::string zeltUrl;
    // When there is one, the user signs in at this URL in a browser.
    std::string delegatedUrl;
    // Empty for the default browser.
    std::string ssoBrowser;
    // Bring the main window back when the browser has delivered its code.
    bool showWindowOnSignIn = true;
    // The workflow's name in analytics.
    std::string signInSource;
};

class PavaManager {
public:
    enum PavaStates : std::int32_t {
        LOADING_SIGN_IN_SCREEN,
        SHOWING_SIGN_IN_SCREEN,
        WAITING_USER_SIGN_IN_RESPONSE,
        LOADING_PAVA_POLLING_SCREEN,
        SHOWING_PAVA_POLLING_SCREEN,
        LOADING_PAVA_ERROR_SCREEN,
        SHOWING_PAVA_ERROR_SCREEN,
        LOADING_JUMP_URL_SCREEN,
        SHOWING_JUMP_URL_SCREEN,
        LOADING_TYPE3_SIGN_IN_SCREEN,
        SHOWING_TYPE3_SIGN_IN_SCREEN,
        WAITING_USER_TYPE3_SIGN_IN_SCREEN,
        SENDING_SIGN_IN_RESPONSE,
    };

    enum PavaErrorStates : std::int32_t {
        ZELT_ERROR_NONE,
        ZELT_NETWORK_ERROR_STATE,
        ZELT_PROXY_ERROR_STATE,
        ZELT_GENERIC_ERROR_STATE,
    };

    enum PavaUIEvent : std::int32_t { PAGE_LOAD_ENDED };

    explicit PavaManager(ApplicationContext& context) : context_(context) {}

    // The application context's.
    static std::shared_ptr<PavaManager> GetInstance();

    void showSignInWorkflow(const SignInRequest& request);
    // Shows a single page in the sign-in view.
    void loadJumpUrlScreen(const std::string& url);
    void closeSignInView();
    // Gets out of the way of a dialog of the page, and comes back.
    void minimizeSignInView();
    void maximizeSignInView(bool needRefresh);
    // A page made anew has no dialog open, whose answer would bring the view back.
    void forgetPageDialog();
    // A page whose script has just loaded, be it made anew, hears of the sign-in view that lies over it.
    void tellPageOfShownView();
    static void showZeltErrorDialog(bool modal);

    void showType3SignInScreen();
    void hideType3SignInScreen();
    // Goes back to the main window and starts again there. False when there is no type3 view.
    bool handleType3WindowClose();
    bool isType3WindowVisible() const;

    // The guid of the sign-in view while it is shown, and "" otherwise.
    std::string shownSignInView() const;

    static std::string getStateNameStr(PavaStates state);
    static std::string getErrorStateNameStr(PavaErrorStates errorState);

private:
    static constexpr ModuleLog kLog{"PavaManager"};

    // Everything below runs only inside a turn.
    void takeTurn(std::function<void()> step);
    WindowController& window() const;

    // PavaManager.cpp: what each state does.
    void startWorkflow(const SignInRequest& request);
    void endWorkflow(bool quitting);
    void comeBack(bool needRefresh);
    // The main window takes the type3 window's place again, and the type3 view goes.
    void leaveType3Window();
    // Forgets the last workflow's outcome and errors, and enters `first`.
    void beginWorkflow(PavaStates first);
    void changeState(PavaStates state);
    void changeErrorState(PavaErrorStates errorState);
    void executeStateMachine();
    void executeErrorState();
    void openDelegatedPage();
    void openExternalPage();
    void sendSignInResponse();
    const char* delegatedFlag() const;
    static void sendEvent(const std::string& code, const std::map<std::string, std::string>& attributes);

    // PageEvents.cpp: how a page's URL, or its failure to load, moves the state.
    // The events of the sign-in view and the type3 view. Those of a view that is gone change nothing.
    void onViewEvent(std::uint64_t view, const std::string& event, const std::string& data);
    bool isCurrentView(std::uint64_t view) const;
    void handleUIEvents(PavaUIEvent event, const std::string& xml);
    // Each is true when the new state is to be executed.
    bool followServicePage(const std::string& url);
    bool followOtherPage(const std::string& url);
    void readOutcome(const std::string& url);
    void handlePavaCompleteResponse(const std::string& url, const std::string& key, bool isError);
    void handleJORVErrorEvent(const std::string& xml);

    // Views.cpp: the two views, the load timer and the notices.
    void createSignInView(const std::string& url);
    void showSignInView(bool show);
    void switchSignInView(const std::string& mainViewGuid, bool show);
    void destroySignInView();
    void loadType3SignInScreen(const std::string& url);
    std::string createType3SignInView(const std::string& url, const std::string& title);
    void showType3SignInView(bool show);
    void destroyType3SignInView();
    // A callback bound to this manager, for a view that is about to be made.
    std::unique_ptr<engine::ViewCallback> viewCallback(const char* owner);
    void startTimer();
    void endTimer();
    void _zeltLoadTimerThreadFn(FenwoUtils::Worker& timer);
    static void sendWaitingSpinner();
    void showWaitingSpinner();
    void showNoInternetScrim();
    void showProxyDialog();

    ApplicationContext& context_;
    FenwoUtils::SerialQueue turns_;

    // Read from outside a turn as well.
    std::atomic<PavaStates> state_ = LOADING_SIGN_IN_SCREEN;
    std::atomic<bool> isPavaViewShown_ = false;
    FenwoUtils::Guarded<std::string> signInViewGuid_;
    FenwoUtils::Guarded<std::string> type3ViewGuid_;

    PavaErrorStates errorState_ = ZELT_ERROR_NONE;
    int retryCount_ = 0;
    // From "DialogShown" to "DialogHidden": the sign-in view stays hidden, so that it does not cover the dialog.
    bool dialogOpen_ = false;
    // The loads that a new page replaced in the view, each of whose ends the engine then reports as aborted.
    int loadsReplaced_ = 0;
    // Held while their views exist; an event through a callback released since changes nothing.
    std::unique_ptr<engine::ViewCallback> signInCallback_;
    std::unique_ptr<engine::ViewCallback> type3Callback_;
    SignInRequest request_;
    std::string type3RedirectUrl_;
    // Social sign-in: the page that polls in our view, and the one that opens in the browser.
    std::string internalUrl_;
    std::string externalUrl_;
    std::shared_ptr<FenwoUtils::Worker> loadTimer_;

    // The outcome. Of an access token only a marker is kept.
    std::string deviceToken_;
    std::string authCode_;
    std::string accessToken_;
    std::string errorCode_;
};
