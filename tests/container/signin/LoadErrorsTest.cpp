// Pages that fail to load, or never report at all.
#include "tests/container/signin/SignInTest.h"
#include "utils/xml/XMLText.h"

namespace signin {
namespace {

using testing::IsEmpty;

Lines errorDialog(const std::string& modal) {
    return toPage("ShowZeltErrorDialog",
                  kDeclaration + "<ErrorDialogData><OnActionMessage>ZeltErrorRetry</OnActionMessage><showModal>" +
                      modal + "</showModal></ErrorDialogData>");
}

class SignInErrors : public SignInTest {
protected:
    // Expects `view-1` to exist with no retry used up, as after start() or DialogHidden. The
    // browser's own error page loads after each failure and must neither send a line nor reset the
    // count; otherwise the sixth failure would bring another reload instead of the notice.
    void expectFiveRetriesAndThenTheNotice() {
        host.take();
        for (int retry = 1; retry <= 5; ++retry) {
            pageFails();
            pageLoads("chrome-error://chromewebdata/");
            EXPECT_EQ(told(), reloaded("view-1")) << "retry " << retry;
        }
        pageFails();
        EXPECT_EQ(told(), noNetwork("view-1"));
    }
};

TEST_F(SignInErrors, EachWorkflowRetriesFiveTimesBeforeTheNoNetworkNotice) {
    start();
    pageFails();
    pageFails();
    // Two retries are spent by now. If the new workflow inherited them, only three reloads would
    // be left and the loop would fail at retry 4.
    start();
    expectFiveRetriesAndThenTheNotice();
    EXPECT_TRUE(timersComeTo(0));

    pageFails();
    pageLoads(kLoginPage);
    EXPECT_THAT(told(), IsEmpty());
    EXPECT_EQ(host.log.count(40, "PavaManager",
                             "Zelt already in error state => ZELT_NETWORK_ERROR_STATE. Ignoring this error..."),
              1);
    // Nine failures so far: 2 before the second start, 6 in the helper and 1 during the notice.
    // The ignored one is logged too.
    EXPECT_EQ(
        host.log.count(50, "PavaManager", "CEF_ERROR: code: -102, message: ERR_CONNECTION_REFUSED, url: " + kLoginPage),
        9);

    // Hiding the notice reloads the page and gives the next round its full five retries.
    send("DialogHidden");
    EXPECT_EQ(told(), reloaded("view-1"));
    expectFiveRetriesAndThenTheNotice();
}

// The engine reports a load that a new page replaced as aborted, after the new one has begun.
TEST_F(SignInErrors, TheAbortOfALoadThatANewPageReplacedIsNoError) {
    const std::string aborted =
        FenwoUtils::xmlRecord("error", {{"errorCode", "-3"}, {"errorMsg", "ERR_ABORTED"}, {"url", kLoginPage}});
    // Each replaces as many loads as it says.
    const std::pair<int, std::function<void()>> restarts[] = {
        {1, [&] { start(); }},
        {1,
         [&] {
             send("DialogShown");
             send("DialogHidden", "<needRefresh>true</needRefresh>");
         }},
        {2,
         [&] {
             // With the start() at the top of the loop this makes three loads. Only the last is
             // still wanted, so two aborts are due.
             start();
             start();
         }},
    };
    // A load that nothing replaced has failed, whatever the code.
    start();
    host.take();
    callback("CEF_ERROR", aborted.c_str());
    EXPECT_EQ(told(), reloaded("view-1"));
    send("CloseSignInView");

    for (const auto& [replaced, restart] : restarts) {
        start();
        restart();
        // Drops what the starts and reloads sent, so that told() shows only what the aborts cause.
        host.take();
        for (int load = 0; load < replaced; ++load)
            EXPECT_EQ(callback("CEF_ERROR", aborted.c_str()), 0);
        EXPECT_THAT(told(), IsEmpty()) << replaced;
        EXPECT_TRUE(timersComeTo(1)) << "the new page is still awaited";
        pageLoads(kLoginPage);
        EXPECT_EQ(state(), "WAITING_USER_SIGN_IN_RESPONSE");
        send("CloseSignInView");
    }
}

TEST_F(SignInErrors, AProxyErrorAsksForCredentialsAndWaitsForTheDialog) {
    reachLoginPage();
    for (const char* message : {"ERR_TUNNEL_CONNECTION_FAILED", "ERR_AUTH_PROXY_REQUIRED"}) {
        SCOPED_TRACE(message);
        // The message alone selects the dialog: the code is -102 here as for a refused connection,
        // which leads to a reload.
        pageFails(message);
        EXPECT_EQ(told(), toPage("ShowProxyDialog", "ProxyDataBroadcast") + hidden("view-1"));
        pageFails();
        pageLoads(kLoginPage);
        EXPECT_THAT(told(), IsEmpty());

        send("DialogHidden");
        EXPECT_EQ(told(), reloaded("view-1"));
    }
}

TEST_F(SignInErrors, AnyOtherErrorLoadsTheSignInPageAgain) {
    // Near misses of the proxy error: a net:: prefix, the name in errorCode instead of errorMsg,
    // XML cut off, printf directives in text that is no XML, and a null pointer. Each must bring a
    // plain reload, not the proxy dialog.
    for (const char* error : {
             "<error><errorMsg>net::ERR_TUNNEL_CONNECTION_FAILED</errorMsg></error>",
             "<error><errorCode>ERR_TUNNEL_CONNECTION_FAILED</errorCode></error>",
             "<error><errorMsg>ERR_TUNNEL_CONNECTION_FAILED</errorMsg><url>",
             "%s%n <<",
             static_cast<const char*>(nullptr),
         }) {
        SCOPED_TRACE(error);
        reachLoginPage();
        EXPECT_EQ(callback("CEF_ERROR", error), 0);
        EXPECT_EQ(told(), reloaded("view-1"));
    }
}

TEST_F(SignInErrors, AnInvalidRequestShowsTheRetryDialogUntilTheNextPage) {
    start();
    host.take();
    // The query decides, not the host: the same parameter on the login page below brings the
    // dialog too.
    pageLoads(kService + "?error=invalid_request");
    EXPECT_EQ(told(), errorDialog("true"));
    pageFails();
    EXPECT_THAT(told(), IsEmpty());

    pageLoads(kLoginPage);
    EXPECT_EQ(told(), shown("view-1") + event("QUENTA_SIGN_IN_LOADED Delegated_Sign_In=False"));
    pageLoads(kLoginPage + "?error=invalid_request");
    EXPECT_EQ(told(), errorDialog("true"));
}

TEST_F(SignInErrors, ARequestedErrorDialogIsModalOnlyDuringSignIn) {
    // The match is exact and case-sensitive, so `SignIn` gives a dialog that is not modal, as does
    // an empty state. No workflow is started here; the request's own visibilityState is what
    // counts.
    for (const auto& [visibility, modal] : {std::pair{"signin", "true"}, {"SignIn", "false"}, {"", "false"}}) {
        EXPECT_EQ(send("ShowZeltErrorDialog",
                       std::string("<AlertData><visibilityState>") + visibility + "</visibilityState></AlertData>"),
                  "true");
        EXPECT_EQ(told(), errorDialog(modal));
    }
}

TEST_F(SignInErrors, APageThatIsSilentForNinetySecondsEndsInTheNoNetworkNotice) {
    start();
    // The timer must be waiting before the clock moves, or its 90 seconds would count from a later
    // moment.
    ASSERT_TRUE(timersComeTo(1));
    clock.advance(std::chrono::seconds(89));
    EXPECT_EQ(clock.waitsOf(kLoadTimeout), 1);
    host.take();

    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(support::eventually([&] { return !host.sent("ShowNoNetworkScrim").empty(); }));
    EXPECT_EQ(told(), noNetwork("view-1"));
    EXPECT_EQ(host.log.count(30, "PavaManager", "changeErrorState: state: ZELT_NETWORK_ERROR_STATE"), 1);

    // The notice's button starts again, and that has a timer of its own.
    send("ShowSignInWorkflow");
    ASSERT_TRUE(clock.elapse(kLoadTimeout));
    ASSERT_TRUE(support::eventually([&] { return !host.sent("ShowNoNetworkScrim").empty(); }));
    EXPECT_EQ(told(), reloaded("view-1") + noNetwork("view-1"));
}

TEST_F(SignInErrors, TheTimerRunsFromEachCreationToTheNextPageEvent) {
    start();
    ASSERT_TRUE(timersComeTo(1));
    clock.advance(std::chrono::seconds(60));
    start();
    // 60 + 60 = 120 seconds is past the first timer's 90 but leaves the second, started at 60,
    // with 30 to go. A timer left over from the first start would have brought the notice.
    clock.advance(std::chrono::seconds(60));
    callback("OnBeforeBrowse", kLoginPage.c_str());
    ASSERT_TRUE(timersComeTo(1));

    pageLoads("about:blank");
    EXPECT_TRUE(timersComeTo(0));
    clock.advance(kLoadTimeout);
    finalizeModule();
    EXPECT_THAT(host.sent("ShowNoNetworkScrim"), IsEmpty());
}

}  // namespace
}  // namespace signin
