// How the URL on which a page load ends, or its failure, moves the sign-in from state to state.
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "container/ApplicationContext.h"
#include "container/Request.h"
#include "container/signin/PavaManager.h"
#include "platform/Product.h"
#include "ui/WindowController.h"
#include "utils/logging/Contained.h"
#include "utils/strings/StringUtils.h"
#include "utils/xml/XMLText.h"

namespace {

// What a load that ends on an ordinary page completes.
struct Completion {
    // The state in which a load has to end for this entry to apply. It serves as the search key,
    // so a state should appear in the table once.
    PavaManager::PavaStates loading;
    PavaManager::PavaStates showing;
    // Lets the entry complete while an error state is still set. Entries that leave it false are
    // held back until the error is cleared.
    bool despiteError = false;
};

// States missing here are not moved on by an ordinary page. The single-page screen is the one
// entry that completes despite an error, because its page is not part of the sign-in that failed.
constexpr Completion kCompletions[] = {
    {PavaManager::LOADING_SIGN_IN_SCREEN, PavaManager::SHOWING_SIGN_IN_SCREEN},
    {PavaManager::LOADING_PAVA_POLLING_SCREEN, PavaManager::SHOWING_PAVA_POLLING_SCREEN},
    {PavaManager::LOADING_PAVA_ERROR_SCREEN, PavaManager::SHOWING_PAVA_ERROR_SCREEN},
    {PavaManager::LOADING_TYPE3_SIGN_IN_SCREEN, PavaManager::SHOWING_TYPE3_SIGN_IN_SCREEN},
    {PavaManager::LOADING_JUMP_URL_SCREEN, PavaManager::SHOWING_JUMP_URL_SCREEN, true},
};

// The engine's code for a load that was stopped, or replaced by another.
constexpr char kAborted[] = "-3";

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != text.npos;
}

// A text that is badly escaped stays as it is.
std::string decoded(std::string text) {
    // Decodes in place. The parameter is taken by value, so the caller's text stays as it was.
    StringUtils::GetURLDecodedString(text);
    return text;
}

// A parameter's value runs from its "=" to the next "&", wherever it stands in the query, and keeps any "=" of its
// own, such as a token's padding or the query of a URL that was not escaped. A repeated parameter takes its last
// value, as in StringUtils::GetURLQueryParamsList. Nothing when the query has no such parameter.
std::optional<std::string> parameter(const std::string& url, const std::string& name) {
    // For "page?code=ab==&state=1" the name "code" gives "ab==", still escaped as it stood in the
    // URL. A parameter that is present without a value gives an empty text, which is different
    // from nothing.
    const std::size_t question = url.find('?');
    if (question == url.npos)
        return std::nullopt;
    std::vector<std::string> items;
    StringUtils::SplitStrings(items, std::string_view(url).substr(question + 1), "&");
    // Searching from the back makes the last repetition win. Matching the name together with its
    // "=" at the start of an item keeps "code" from matching "error_code=5" or "codec=x".
    const auto item =
        std::find_if(items.rbegin(), items.rend(), [&](const auto& text) { return text.starts_with(name + "="); });
    if (item == items.rend())
        return std::nullopt;
    return item->substr(name.size() + 1);
}

// A missing parameter and an empty one both come out as an empty text, so use parameter() where
// the difference matters.
std::string decodedParameter(const std::string& url, const std::string& name) {
    return decoded(parameter(url, name).value_or(""));
}

}  // namespace

// Two events matter, the end of a load and an engine error; others return before a turn is taken.
// The data is wrapped as msgData because both handlers read it back from //msgData/data.
void PavaManager::onViewEvent(std::uint64_t view, const std::string& event, const std::string& data) {
    kLog.info("Message received from browser: %s", event);
    const bool loadEnded = event == "OnLoadEnd";
    if (!loadEnded && event != "CEF_ERROR")
        return;
    // The step may run after this method has returned, so it holds copies of its inputs. The
    // checks for a current view and for a quit sit inside it, since either answer can change while
    // the step waits.
    takeTurn([this, view, event, loadEnded, xml = FenwoUtils::xmlRecord("msgData", {{"data", data}})] {
        // A view closed while its page loaded, or one left over from a workflow that has ended.
        if (!isCurrentView(view)) {
            kLog.info("%s of a sign-in view that is gone ignored", event);
            return;
        }
        // On the way out a page neither shows nor opens anything.
        if (context_.quitInProgress) {
            kLog.info("%s of the sign-in view ignored while the application quits", event);
            return;
        }
        if (loadEnded)
            handleUIEvents(PAGE_LOAD_ENDED, xml);
        else
            handleJORVErrorEvent(xml);
    });
}

// Compares the view with the tokens of the two callbacks in use. Either callback may be null,
// which then matches no view.
bool PavaManager::isCurrentView(std::uint64_t view) const {
    return (signInCallback_ && signInCallback_->token() == view) || (type3Callback_ && type3Callback_->token() == view);
}

// Takes the URL on which a load ended, tries it as a page of the sign-in service and then as an
// ordinary page, and runs the action of the resulting state if one of them accepted it.
void PavaManager::handleUIEvents(PavaUIEvent event, const std::string& xml) {
    kLog.info("handleUIEvents => %d", event);
    endTimer();
    // A load that has ended leaves no aborts to wait for. A leftover count would make
    // handleJORVErrorEvent swallow a later, real abort.
    loadsReplaced_ = 0;
    const std::string url = Request(xml).text("//msgData/data");
    // The failure that led to the engine's error page is reported by itself.
    if (event != PAGE_LOAD_ENDED || url.starts_with(product::kErrorPagePrefix))
        return;

    // A generic error ends as soon as a page loads. Network and proxy errors stay, and as long as
    // they do, followOtherPage completes just the entries marked despiteError.
    if (errorState_ != ZELT_NETWORK_ERROR_STATE && errorState_ != ZELT_PROXY_ERROR_STATE)
        changeErrorState(ZELT_ERROR_NONE);
    // The order matters: an ordinary page would be taken for the completion of a load, so service
    // pages are recognized first.
    if (followServicePage(url) || followOtherPage(url))
        executeStateMachine();
}

// Returns true when the URL was handled here, even if the state did not change. The type3 page is
// accepted in whatever state the sign-in is, the delegation pages just while it waits for the
// user's response.
bool PavaManager::followServicePage(const std::string& url) {
    constexpr std::string_view kBase = product::kSignInBaseUrl;
    if (!url.starts_with(kBase))
        return false;
    const std::string page = url.substr(kBase.size());
    const bool waiting = state_ == WAITING_USER_SIGN_IN_RESPONSE;

    if (page.starts_with("type3")) {
        constexpr std::string_view kLead = "type3?redirect_uri=";
        // The whole rest of the URL is the redirect address, including an "&", so parameter()
        // would cut it short. The lead has 19 characters; for a bare "type3" the minimum is 5,
        // which gives an empty address where substr(19) would throw.
        type3RedirectUrl_ = decoded(page.substr(std::min(kLead.size(), page.size())));
        changeState(LOADING_TYPE3_SIGN_IN_SCREEN);
    } else if (waiting && page.starts_with("delegation_start")) {
        // Both addresses are kept for later states: the internal one is loaded into the view next,
        // and the external one is opened once that page has loaded.
        internalUrl_ = decodedParameter(url, "internal_url");
        externalUrl_ = decodedParameter(url, "external_url");
        changeState(LOADING_PAVA_POLLING_SCREEN);
        sendEvent("QUENTA_SOCIAL_SIGN_IN", {{"status", "Start"}});
    } else if (waiting && page.starts_with("delegation_end")) {
        handlePavaCompleteResponse(url, "internal_url", false);
        sendEvent("QUENTA_SOCIAL_SIGN_IN", {{"status", "End"}});
    } else if (waiting && page.starts_with("delegation_error")) {
        handlePavaCompleteResponse(url, "internal_url", true);
        sendEvent("QUENTA_SOCIAL_SIGN_IN", {{"status", "Error"}});
    } else if (waiting || state_ == WAITING_USER_TYPE3_SIGN_IN_SCREEN) {
        // While the sign-in waits for the user, another page under the base URL may carry the
        // outcome. Outside the waiting states it falls through to followOtherPage, which can
        // complete the load.
        readOutcome(url);
    } else {
        return false;
    }
    return true;
}

bool PavaManager::followOtherPage(const std::string& url) {
    if (contains(url, "about:blank"))
        return false;
    if (contains(url, "?error=invalid_request")) {
        changeErrorState(ZELT_GENERIC_ERROR_STATE);
        // Runs the error's action here and returns false, so that handleUIEvents does not run the
        // state's action on top of it.
        executeErrorState();
        return false;
    }

    // Looks up the state, not the URL: whatever ordinary page the load ended on completes it. With
    // a network error set, LOADING_SIGN_IN_SCREEN stays as it is, while LOADING_JUMP_URL_SCREEN
    // still moves to SHOWING_JUMP_URL_SCREEN.
    const Completion* completion = std::ranges::find(kCompletions, state_.load(), &Completion::loading);
    if (completion == std::end(kCompletions) || (errorState_ != ZELT_ERROR_NONE && !completion->despiteError))
        return false;
    // startWorkflow leaves the type3 window up for a sign-in in the browser. This is the point
    // where it goes, now that the main window's own page has loaded.
    if (state_ == LOADING_SIGN_IN_SCREEN && !type3ViewGuid_.get().empty() && !request_.delegatedUrl.empty()) {
        kLog.info("handleUIEvents type3 Window is visible going to hide it");
        showType3SignInView(false);
    }
    changeState(completion->showing);
    return true;
}

// A page that carries no outcome leaves the state as it is.
void PavaManager::readOutcome(const std::string& url) {
    if (state_ == WAITING_USER_TYPE3_SIGN_IN_SCREEN)
        leaveType3Window();
    showWaitingSpinner();

    // The outcomes are tried in a fixed order: access token, then code, then error. A URL with
    // both a code and an error therefore counts as a success.
    const std::optional<std::string> code = parameter(url, "code");
    const std::optional<std::string> error = parameter(url, "error");
    if (contains(url, "access_token=")) {
        kLog.info("handleUIEvents(): Got access token");
        accessToken_ = "access-token";
        changeState(SENDING_SIGN_IN_RESPONSE);
    } else if (code && !request_.delegatedUrl.empty()) {
        kLog.info("handleUIEvents(): Got auth code, now getting device token showWindowOnSignIn value is %d",
                  request_.showWindowOnSignIn);
        // With a delegated URL the code is an authorization code and is stored decoded. Without
        // one it is taken as the device token and stored as it stands in the URL.
        authCode_ = decoded(*code);
        if (request_.showWindowOnSignIn)
            window().showMainApplicationWindow();
        changeState(SENDING_SIGN_IN_RESPONSE);
    } else if (code) {
        kLog.info("handleUIEvents(): Got device token");
        deviceToken_ = *code;
        changeState(SENDING_SIGN_IN_RESPONSE);
        sendEvent("QUENTA_SIGN_IN_COMPLETE", {{"Delegated_Sign_In", delegatedFlag()}});
    } else if (error) {
        errorCode_ = *error;
        kLog.error("handleUIEvents(): Error in getting device token: code: %s", errorCode_);
        sendEvent("QUENTA_PAVA_ERROR", {{"Delegated_Sign_In", delegatedFlag()}, {"Error_Code", errorCode_}});
        // sendSignInResponse prefers a token or code to an error, so leftovers have to go for the
        // error to be reported.
        authCode_ = deviceToken_ = accessToken_ = "";
        changeState(SENDING_SIGN_IN_RESPONSE);
    }
}

// Creates the view itself, because neither of the two states has an action in executeStateMachine
// that would do so. After a success the state is the waiting one again, so the next service page
// is read as an outcome.
void PavaManager::handlePavaCompleteResponse(const std::string& url, const std::string& key, bool isError) {
    changeState(isError ? LOADING_PAVA_ERROR_SCREEN : WAITING_USER_SIGN_IN_RESPONSE);
    createSignInView(decodedParameter(url, key));
    window().showMainApplicationWindow();
}

void PavaManager::handleJORVErrorEvent(const std::string& xml) {
    kLog.info("handleJORVErrorEvent: currentState: %s, currentErrorState: %s", getStateNameStr(state_),
              getErrorStateNameStr(errorState_));
    // The data is an XML document held as text inside another, so it is parsed a second time to
    // reach the error's fields.
    const Request error(Request(xml).text("//msgData/data"));
    const std::string code = error.text("//error/errorCode");
    const std::string message = error.text("//error/errorMsg");
    // The new page is still to come, and its timer runs on.
    const bool replaced = code == kAborted && loadsReplaced_ > 0;
    // Uses up one expected abort. With a count of 1, the first "-3" is ignored and a second is
    // treated as a failure. A failure with another code resets the count to 0.
    loadsReplaced_ = replaced ? loadsReplaced_ - 1 : 0;
    if (replaced) {
        kLog.info("The abort of the load that the view's new page replaced is no error");
        return;
    }
    endTimer();
    kLog.error("CEF_ERROR: code: %s, message: %s, url: %s", code, message, error.text("//error/url"));
    // The first error decides what happens. Later ones are logged and dropped until the error
    // state is cleared, so one broken load cannot open several dialogs.
    if (errorState_ != ZELT_ERROR_NONE) {
        kLog.warn("Zelt already in error state => %s. Ignoring this error...", getErrorStateNameStr(errorState_));
        return;
    }

    if (state_ == LOADING_TYPE3_SIGN_IN_SCREEN) {
        // The type3 state is left in place here, because executeErrorState recognizes it and turns
        // back to the main sign-in.
        changeErrorState(ZELT_NETWORK_ERROR_STATE);
        kLog.warn("Type3 login page load error");
    } else if (state_ == WAITING_USER_TYPE3_SIGN_IN_SCREEN) {
        changeErrorState(ZELT_NETWORK_ERROR_STATE);
        kLog.warn("Type3 login page wait error");
    } else if (message == "ERR_TUNNEL_CONNECTION_FAILED" || message == "ERR_AUTH_PROXY_REQUIRED") {
        // Going back to the loading state means that running the state machine, once the error is
        // cleared, loads the sign-in page afresh.
        changeState(LOADING_SIGN_IN_SCREEN);
        changeErrorState(ZELT_PROXY_ERROR_STATE);
        kLog.warn("Proxy error, error state is now %s", getErrorStateNameStr(errorState_));
    } else {
        changeState(LOADING_SIGN_IN_SCREEN);
        changeErrorState(ZELT_NETWORK_ERROR_STATE);
    }
    // Has to come after both states are set, since the action depends on the error and, for
    // network errors, on the state as well.
    executeErrorState();
}
