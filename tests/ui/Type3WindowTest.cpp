// The sign-in that runs in a window of its own.
#include <QPointer>

#include "container/signin/PavaManager.h"
#include "tests/container/signin/SignInTest.h"
#include "tests/support/ViewRequest.h"
#include "tests/support/Widgets.h"
#include "utils/xml/XMLText.h"

namespace signin {
namespace {

using support::eventually;
using support::ViewRequest;
using testing::IsEmpty;

Lines type3Dismissed() {
    return toEngine("HideView", "GUID") + toEngine("DestroyView", "GUID");
}

class Type3Window : public SignInTest {
protected:
    // The page of the view that `view` calls back for fails to load, as the main view's does in pageFails().
    void failPageOf(ViewCallbackFn& view) {
        std::swap(callback, view);
        pageFails();
        std::swap(callback, view);
    }
};

TEST_F(Type3Window, TakesTheMainWindowsPlaceUntilTheOutcome) {
    reachLoginPage();
    pageLoads(kType3Page);
    const ViewRequest request(host);
    EXPECT_EQ(told(), createType3View(kCompanyPage) + waiting("view-1"));
    EXPECT_EQ(request.message.sourceInstanceID, "1");
    EXPECT_NE(request.callback(), callback) << "each view has a callback of its own";
    callback = request.callback();
    ASSERT_EQ(request.parent()->window(), type3Window());
    EXPECT_EQ(type3Window()->windowTitle(), "Sign in to Hovi");
    EXPECT_EQ(type3Window()->geometry(), QRect(80, 90, 1280, 720));
    EXPECT_EQ(type3Window()->minimumSize(), QSize(1024, 640));
    EXPECT_FALSE(type3Window()->isVisible());
    EXPECT_TRUE(timersComeTo(0));

    pageLoads(kCompanyPage);
    EXPECT_EQ(support::valueIn(host.sent("ShowView").at(0).xmlData, "//guid"), request.field("guid"));
    EXPECT_EQ(told(), toEngine("ShowView", "GUID"));
    EXPECT_TRUE(type3Window()->isVisible());
    EXPECT_FALSE(mainWindow()->isVisible());

    pageLoads(kService + "?code=abc");
    EXPECT_EQ(told(), type3Dismissed() + waiting("view-1") + event("QUENTA_SIGN_IN_COMPLETE Delegated_Sign_In=False") +
                          responded("view-1", "<DeviceToken>abc</DeviceToken>"));
    EXPECT_EQ(type3Window(), nullptr);
    EXPECT_TRUE(mainWindow()->isVisible());
}

// The engine may name the view itself, as it may the main view.
TEST_F(Type3Window, GoesByTheNameThatTheEngineGivesIt) {
    reachLoginPage();
    host.respond("CreateView", [](const MessageObject& request) {
        return request.sourceInstanceID == "1" ? "engine-type3" : support::valueIn(request.xmlData, "//guid");
    });
    pageLoads(kType3Page);
    pageLoads(kCompanyPage);
    send("HideUI");
    ASSERT_TRUE(eventually([] { return !type3Window(); }));
    std::vector<std::string> type3Requests;
    for (const MessageObject& request : host.sent()) {
        if (request.targetID == "JORV_UIX" && support::valueIn(request.xmlData, "//guid") == "engine-type3")
            type3Requests.push_back(request.message);
    }
    EXPECT_THAT(type3Requests, testing::ElementsAre("ShowView", "HideView", "DestroyView"));
}

TEST_F(Type3Window, LoadsWhateverFollowsTheRedirectParameter) {
    const std::string longPath(200'000, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"type3?redirect_uri=a%3Fb&c=d", "a?b&c=d"},
        {"type3/any-14-chars/a", "a"},
        {"type3?redirect_uri=a%zz%2", "a%zz%2"},
        {"type3?redirect_uri=" + longPath, longPath},
        {"type3?redirect", ""},
        {"type3", ""},
    };
    start();
    for (const auto& [page, url] : cases) {
        host.take();
        pageLoads(kService + page);
        EXPECT_EQ(ViewRequest(host).field("hostHTMLPath"), url);
    }
}

TEST_F(Type3Window, ClosingOrHidingItStartsAgainInTheMainWindow) {
    const std::function<void()> ways[] = {
        [] { EXPECT_FALSE(type3Window()->close()) << "it never closes by itself"; },
        [] { send("HideUI"); },
        [] { send("HideApplicationUIWindow"); },
    };
    for (const auto& way : ways) {
        reachType3Page();
        way();
        ASSERT_TRUE(eventually([] { return !type3Window(); }));
        EXPECT_EQ(told(), type3Dismissed() + waiting("view-1") + reloaded("view-1"));
        settle();
        EXPECT_TRUE(mainWindow()->isVisible());
    }
    EXPECT_FALSE(PavaManager::GetInstance()->handleType3WindowClose());
    EXPECT_THAT(told(), IsEmpty());
}

TEST_F(Type3Window, AHideWhileItsPageLoadsHoldsUntilAShow) {
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { send("HideUI"); }, "ShowContainerWindow"},
        {[] { send("HideApplicationUIWindow"); }, "ShowTab"},
        {[] { support::click("closeButton"); }, "RelaunchWorkflow"},
    };
    for (const auto& [hide, show] : cases) {
        SCOPED_TRACE(show);
        reachLoginPage();
        pageLoads(kType3Page);
        hide();
        settle();
        pageLoads(kCompanyPage);
        settle();
        EXPECT_FALSE(type3Window()->isVisible());
        EXPECT_FALSE(mainWindow()->isVisible());
        EXPECT_TRUE(PavaManager::GetInstance()->isType3WindowVisible()) << "it is the window that a show brings";
        host.take();
        send("HideUI");
        settle();
        EXPECT_FALSE(mainWindow()->isVisible()) << "a second hide starts nothing";
        EXPECT_THAT(host.sent("CreateView"), IsEmpty());

        send(show, support::startWorkflowData());
        settle();
        EXPECT_TRUE(type3Window()->isVisible());
        EXPECT_FALSE(mainWindow()->isVisible());
        send("CloseSignInView");
        host.take();
    }
}

// Nothing that ends the held window's sign-in is a request to show the application.
TEST_F(Type3Window, WhatEndsItWhileItWaitsForAShowLeavesTheApplicationHidden) {
    ViewCallbackFn type3 = nullptr;
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"its page signs in", [&] { type3("OnLoadEnd", (kService + "?code=abc").c_str()); }},
        {"its page fails", [&] { failPageOf(type3); }},
        {"a new sign-in starts", [&] { start(); }},
        {"the sign-in view is closed", [] { send("CloseSignInView"); }},
        {"sign-in completes", [] { send("SignInComplete"); }},
    };
    for (const auto& [end, action] : ends) {
        SCOPED_TRACE(end);
        reachLoginPage();
        pageLoads(kType3Page);
        type3 = ViewRequest(host).callback();
        send("HideUI");
        settle();
        type3("OnLoadEnd", kCompanyPage.c_str());
        settle();
        ASSERT_FALSE(type3Window()->isVisible());
        action();
        settle();
        EXPECT_EQ(type3Window(), nullptr);
        EXPECT_FALSE(mainWindow()->isVisible());
        EXPECT_EQ(send("IsHoviVisible"), "false");
        send("CloseSignInView");
        send("ShowContainerWindow");
        settle();
        EXPECT_TRUE(mainWindow()->isVisible());
        host.take();
    }
}

TEST_F(Type3Window, QuittingClosesItAndStartsNothing) {
    reachType3Page();
    ASSERT_TRUE(type3Window()->isVisible());
    EXPECT_EQ(send("QuitUI"), "true");
    EXPECT_TRUE(hasTerminated());
    EXPECT_TRUE(eventually([] { return !type3Window(); }));
    settle();
    EXPECT_FALSE(mainWindow()->isVisible());
    EXPECT_THAT(host.sent("CreateView"), IsEmpty());
    EXPECT_THAT(host.sent("ShowView"), IsEmpty());
    EXPECT_FALSE(PavaManager::GetInstance()->isType3WindowVisible());
}

TEST_F(Type3Window, ClosingTheSignInViewEndsTheWindowsWorkflowToo) {
    for (const char* message : {"CloseSignInView", "SignInComplete"}) {
        SCOPED_TRACE(message);
        reachLoginPage();
        pageLoads(kType3Page);
        const ViewCallbackFn type3 = ViewRequest(host).callback();
        type3("OnLoadEnd", kCompanyPage.c_str());
        ASSERT_TRUE(type3Window()->isVisible());
        send(message);
        ASSERT_TRUE(eventually([] { return !type3Window(); }));
        settle();
        EXPECT_TRUE(mainWindow()->isVisible());
        EXPECT_FALSE(PavaManager::GetInstance()->isType3WindowVisible());
        host.take();

        type3("OnLoadEnd", (kService + "?code=abc").c_str());
        EXPECT_THAT(told(), IsEmpty());
    }
}

TEST_F(Type3Window, ReportsItsMenuItemsWhenMinimisedAndIsTheWindowThatComesBack) {
    const auto itemsBecome = [&](const std::string& enabled) {
        ASSERT_TRUE(eventually([&] { return !host.sent("OnUpdateAppMenu").empty(); }));
        const auto item = [&](const std::string& id) {
            return "<menuItems><id>" + id + "</id><isEnabled>" + enabled + "</isEnabled></menuItems>";
        };
        EXPECT_EQ(host.sent("OnUpdateAppMenu")[0].xmlData,
                  kDeclaration + "<data>" + item("kMinimize") + item("kZoom") + "</data>");
        host.take();
    };
    reachType3Page();
    type3Window()->showMinimized();
    itemsBecome("false");

    send("ShowContainerWindow");
    itemsBecome("true");
    EXPECT_FALSE(type3Window()->isMinimized());
    EXPECT_FALSE(mainWindow()->isVisible());
}

TEST_F(Type3Window, ItsMenuItemsComeBackWhenItClosesMinimised) {
    const std::function<void()> ways[] = {
        [] { send("HideUI"); },
        [this] { pageLoads(kService + "?code=abc"); },
        [this] { pageLoads(kType3Page); },
        [this] { pageFails(); },
        [this] { start(); },
    };
    for (const auto& way : ways) {
        reachType3Page();
        type3Window()->showMinimized();
        ASSERT_TRUE(eventually([&] { return !host.sent("OnUpdateAppMenu").empty(); }));
        host.take();
        way();
        settle();
        const auto updates = host.sent("OnUpdateAppMenu");
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0].xmlData, kDeclaration +
                                          "<data><menuItems><id>kMinimize</id><isEnabled>true</isEnabled></menuItems>"
                                          "<menuItems><id>kZoom</id><isEnabled>true</isEnabled></menuItems></data>");
        host.take();
    }
}

TEST_F(Type3Window, ItsMenuItemsFollowItWhileTheMainWindowIsMinimised) {
    const auto items = [](const std::vector<std::string>& ids, const std::string& enabled) {
        std::string data = kDeclaration + "<data>";
        for (const std::string& id : ids)
            data += "<menuItems><id>" + id + "</id><isEnabled>" + enabled + "</isEnabled></menuItems>";
        return data + "</data>";
    };
    reachLoginPage();
    mainWindow()->showMinimized();
    ASSERT_TRUE(eventually([&] { return !host.sent("OnUpdateAppMenu").empty(); }));
    host.take();
    pageLoads(kType3Page);
    pageLoads(kCompanyPage);
    settle();
    ASSERT_TRUE(type3Window()->isVisible());
    auto updates = host.sent("OnUpdateAppMenu");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].xmlData, items({"kMinimize", "kZoom"}, "true"));

    // Closed while the main window stays minimised and hidden, as on the way out.
    host.take();
    PavaManager::GetInstance()->hideType3SignInScreen();
    ASSERT_TRUE(eventually([] { return !type3Window(); }));
    settle();
    updates = host.sent("OnUpdateAppMenu");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].xmlData, items({"kMinimize", "kZoom"}, "false"));
}

TEST_F(Type3Window, ASecondOneLeavesNothingOfTheFirst) {
    reachLoginPage();
    pageLoads(kType3Page);
    const std::string firstView = ViewRequest(host).field("guid");
    pageLoads(kCompanyPage);
    const QPointer<QWidget> firstWindow = type3Window();
    host.take();

    pageLoads(kType3Page);
    EXPECT_TRUE(firstWindow.isNull());
    EXPECT_EQ(support::valueIn(host.sent("DestroyView").at(0).xmlData, "//guid"), firstView);
    EXPECT_EQ(ViewRequest(host).parent()->window(), type3Window());
    EXPECT_EQ(told(), toEngine("DestroyView", "GUID") + createType3View(kCompanyPage) + waiting("view-1"));
    EXPECT_TRUE(mainWindow()->isVisible()) << "the new page may never load";

    pageLoads(kCompanyPage);
    EXPECT_TRUE(type3Window()->isVisible());
    EXPECT_FALSE(mainWindow()->isVisible());
}

TEST_F(Type3Window, OnlyAReplyOfFailureMeansThatThereIsNoView) {
    start();
    for (const std::string reply : {"Failure", ""}) {
        host.reply("CreateView", reply);
        pageLoads(kType3Page);
        host.take();
        PavaManager::GetInstance()->showType3SignInScreen();
        EXPECT_EQ(told(), toEngine("ShowView", reply.empty() ? "GUID" : ""));
    }
}

TEST_F(Type3Window, ALoadErrorFallsBackToTheEmbeddedPageWithoutCountingARetry) {
    reachLoginPage();
    for (int round = 0; round < 6; ++round) {
        pageLoads(kType3Page);
        if (round % 2 == 1)
            pageLoads(kCompanyPage);
        host.take();
        pageFails("ERR_AUTH_PROXY_REQUIRED");
        EXPECT_EQ(told(), type3Dismissed() + reloaded("view-1")) << round;
    }
    EXPECT_EQ(host.log.count(40, "PavaManager", "Type3 login page load error"), 3);
    EXPECT_EQ(host.log.count(40, "PavaManager", "Type3 login page wait error"), 3);
    pageFails();
    EXPECT_EQ(told(), reloaded("view-1"));
    pageLoads(kLoginPage);
    EXPECT_EQ(type3Window(), nullptr);
    EXPECT_TRUE(mainWindow()->isVisible());
}

// Once the workflow has gone back to the main window, the type3 window's page can neither keep the user from it nor
// end the sign-in that runs there.
TEST_F(Type3Window, GoesWhenTheWorkflowStartsAgainInTheMainWindow) {
    ViewCallbackFn type3 = nullptr;
    const struct {
        const char* way;
        std::function<void()> action;
    } ways[] = {
        {"its page fails", [&] { failPageOf(type3); }},
        {"a new workflow starts", [&] { start(); }},
        {"a single page is asked for",
         [&] {
             send("CreateZeltView", "<ZeltViewXml>" + FenwoUtils::xmlElement("ZeltUrl", kLoginPage) + "</ZeltViewXml>");
         }},
    };
    for (const auto& [way, action] : ways) {
        SCOPED_TRACE(way);
        reachLoginPage();
        pageLoads(kType3Page);
        type3 = ViewRequest(host).callback();
        type3("OnLoadEnd", kCompanyPage.c_str());
        ASSERT_TRUE(type3Window()->isVisible());
        action();
        ASSERT_TRUE(eventually([] { return !type3Window(); }));
        settle();
        EXPECT_TRUE(mainWindow()->isVisible());
        pageLoads(kLoginPage);
        host.take();

        type3("OnLoadEnd", (kService + "?code=abc").c_str());
        EXPECT_THAT(told(), IsEmpty());
        EXPECT_EQ(state(), "WAITING_USER_SIGN_IN_RESPONSE");
        send("CloseSignInView");
        host.take();
    }
}

TEST_F(Type3Window, GivesWayToASignInInTheBrowser) {
    reachType3Page();
    start(kDelegated);
    host.take();
    pageLoads(kLoginPage);
    EXPECT_EQ(told(), type3Dismissed() + shown("view-1") + event("QUENTA_SIGN_IN_LOADED Delegated_Sign_In=True"));
    EXPECT_EQ(type3Window(), nullptr);
}

class Type3WindowSize : public SignInTest {
    void SetUp() override {
        desktop.emplace(sandbox, QSize(1100, 700));
        SignInTest::SetUp();
    }
};

TEST_F(Type3WindowSize, IsAtMostTheScreens) {
    start();
    pageLoads(kType3Page);
    EXPECT_EQ(type3Window()->geometry(), QRect(0, 0, 1100, 700));
}

}  // namespace
}  // namespace signin
