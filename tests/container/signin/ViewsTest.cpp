// A view's events reach only the view and the module that made it, and a view that is gone starts nothing.
#include "container/ApplicationContext.h"
#include "container/UIEngine.h"
#include "tests/container/signin/SignInTest.h"
#include "tests/support/Transcript.h"
#include "tests/support/ViewRequest.h"
#include "tests/support/Widgets.h"
#include "utils/xml/XMLText.h"

namespace signin {
namespace {

using support::ViewRequest;
using testing::IsEmpty;

// What the engine reports for a load that was broken off. The tests send it late, to a view that
// has already ended.
const std::string kAborted =
    FenwoUtils::xmlRecord("error", {{"errorCode", "-3"}, {"errorMsg", "ERR_ABORTED"}, {"url", kLoginPage}});

using SignInViews = SignInTest;

// The callbacks are plain function pointers, so one may still be called after its ViewCallback is
// destroyed. The test follows a single pointer through its life: in use, released, handed out
// again to a new owner, and cut off by the end of the module.
TEST_F(SignInViews, AReleasedCallbackIsHandedOutAgainOnlyWhenNoOtherIsFree) {
    const auto context = ApplicationContext::GetInstance();
    // The handler returns its running count, so a result tells both that it ran and how often: 1
    // for the first owner, 2 after the reuse. A result of 0 means that no handler was reached.
    int calls = 0;
    const auto handler = [&](std::uint64_t, const std::string&, const std::string&) { return ++calls; };
    auto first = std::make_unique<engine::ViewCallback>(context, "test view", handler);
    const ViewCallbackFn released = first->function();
    EXPECT_EQ(released("OnLoadEnd", "x"), 1);
    first.reset();
    EXPECT_EQ(released("OnLoadEnd", "x"), 0);

    // Keeping them all alive is what uses up the free functions; if each were dropped at once, its
    // function would be free again. The check for null inside the loop ends the test should they
    // run out before the released one comes back.
    std::vector<std::unique_ptr<engine::ViewCallback>> made;
    do {
        made.push_back(std::make_unique<engine::ViewCallback>(context, "test view", handler));
        ASSERT_NE(made.back()->function(), nullptr);
    } while (made.back()->function() != released);
    // The one that got the released function is counted too, so at least 59 others were handed out
    // ahead of it.
    EXPECT_GE(made.size(), 60);
    // With none left, a ViewCallback can still be constructed, but its function() is null. This
    // also shows that the released function was the last to go.
    EXPECT_EQ(engine::ViewCallback(context, "test view", handler).function(), nullptr) << "every one is taken";
    EXPECT_EQ(released("OnLoadEnd", "x"), 2) << "it belongs to its new view";

    // The callbacks in `made` are still alive here, so the 0 that follows comes from the end of
    // the module and not from their destruction.
    finalizeModule();
    EXPECT_EQ(released("OnLoadEnd", "x"), 0);
    EXPECT_EQ(calls, 2);
}

TEST_F(SignInViews, TheViewsOfAnEndedModuleReachNothingOfTheNext) {
    start();
    // Kept as a copy, to be called after the module that made the view has ended.
    const ViewCallbackFn signIn = callback;
    ASSERT_EQ(send("LoadModalBrowserView",
                   "<r><url>https://tour.example/</url><showOnLoadComplete>true</"
                   "showOnLoadComplete><baseMarkerUrl>app://</baseMarkerUrl></r>"),
              "true");
    const ViewCallbackFn modal = ViewRequest(host).callback();
    host.take();
    finalizeModule();
    EXPECT_THAT(support::afterTheSave(host), IsEmpty());

    // The next module's page has not loaded yet: its loader shows.
    initializeModule();
    // This brings the next module to a state that a stray event could disturb: its loader is up,
    // and the checks at the end want it still there.
    send("StartCreateWindowWorkflow", support::startWorkflowData());
    send("StartWorkflow", support::startWorkflowData());
    settle();
    ASSERT_TRUE(support::isShown("loaderImageView"));
    // The next module gets a modal view of its own, so that the old view's events have a
    // counterpart they could wrongly reach.
    send("LoadModalBrowserView", "<r><url>https://tour.example/</url></r>");
    host.take();

    const std::pair<ViewCallbackFn, std::pair<const char*, std::string>> events[] = {
        {signIn, {"OnLoadEnd", kLoginPage}},
        {signIn, {"CEF_ERROR", kAborted}},
        {signIn, {"OnLoadEnd", kService + "?code=abc"}},
        {modal, {"OnLoadEnd", "https://tour.example/"}},
        {modal, {"OnBeforeBrowse", "app://done"}},
        {modal, {"CEF_ERROR", kAborted}},
    };
    for (const auto& [view, event] : events) {
        SCOPED_TRACE(event.first + (" " + event.second));
        EXPECT_EQ(view(event.first, event.second.c_str()), 0);
        settle();
        EXPECT_THAT(told(), IsEmpty());
    }
    EXPECT_TRUE(support::isShown("loaderImageView"));
    EXPECT_FALSE(support::isShown("cefContainerView"));
}

// The rows are delegated sign-ins, so that a late login page would have visible effects if it were
// still heeded: a browser opened, the window minimized or a timer started.
TEST_F(SignInViews, AViewThatIsGoneStartsNothing) {
    // How each workflow ends, and whether it had opened the browser by then.
    const struct {
        const char* end;
        std::function<void()> action;
        bool openedTheBrowser;
    } ends[] = {
        {"closed while it loads", [&] { send("CloseSignInView"); }, false},
        {"closed once shown",
         [&] {
             pageLoads(kLoginPage);
             send("CloseSignInView");
         },
         true},
        {"signed in",
         [&] {
             pageLoads(kLoginPage);
             pageLoads(kService + "?code=abc");
         },
         true},
    };
    // The sandbox keeps its calls from row to row, so the expected number adds up: 0 after the
    // first row, 1 after the second, 2 after the third. The check after the loop wants 2 again,
    // which shows that the late events opened no browser.
    std::size_t browsersOpened = 0;
    for (const auto& [end, action, openedTheBrowser] : ends) {
        SCOPED_TRACE(end);
        start(kDelegated);
        action();
        browsersOpened += openedTheBrowser ? 1 : 0;
        // The browser's call may turn up late. Waiting for it here keeps it from being taken for
        // an effect of the events below.
        ASSERT_TRUE(support::eventually([&] { return sandbox.callsOf("xdg-open").size() == browsersOpened; }));
        host.take();
        settle();
        // The ends need not leave the window in the same state, so the late events are held to
        // whatever this one left.
        const bool minimized = mainWindow()->isMinimized();

        // `callback` is still that of the view that has just ended. It is called directly here, to
        // see its answer as well.
        EXPECT_EQ(callback("CEF_ERROR", kAborted.c_str()), 0);
        pageLoads(kLoginPage);
        pageLoads(kService + "?code=abc");
        settle();
        EXPECT_THAT(told(), IsEmpty());
        EXPECT_THAT(responses(), IsEmpty());
        EXPECT_EQ(mainWindow()->isMinimized(), minimized);
        EXPECT_TRUE(timersComeTo(0));
        send("CloseSignInView");
        host.take();
    }
    EXPECT_EQ(sandbox.callsOf("xdg-open").size(), browsersOpened);
}

// The dialog opens while the page is still loading. The load then counts in full, with its event
// and its change of state, but the view is shown only when DialogHidden arrives.
TEST_F(SignInViews, ADialogOfThePageStaysUncoveredUntilItIsAnswered) {
    int views = 0;
    // The first character of the options decides the expected flag: the empty string gives False,
    // kDelegated gives True. The view's number goes up with each start().
    for (const char* options : {"", kDelegated.c_str()}) {
        SCOPED_TRACE(options);
        const std::string view = "view-" + std::to_string(++views);
        start(options);
        send("DialogShown");
        host.take();
        pageLoads(kLoginPage);
        const Lines loaded =
            event(std::string("QUENTA_SIGN_IN_LOADED Delegated_Sign_In=") + (*options ? "True" : "False"));
        EXPECT_EQ(told(), loaded);
        EXPECT_EQ(state(), "WAITING_USER_SIGN_IN_RESPONSE");

        send("DialogHidden");
        EXPECT_EQ(told(), shown(view));
        send("CloseSignInView");
        host.take();
    }
}

// Delegated, because a login page that loads would otherwise open the browser and minimize the
// window.
TEST_F(SignInViews, OnceTheApplicationQuitsAPageThatLoadsStartsNothing) {
    start(kDelegated);
    EXPECT_EQ(send("QuitUI"), "true");
    host.take();
    pageLoads(kLoginPage);
    pageFails("ERR_ABORTED");
    settle();
    EXPECT_THAT(told(), IsEmpty());
    EXPECT_THAT(sandbox.callsOf("xdg-open"), IsEmpty());
    EXPECT_TRUE(hasTerminated());
}

// The page that opened the dialog is gone and can no longer send DialogHidden, so its cleanup has
// to bring the view back. The second cleanup shows that the dialog was forgotten with the first:
// nothing is shown or hidden again.
TEST_F(SignInViews, APageMadeAnewAnswersNoDialogOfTheOldOne) {
    start();
    send("DialogShown");
    pageLoads(kLoginPage);
    host.take();
    send("JSCleanupComplete");
    EXPECT_THAT(told(), testing::IsSupersetOf(shown("view-1")));

    // Without a dialog open, the view stays as it is.
    send("JSCleanupComplete");
    EXPECT_THAT(host.sent("PavaShown"), IsEmpty());
    EXPECT_THAT(host.sent("HideView"), IsEmpty());
}

TEST_F(SignInViews, APageMadeAnewHearsOfTheViewThatLiesOverIt) {
    // Plays the loss of the page and the loading of a new one, and returns how often the new page
    // is told that the view is shown. The take() in the middle drops what was sent before the new
    // page began to load.
    const auto remade = [&] {
        send("RecreateView", "<reason>renderProcessTerminated</reason>");
        send("JSCleanupComplete");
        host.take();
        send("HostLoadComplete", "<isRecreatedView>true</isRecreatedView>");
        send("JSLoadComplete");
        return host.sent("PavaShown").size();
    };
    start();
    EXPECT_EQ(remade(), 0) << "the view is still loading";
    pageLoads(kLoginPage);
    EXPECT_EQ(remade(), 1);
    send("CloseSignInView");
    EXPECT_EQ(remade(), 0);

    // A sign-in that began before there was a page, which then lay over the view.
    finalizeModule();
    initializeModule();
    send("StartCreateWindowWorkflow", support::startWorkflowData());
    start();
    pageLoads(kLoginPage);
    // The sign-in view's id, read while its own ShowView is still the latest, to be compared once
    // the page has been made and views are shown again.
    const std::string view = support::valueIn(host.sent("ShowView").back().xmlData, "//guid");
    send("StartWorkflow", support::startWorkflowData());
    send("HostLoadComplete");
    host.take();
    send("JSLoadComplete");
    const std::vector<MessageObject> shows = host.sent("ShowView");
    ASSERT_FALSE(shows.empty());
    // The view shown last lies on top, so the sign-in view has to be shown again after the page's.
    EXPECT_EQ(support::valueIn(shows.back().xmlData, "//guid"), view) << "it lies on top";
    EXPECT_EQ(host.sent("PavaShown").size(), 1);
    EXPECT_EQ(host.sent("ResizeView").size(), 2);
}

}  // namespace
}  // namespace signin
