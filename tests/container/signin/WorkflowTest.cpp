// The roads from a sign-in request to its response, and the requests that steer the view on the way.
#include "container/signin/PavaManager.h"
#include "tests/container/signin/SignInTest.h"
#include "tests/support/Programs.h"
#include "tests/support/ViewRequest.h"

namespace signin {
namespace {

using support::ranOnceWith;
using testing::ElementsAre;
using testing::IsEmpty;

// Added to the browser's address when the request names no SSOBrowser. If it names one, the
// address stays bare, even where that browser is not found and the default one opens instead.
const std::string kTracking = "?mv=product&mv2=quenta";
const std::string kPollingPage = "https://id.example/poll";

// The internal address decodes to kPollingPage. The external one is put in as given, so a caller
// who wants it escaped has to escape it first.
std::string socialStart(const std::string& externalUrl) {
    return kService + "delegation_start?internal_url=https%3A%2F%2Fid.example%2Fpoll&external_url=" + externalUrl;
}

using SignInWorkflow = SignInTest;

// The plain road, step by step: the spinner and a waiting view, the view shown once its page has
// loaded, then the service's final URL, which ends in the response. What told() returns is checked
// after each step, so an extra message or a changed order fails at the step that caused it.
TEST_F(SignInWorkflow, EmbeddedSignInEndsInADeviceToken) {
    start();
    EXPECT_EQ(support::ViewRequest(host).parent(), support::findWidget("cefContainerView"));
    EXPECT_EQ(told(), spinner() + createView(kLoginPage) + waiting("view-1"));

    pageLoads(kLoginPage);
    EXPECT_EQ(told(), shown("view-1") + event("QUENTA_SIGN_IN_LOADED Delegated_Sign_In=False"));
    EXPECT_FALSE(mainWindow()->isMinimized());

    // A code counts only in a URL of the service. This page has one too, but is just another page
    // on the way.
    pageLoads("https://id.example/password?code=elsewhere");
    EXPECT_THAT(told(), IsEmpty());

    pageLoads(kService + "?code=abc&state=1");
    EXPECT_EQ(told(), waiting("view-1") + event("QUENTA_SIGN_IN_COMPLETE Delegated_Sign_In=False") +
                          responded("view-1", "<DeviceToken>abc</DeviceToken>"));

    // The workflow has been answered, so a second final URL gets no second response.
    pageLoads(kService + "?code=again");
    EXPECT_THAT(told(), IsEmpty());
    EXPECT_THAT(sandbox.callsOf("xdg-open"), IsEmpty());
}

TEST_F(SignInWorkflow, TheFinalUrlDecidesTheOutcome) {
    // Long enough to show that a token is neither cut nor refused for its length.
    const std::string longToken(200'000, 'x');
    // Without delegation the code is passed on still escaped, so a%2Fb stays a%2Fb; with it the
    // code is decoded to a/b, and a broken escape such as %zz is left as it stands. A code wins
    // over an error in the same URL, and an access_token in the fragment wins over a code, though
    // the response then carries "access-token" and not the text from the URL. Parameters match by
    // their whole name: zipcode=1 is not a code.
    const struct {
        std::string options;
        std::string page;
        std::string outcome;
    } cases[] = {
        {"", "?state=1&code=abc", "<DeviceToken>abc</DeviceToken>"},
        {"", "done?zipcode=1&code=a%2Fb==&x=2", "<DeviceToken>a%2Fb==</DeviceToken>"},
        {"", "?error=denied&code=<abc>", "<DeviceToken>&lt;abc&gt;</DeviceToken>"},
        {"", "?code=" + longToken, "<DeviceToken>" + longToken + "</DeviceToken>"},
        {"", "?code=abc#access_token=secret", "<AccessToken>access-token</AccessToken>"},
        {kDelegated, "?state=1&code=a%2Fb", "<AuthCode>a/b</AuthCode>"},
        {kDelegated, "?code=a%zz%", "<AuthCode>a%zz%</AuthCode>"},
        {kDelegated, "?code=a%2Bb==&state=1", "<AuthCode>a+b==</AuthCode>"},
        {"", "?code=", "<ErrorCode>PavaError</ErrorCode>"},
        {"", "?error=not%20you", "<ErrorCode>not%20you</ErrorCode>"},
        {"", "?error=invalid_request", "<ErrorCode>invalid_request</ErrorCode>"},
        {"", "?code=afterAnError", "<DeviceToken>afterAnError</DeviceToken>"},
        // A repeated parameter takes its last value.
        {"", "?code=first&state=1&code=last", "<DeviceToken>last</DeviceToken>"},
        {kDelegated, "?code=first&code=a%2Fb", "<AuthCode>a/b</AuthCode>"},
        {"", "?error=first&error=last", "<ErrorCode>last</ErrorCode>"},
    };
    // The rows share one module and their order matters: "afterAnError" comes right after a row
    // that ended in an error, and must not inherit it.
    for (const auto& [options, page, outcome] : cases) {
        SCOPED_TRACE(page.substr(0, 60));
        reachLoginPage(options);
        pageLoads(kService + page);
        EXPECT_THAT(responses(), ElementsAre(outcome));
        const std::string ingest = host.sent("quenta.analytics.ingest.sendEvent").at(0).xmlData;
        // The analytics event has an event.type in all rows but "?code=", so finding none must
        // coincide with that page.
        EXPECT_EQ(ingest.find("event.type") == ingest.npos, page == "?code=");
    }
}

// "?code" without an equals sign is no outcome, unlike "?code=", which ends the workflow with
// PavaError. The view just waits on, and the error in the next URL is still accepted as the
// answer.
TEST_F(SignInWorkflow, APageOfTheServiceWithoutAnOutcomeWaitsForOneWithAnError) {
    reachLoginPage();
    pageLoads(kService + "?code");
    EXPECT_EQ(told(), waiting("view-1"));

    pageLoads(kService + "?error=denied");
    EXPECT_EQ(told(), waiting("view-1") + event("QUENTA_PAVA_ERROR Delegated_Sign_In=False Error_Code=denied") +
                          responded("view-1", "<ErrorCode>denied</ErrorCode>", "denied"));
    EXPECT_EQ(host.log.count(50, "PavaManager", "handleUIEvents(): Error in getting device token: code: denied"), 1);
}

// "?code=" brings no error text of its own, so anything left from the first workflow would show up
// here, either in the response or in the analytics event.
TEST_F(SignInWorkflow, AnErrorIsForgottenWhenTheNextWorkflowStarts) {
    reachLoginPage();
    pageLoads(kService + "?error=denied");
    EXPECT_THAT(responses(), ElementsAre("<ErrorCode>denied</ErrorCode>"));

    reachLoginPage();
    pageLoads(kService + "?code=");
    EXPECT_THAT(responses(), ElementsAre("<ErrorCode>PavaError</ErrorCode>"));
    const std::string ingest = host.sent("quenta.analytics.ingest.sendEvent").at(0).xmlData;
    EXPECT_THAT(ingest, testing::Not(testing::AnyOf(testing::HasSubstr("event.type"), testing::HasSubstr("denied"))));
}

// CreateZeltView starts without a ShowSignInWorkflow, so it has to clear the earlier error or code
// itself. The pages are chosen to bring out a leftover: "?code=" would repeat an old error, and
// the URL with only an access_token would answer with an old code.
TEST_F(SignInWorkflow, ASinglePageStartsAWorkflowOfItsOwnThatKeepsNoEarlierOutcome) {
    const struct {
        std::string options;
        std::string earlierPage;
        std::string page;
        std::string outcome;
    } cases[] = {
        {"", "?error=denied", "?code=", "<ErrorCode>PavaError</ErrorCode>"},
        {"", "?code=abc", "?state=1#access_token=xyz", "<AccessToken>access-token</AccessToken>"},
        {kDelegated, "?code=abc", "?state=1#access_token=xyz", "<AccessToken>access-token</AccessToken>"},
    };
    for (const auto& [options, earlierPage, page, outcome] : cases) {
        SCOPED_TRACE(options + earlierPage);
        reachLoginPage(options);
        pageLoads(kService + earlierPage);
        ASSERT_EQ(responses().size(), 1);

        send("CreateZeltView", "<ZeltViewXml><ZeltUrl>https://id.example/terms</ZeltUrl></ZeltViewXml>");
        // The new view has its own callback; through the old one the pages below would not reach
        // it.
        callback = support::ViewRequest(host).callback();
        pageLoads("https://id.example/terms");
        // Drops what opening the page sent, so that the first analytics event found below belongs
        // to this row's outcome.
        host.take();
        pageLoads(kService + page);
        EXPECT_THAT(responses(), ElementsAre(outcome));
        const std::string ingest = host.sent("quenta.analytics.ingest.sendEvent").at(0).xmlData;
        EXPECT_THAT(ingest, testing::Not(testing::HasSubstr("event.error_code")));
    }
}

// The window is minimized while the user is in the browser and comes back with the answer. Unlike
// the embedded road, this one sends no QUENTA_SIGN_IN_COMPLETE event.
TEST_F(SignInWorkflow, DelegatedSignInOpensTheDefaultBrowserAndEndsInAnAuthCode) {
    start(kDelegated);
    EXPECT_EQ(told(), spinner() + createView(kLoginPage) + waiting("view-1"));

    pageLoads(kLoginPage);
    EXPECT_EQ(told(), shown("view-1") + event("QUENTA_SIGN_IN_LOADED Delegated_Sign_In=True"));
    EXPECT_TRUE(ranOnceWith(sandbox, "xdg-open", {kBrowserPage + kTracking}));
    EXPECT_TRUE(mainWindow()->isMinimized());

    pageLoads(kService + "?code=abc&state=1");
    EXPECT_EQ(told(), waiting("view-1") + responded("view-1", "<AuthCode>abc</AuthCode>"));
    EXPECT_FALSE(mainWindow()->isMinimized());
}

TEST_F(SignInWorkflow, DelegatedSignInOpensTheNamedBrowserOrElseTheDefaultOne) {
    // The name is matched without regard to case: "firefox" finds Firefox.app. No opera is
    // installed in the sandbox, so the second request falls back to xdg-open.
    support::addApplication(sandbox, "Applications/Firefox.app");
    reachLoginPage(kDelegated + "<SSOBrowser>firefox</SSOBrowser>");
    EXPECT_TRUE(ranOnceWith(sandbox, "Firefox", {kBrowserPage}));
    EXPECT_TRUE(mainWindow()->isMinimized());

    reachLoginPage(kDelegated + "<SSOBrowser>opera</SSOBrowser>");
    EXPECT_TRUE(ranOnceWith(sandbox, "xdg-open", {kBrowserPage}));
}

// The text is compared as it is, so "FALSE" is not taken for false, and the window returns as it
// does by default.
TEST_F(SignInWorkflow, OnlyAnExactFalseKeepsTheWindowAwayAfterTheBrowser) {
    for (const std::string text : {"false", "FALSE"}) {
        reachLoginPage(kDelegated + "<ShowWindowOnSignIn>" + text + "</ShowWindowOnSignIn>");
        pageLoads(kService + "?code=abc");
        EXPECT_EQ(mainWindow()->isMinimized(), text == "false") << text;
    }
}

TEST_F(SignInWorkflow, ARequestWithoutAUrlKeepsBothUrlsAndNothingElse) {
    start(kDelegated + "<SSOBrowser>firefox</SSOBrowser>");
    host.take();
    // The request breaks off in the middle of a tag. Its ZeltUrl looks complete but is not used:
    // the view reloads the page it had.
    EXPECT_EQ(send("ShowSignInWorkflow", "<ZeltViewXml><ZeltUrl>https://cut.example/</ZeltUrl><"), "true");
    EXPECT_EQ(told(), reloaded("view-1"));

    pageLoads(kLoginPage);
    // The browser still gets the first request's address, but the named browser is forgotten:
    // xdg-open runs, with the tracking query.
    EXPECT_TRUE(ranOnceWith(sandbox, "xdg-open", {kBrowserPage + kTracking}));
    pageLoads(kService + "?code=abc");
    // The workflow's name is empty as well, hence a line that ends right after "event.workflow=".
    EXPECT_THAT(told(), testing::Contains(testing::EndsWith("event.value=sign-in event.workflow=")));
}

TEST_F(SignInWorkflow, SocialSignInPollsInTheViewWhileTheUserIsInTheBrowser) {
    reachLoginPage();
    pageLoads(socialStart("https%3A%2F%2Fsocial.example%2Fgo"));
    // The polling page goes into the view that is already there, so the CreateView request names
    // view-1.
    EXPECT_EQ(told(),
              event("QUENTA_SOCIAL_SIGN_IN status=Start") + createView(kPollingPage, "view-1") + waiting("view-1"));

    pageLoads(kPollingPage);
    EXPECT_EQ(told(), shown("view-1"));
    EXPECT_TRUE(ranOnceWith(sandbox, "xdg-open", {"https://social.example/go" + kTracking}));
    EXPECT_TRUE(mainWindow()->isMinimized());

    // The returned page's own query need not be escaped.
    pageLoads(kService + "delegation_end?internal_url=https%3A%2F%2Fid.example%2Fdone%3Fstep=2&x=1");
    // The value of internal_url runs to the next ampersand: "%3Fstep=2" becomes "?step=2" and
    // stays with the address, its second equals sign included, while "x=1" is a parameter of the
    // service's URL and is dropped.
    EXPECT_EQ(told(),
              createView("https://id.example/done?step=2", "view-1") + event("QUENTA_SOCIAL_SIGN_IN status=End"));
    EXPECT_FALSE(mainWindow()->isMinimized());

    pageLoads(kService + "?code=abc");
    EXPECT_THAT(responses(), ElementsAre("<DeviceToken>abc</DeviceToken>"));
}

// Both addresses come twice, stale first. The view must load the last internal_url and the browser
// must get the last external_url; the same goes for the internal_url of delegation_end.
TEST_F(SignInWorkflow, SocialSignInTakesTheLastOfARepeatedAddress) {
    reachLoginPage();
    pageLoads(kService +
              "delegation_start?internal_url=https%3A%2F%2Fid.example%2Fstale&external_url=https%3A%2F%2F"
              "stale.example&internal_url=https%3A%2F%2Fid.example%2Fpoll&external_url=https%3A%2F%2F"
              "social.example%2Fgo");
    EXPECT_EQ(told(),
              event("QUENTA_SOCIAL_SIGN_IN status=Start") + createView(kPollingPage, "view-1") + waiting("view-1"));
    pageLoads(kPollingPage);
    EXPECT_TRUE(ranOnceWith(sandbox, "xdg-open", {"https://social.example/go" + kTracking}));
    host.take();

    pageLoads(kService +
              "delegation_end?internal_url=https%3A%2F%2Fid.example%2Fstale&internal_url=https%3A%2F%2F"
              "id.example%2Fdone");
    EXPECT_EQ(told(), createView("https://id.example/done", "view-1") + event("QUENTA_SOCIAL_SIGN_IN status=End"));
}

// The error page is loaded into the same view and brings the window back. Once it has loaded the
// view waits for the user again, so the sign-in can go on from there.
TEST_F(SignInWorkflow, AFailedSocialSignInShowsItsErrorPage) {
    reachLoginPage();
    pageLoads(socialStart("https%3A%2F%2Fsocial.example%2Fgo"));
    pageLoads(kPollingPage);
    host.take();

    pageLoads(kService + "delegation_error?internal_url=https%3A%2F%2Fid.example%2Foops");
    EXPECT_EQ(told(), createView("https://id.example/oops", "view-1") + event("QUENTA_SOCIAL_SIGN_IN status=Error"));
    EXPECT_FALSE(mainWindow()->isMinimized());

    pageLoads("https://id.example/oops");
    EXPECT_EQ(told(), shown("view-1"));
    EXPECT_EQ(state(), "WAITING_USER_SIGN_IN_RESPONSE");
}

TEST_F(SignInWorkflow, APageCanOpenOnlyAWebUrlInTheBrowser) {
    reachLoginPage();
    for (const char* refused :
         {"file:///etc/passwd", "/bin/sh", "mailto:a@b.example", "httpsx://a", "%20http://a", ""}) {
        // Cleared each time, so that the refusal found below is that of the current address.
        host.log.clear();
        pageLoads(socialStart(refused));
        // Once the polling page has loaded, the view waits for the user again. Without that the
        // next round's delegation_start would be taken for an ordinary page.
        pageLoads(kPollingPage);
        EXPECT_TRUE(host.log.mentions("external_url is not an http or https URL")) << refused;
    }
    // The scheme is accepted in capitals, and the address is handed on as it was written.
    pageLoads(socialStart("HTTP://social.example/go"));
    pageLoads(kPollingPage);
    EXPECT_TRUE(ranOnceWith(sandbox, "xdg-open", {"HTTP://social.example/go" + kTracking}));
}

TEST_F(SignInWorkflow, ASinglePageIsShownOnceLoadedEvenAfterTheTimeout) {
    EXPECT_EQ(send("CreateZeltView", "<ZeltViewXml><ZeltUrl>https://id.example/terms</ZeltUrl></ZeltViewXml>"), "true");
    callback = support::ViewRequest(host).callback();
    EXPECT_EQ(told(), spinner() + createView("https://id.example/terms") + waiting("view-1"));

    ASSERT_TRUE(clock.elapse(kLoadTimeout));
    // The expiry is handled on the timer's own thread, so the scrim may come a little after the
    // clock has moved.
    ASSERT_TRUE(support::eventually([&] { return !host.sent("ShowNoNetworkScrim").empty(); }));
    host.take();

    // The timeout shows the scrim but does not give up the view, so a page that loads after it is
    // still shown.
    pageLoads("https://id.example/terms");
    ASSERT_TRUE(support::eventually([&] { return state() == "WAITING_USER_SIGN_IN_RESPONSE"; }));
    EXPECT_EQ(told(), shown("view-1"));
}

TEST_F(SignInWorkflow, WhatALoadingViewMakesOfEachEvent) {
    const char* const kStays = "LOADING_SIGN_IN_SCREEN";
    const char* const kShown = "WAITING_USER_SIGN_IN_RESPONSE";
    // The rows hold bare character pointers, so these strings need names to outlive the table.
    const std::string socialPage = socialStart("x");
    const std::string finalPage = kService + "?code=abc";
    // A URL with about:blank anywhere in it, even in its query, does not count as loaded, and nor
    // does Chromium's own error page. Event names are matched exactly, so "onloadend" is ignored,
    // and so is a null name. The data of a real OnLoadEnd is not judged further: null, a single
    // letter or broken bytes all show the view.
    const struct {
        const char* event;
        const char* data;
        const char* state;
    } cases[] = {
        {"OnLoadEnd", "about:blank", kStays},
        {"OnLoadEnd", "https://id.example/?from=about:blank", kStays},
        {"OnLoadEnd", "chrome-error://chromewebdata/", kStays},
        {"OnBeforeBrowse", kType3Page.c_str(), kStays},
        {"OnRenderProcessTerminated", "", kStays},
        {"onloadend", "https://id.example/", kStays},
        {nullptr, nullptr, kStays},
        {"OnLoadEnd", nullptr, kShown},
        {"OnLoadEnd", "h", kShown},
        {"OnLoadEnd", "%\xff</data>&\x01", kShown},
        // Until the view waits for the user, the service's pages are like any other.
        {"OnLoadEnd", socialPage.c_str(), kShown},
        {"OnLoadEnd", finalPage.c_str(), kShown},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        // Every row needs a view that is still loading, as the rows above may have left theirs
        // shown.
        start();
        host.take();
        EXPECT_EQ(callback(row.event, row.data), 0);
        EXPECT_EQ(state(), row.state);
        // The pointers themselves are compared, which works because the rows take them from kStays
        // and kShown. The rows that stay must also send nothing.
        EXPECT_EQ(told().empty(), row.state == kStays);
    }
}

TEST_F(SignInWorkflow, TheViewMakesWayForADialogOfThePage) {
    start();
    host.take();
    EXPECT_EQ(send("DialogHidden"), "true");
    EXPECT_THAT(told(), IsEmpty()) << "a page that is still loading stays hidden";
    pageLoads(kLoginPage);
    host.take();

    EXPECT_EQ(send("DialogShown"), "true");
    EXPECT_EQ(told(), hidden("view-1"));
    // The flag has to be exactly "true". "TRUE" just shows the view again, while the exact one
    // reloads it, even though no dialog had been opened in between.
    send("DialogHidden", "<needRefresh>TRUE</needRefresh>");
    EXPECT_EQ(told(), shown("view-1"));
    send("DialogHidden", "<needRefresh>true</needRefresh>");
    EXPECT_EQ(told(), reloaded("view-1"));
}

TEST_F(SignInWorkflow, ClosingTheViewDestroysItAndEndsItsTimer) {
    // Both messages close the view in the same way. The second start makes a new view, hence
    // view-2.
    for (const auto& [message, view] : {std::pair{"CloseSignInView", "view-1"}, {"DestroyZeltView", "view-2"}}) {
        start();
        host.take();
        ASSERT_TRUE(timersComeTo(1));
        EXPECT_EQ(send(message), "true");
        EXPECT_EQ(told(), hidden(view) + destroyed(view));
        EXPECT_TRUE(timersComeTo(0));
    }
    // With no view left, these are still answered "true" and send nothing, even when they ask for
    // a refresh.
    for (const char* message : {"CloseSignInView", "DestroyZeltView", "DialogShown", "DialogHidden"})
        EXPECT_EQ(send(message, "<needRefresh>true</needRefresh>"), "true");
    EXPECT_THAT(told(), IsEmpty());
}

// Either reply means that there is no view. Waiting is then reported with an empty id, and closing
// sends neither a hide nor a destroy, as there is no id to send.
TEST_F(SignInWorkflow, AViewThatTheEngineDidNotMakeIsNeverNamed) {
    for (const char* reply : {"Failure", ""}) {
        SCOPED_TRACE(reply);
        host.reply("CreateView", reply);
        start();
        EXPECT_EQ(told(), spinner() + createView(kLoginPage) + waiting(""));
        // The load timer runs all the same, so closing still has to end it.
        EXPECT_TRUE(timersComeTo(1));
        // Whatever reports through its callback is no view of the module's.
        pageLoads(kLoginPage);
        pageFails();
        send("CloseSignInView");
        EXPECT_THAT(told(), IsEmpty());
        EXPECT_TRUE(timersComeTo(0));
    }
}

// Unlike a first CreateView that fails, this one concerns a view that exists. The failure must not
// wipe out its id, or view-1 would stay on the screen with nothing to destroy it.
TEST_F(SignInWorkflow, AViewThatFailsToLoadAnotherPageIsStillHiddenAndDestroyed) {
    reachLoginPage();
    host.reply("CreateView", "Failure");
    pageLoads(socialStart("https%3A%2F%2Fsocial.example%2Fgo"));
    EXPECT_EQ(told(),
              event("QUENTA_SOCIAL_SIGN_IN status=Start") + createView(kPollingPage, "view-1") + waiting("view-1"));
    send("CloseSignInView");
    EXPECT_EQ(told(), hidden("view-1") + destroyed("view-1"));
}

TEST_F(SignInWorkflow, NoTokenOrCodeReachesTheLog) {
    // The secret sits in the query under two names and in the fragment. The ampersands are escaped
    // because the URL is put into XML; the log line checked at the end has them decoded.
    const std::string url = "https://id.example/?state=1&amp;code=SECRET&amp;id_token=SECRET#access_token=SECRET";
    const std::string request = "<ZeltViewXml><ZeltUrl>" + url + "</ZeltUrl><DelegatedUrl>" + url +
                                "</DelegatedUrl><SSOBrowser>opera</SSOBrowser><AccessToken>SECRET</AccessToken>"
                                "</ZeltViewXml>";
    // The same request goes to messages that have little in common, since any of them might log
    // its data. ShowSignInWorkflow comes last, so that the callback taken next belongs to the
    // sign-in's view.
    for (const char* message : {"LoadAnonymousUser", "UnloadAnonymousUser", "UserContextData", "SetProxyCredentials",
                                "CreateZeltView", "ShowSignInWorkflow"})
        send(message, request);
    callback = support::ViewRequest(host).callback();
    // Here the code is escaped inside another parameter, where a search for "code=" alone would
    // miss it.
    pageFails("ERR_FAILED", "https://id.example/?next=%2F%3Fcode%3DSECRET");
    pageLoads(kLoginPage);
    // An address that is refused for its scheme is reported in the log, so its token has to be
    // masked there as well.
    pageLoads(socialStart("app%3A%2F%2Fgo%3Ftoken%3DSECRET"));
    pageLoads(kPollingPage);
    pageLoads(kService + "?code=SECRET");
    for (const char* page : {"?code=SECRET", "#access_token=SECRET"}) {
        start();
        pageLoads(kLoginPage);
        pageLoads(kService + page);
    }

    // One response from the workflow above and two from the loop. With the masked jumpUrl below,
    // this shows that the secrets did pass through, so that their absence from the log means
    // something.
    EXPECT_EQ(responses().size(), 3);
    EXPECT_TRUE(host.log.mentions("jumpUrl: https://id.example/?state=1&code=****&id_token=****#access_token=****"));
    for (const support::LogLine& line : host.log.lines())
        EXPECT_THAT(line.text, testing::Not(testing::HasSubstr("SECRET")));
}

// The values lie just outside the names on either side, so the lookup has to check both ends
// before it reads the table.
TEST(SignInStates, AValueOutsideTheTableHasANameToo) {
    for (const int value : {-1, 13})
        EXPECT_EQ(PavaManager::getStateNameStr(PavaManager::PavaStates{value}), "UNKNOWN_STATE");
    EXPECT_EQ(PavaManager::getErrorStateNameStr(PavaManager::PavaErrorStates{4}), "UNKNOWN_ERROR_STATE");
}

using SignInWithoutAWindow = support::ModuleTest;

// The request is still answered "true" and the cookies are deleted, but without a window to hold
// the view the workflow goes no further. The timer is looked for in the log, by the line that its
// start would write.
TEST_F(SignInWithoutAWindow, NoViewIsCreatedAndNoTimerStarts) {
    initializeModule();
    EXPECT_EQ(send("ShowSignInWorkflow", "<ZeltViewXml><ZeltUrl>https://id.example/</ZeltUrl></ZeltViewXml>"), "true");
    EXPECT_EQ(host.sent("deleteCookies").size(), 1);
    EXPECT_THAT(host.sent("CreateView"), IsEmpty());
    EXPECT_FALSE(host.log.mentions("Zelt load timer start"));
}

}  // namespace
}  // namespace signin
