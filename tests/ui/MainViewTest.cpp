// The page's address, and the loader that stands in for the page.
#include <set>

#include <gmock/gmock.h>

#include "tests/support/ModuleRig.h"
#include "tests/support/Transcript.h"
#include "tests/support/Widgets.h"

using namespace std::chrono_literals;
using namespace support;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Both lengths have to equal waits that the module asks the clock for, since elapse and waitsOf
// pick out waits by their length. With another value a test would stop at elapse, or
// expectLoaderGoneForGood would count waits that nothing makes.
constexpr auto kFrameTime = 33ms;
constexpr auto kLaunchFallback = 30s;

class MainViewTest : public ModuleTest {
protected:
    // Stops short of the load notices, so the loader is still up when this returns. Both requests
    // get the same arguments and start time.
    void openWindow(const Texts& arguments = {}, const std::string& startTime = "1000") {
        initializeModule();
        send("StartCreateWindowWorkflow", startWorkflowData(arguments, startTime));
        send("StartWorkflow", startWorkflowData(arguments, startTime));
    }

    // Reads the latest CreateView, so a test can send a request that loads the page again and then
    // look at the new address. At least one must have been sent, as back() on an empty list is
    // undefined.
    std::string address() const { return valueIn(host.sent("CreateView").back().xmlData, "//hostHTMLPath"); }

    // The slash before the file name matters: without it "2.png" would also match "12.png".
    static bool loaderComesToShow(const std::string& file) {
        return eventually([&] { return imageOf("loaderImageView").ends_with("/HoviLoader/" + file); });
    }

    // The order makes the check final. Once the page is shown and neither a frame nor the fallback
    // is waited for, settle lets work that is already queued run, and then the image must still be
    // hidden and empty. A frame that came late would show up here.
    void expectLoaderGoneForGood() {
        EXPECT_TRUE(eventually([] { return isShown("cefContainerView"); }));
        EXPECT_TRUE(eventually([&] { return clock.waitsOf(kFrameTime) + clock.waitsOf(kLaunchFallback) == 0; }));
        settle();
        EXPECT_FALSE(isShown("loaderImageView"));
        EXPECT_EQ(imageOf("loaderImageView"), "");
    }
};

TEST_F(MainViewTest, TheAddressCarriesTheWorkflowButNoParameterOfItsMaking) {
    // A routePath counts only beside the workflow routeToPath. In the values "&" and "#" are
    // escaped, while "=", "?", "%", spaces and "é" stay, so "a&clientId=b#c" becomes
    // "a%26clientId=b%23c" and cannot add a clientId of its own.
    const std::pair<Texts, std::string> cases[] = {
        {{{"routePath", "/apps/x"}}, ""},
        {{{"workflow", "open"}, {"routePath", "/apps/x"}}, "&workflow=open"},
        {{{"workflow", "routeToPath"}}, "&workflow=routeToPath"},
        {{{"workflow", "routeToPath"}, {"routePath", "/apps/x"}}, "&workflow=routeToPath&routePath=/apps/x"},
        {{{"workflow", "a&clientId=b#c"}}, "&workflow=a%26clientId=b%23c"},
        {{{"workflow", "routeToPath"}, {"routePath", "/é x?a=%41&&#"}},
         "&workflow=routeToPath&routePath=/é x?a=%41%26%26%23"},
    };
    for (const auto& [arguments, ending] : cases) {
        openWindow(arguments);
        EXPECT_THAT(address(), EndsWith("&defaultColorTheme=light" + ending));
        finalizeModule();
    }
}

TEST_F(MainViewTest, TheAddressFollowsPreferencesAndLocalConfiguration) {
    // The configuration, the debug file, the language and the preferences are all in place before
    // the window opens, because the first address is already expected to show them. The "#" in the
    // environment's name arrives as "%23".
    const std::string local = sandbox.write("local.xml", R"(<RanthConfig><config><namespace name="quenta.container">
        <p name="ZELT_ENV">stage#2</p><p name="ZeltClientID">Other</p></namespace></config></RanthConfig>)");
    host.reply("GetLocalConfigXmlPath", "<output>" + local + "</output>");
    sandbox.write("Users/tester/Library/Logs/qem.debug", "");
    sandbox.setEnvironment("LANGUAGE", "de_DE");
    preferences.set({{"defaultTab", "/a b&c"}, {"colorTheme", "darkest"}, {"colorThemeFGState", "true"}});
    openWindow({}, "12&3");
    EXPECT_THAT(address(), HasSubstr("&environment=stage%232&appVersion=1.2.3&platform=macarm64&osLocale=de_DE&"));
    // The default tab is escaped more fully than a routePath: its slash and space are encoded too,
    // so "/a b&c" becomes "%2Fa%20b%26c".
    EXPECT_THAT(address(), EndsWith("&clientId=Other&logLevel=20&isRecreatedView=false&hoviStartTime=12%263"
                                    "&defaultTab=%2Fa%20b%26c&defaultColorTheme=darkest"));

    // The user's choice holds for the rest of the run, as long as the applet says that themes are on.
    send("ChangeTheme", "<data><theme>mirror</theme><fgState>true</fgState></data>");
    // Makes the module send CreateView again, which gives address() a new address to read.
    send("JSCleanupComplete");
    EXPECT_THAT(address(), EndsWith("&defaultColorTheme=mirror"));
    // Without colorThemeFGState the chosen "mirror" no longer counts, and the next address falls
    // back to "light".
    preferences.set({});
    send("JSCleanupComplete");
    EXPECT_THAT(address(), EndsWith("&defaultColorTheme=light"));
}

TEST_F(MainViewTest, ARecreationUsesItsReasonOnceAndEndsWithTheRightNotice) {
    startUp();
    send("RecreateView", "<reason>a&amp;b</reason>");
    // A request without a reason does not wipe out the one given before it. The reason is used up
    // by the next load, so the second cleanup below yields an empty parameter.
    send("RecreateView", "<data/>");
    send("JSCleanupComplete");
    EXPECT_THAT(address(), HasSubstr("&recreateViewReason=a%26b&"));
    send("JSCleanupComplete");
    EXPECT_THAT(address(), HasSubstr("&recreateViewReason=&"));

    // After a recreation the notice has to be well formed with isRecreatedView as its root. Empty
    // data, the element inside another one and an unclosed element all leave the page hidden.
    for (const char* data : {"", "<data><isRecreatedView>true</isRecreatedView></data>", "<isRecreatedView>true"}) {
        send("HostLoadComplete", data);
        settle();
        EXPECT_FALSE(isShown("cefContainerView")) << data;
    }
    send("HostLoadComplete", "<isRecreatedView>true</isRecreatedView>");
    expectLoaderGoneForGood();
}

TEST_F(MainViewTest, TheLoaderLoopsThroughItsFramesUntilThePageHasLoaded) {
    const auto now = [] { return std::chrono::system_clock::now().time_since_epoch() / 1ms; };
    // Five seconds in the past, so that the reported duration has a lower bound that does not
    // depend on how fast the test runs.
    const auto startTime = now() - 5000;
    openWindow({}, std::to_string(startTime));
    // There are 149 frames. Tick 1 waits for 2.png, tick 148 for 149.png, tick 149 for 1.png and
    // tick 150 for 2.png again, which proves the wrap. Each frame must be seen before the clock
    // moves on, or a step could be missed.
    for (int tick = 1; tick <= 150; ++tick) {
        ASSERT_TRUE(loaderComesToShow(std::to_string(tick % 149 + 1) + ".png")) << tick;
        ASSERT_TRUE(clock.elapse(kFrameTime));
    }
    EXPECT_TRUE(isShown("loaderImageView"));

    send("JSLoadComplete");
    expectLoaderGoneForGood();
    // The duration is the last message sent. The upper bound is taken after it was measured, so it
    // cannot be too small.
    const auto duration = std::stoll(valueIn(host.sent().back().xmlData, "//eventParam[@name='event.value']"));
    EXPECT_GE(duration, 5000);
    EXPECT_LE(duration, now() - startTime);
}

// A later start loads its page in a new view, which has yet to load whatever the view before it did: a page loaded
// outside any window, after a start that kept the window closed, or the page that the window showed until then.
TEST_F(MainViewTest, ThePageOfALaterStartHasTheLoaderUntilItLoads) {
    for (const bool windowFirst : {false, true}) {
        SCOPED_TRACE(windowFirst ? "a second start in the window" : "a window after a start that kept it closed");
        initializeModule();
        if (windowFirst) {
            send("StartCreateWindowWorkflow", startWorkflowData());
        } else {
            EXPECT_EQ(send("StartCreateWindowWorkflow", startWorkflowData({{"closeWindow", "true"}})), "false");
        }
        send("StartWorkflow", startWorkflowData());
        // The first page loads completely, so that a "loaded" state carried over to the next start
        // would show the new page too early.
        send("HostLoadComplete");
        send("JSLoadComplete");
        settle();
        if (!windowFirst) {
            EXPECT_EQ(send("StartCreateWindowWorkflow", startWorkflowData()), "true");
        }
        send("StartWorkflow", startWorkflowData());
        settle();
        EXPECT_TRUE(isShown("loaderImageView"));
        EXPECT_FALSE(isShown("cefContainerView"));
        // It moves on.
        const std::string frame = imageOf("loaderImageView");
        // The frame is noted before the clock moves, and a different one must follow. A loader
        // that is shown but stands still would fail here.
        EXPECT_THAT(frame, HasSubstr("/HoviLoader/"));
        EXPECT_TRUE(clock.elapse(kFrameTime));
        EXPECT_TRUE(eventually([&] { return imageOf("loaderImageView") != frame; }));

        // Drops the messages of the first page, so that the duration found below can only be the
        // second page's.
        host.take();
        send("HostLoadComplete");
        send("JSLoadComplete");
        expectLoaderGoneForGood();
        EXPECT_THAT(transcript(host), testing::Contains(HasSubstr("animation-view-duration")));
        finalizeModule();
        host.take();
    }
}

TEST_F(MainViewTest, ADenseScreenGetsTheLargerFrames) {
    desktop.reset();
    desktop.emplace(sandbox, QSize(1440, 900), /*pixelRatio=*/2);
    openWindow();
    // The pixel ratio changes the file and not the widget, which keeps its 85 by 82 logical
    // pixels.
    EXPECT_TRUE(loaderComesToShow("2@2x.png"));
    EXPECT_EQ(findWidget("loaderImageView")->size(), QSize(85, 82));
}

TEST_F(MainViewTest, APageThatNeverReportsIsShownAfterThirtySeconds) {
    openWindow();
    settle();
    EXPECT_FALSE(isShown("cefContainerView"));
    // Succeeds only if the fallback is being waited for, so a page without one fails here and not
    // in the checks that follow.
    ASSERT_TRUE(clock.elapse(kLaunchFallback));
    expectLoaderGoneForGood();

    // The loader's time is no longer the page's to report.
    host.take();
    send("JSLoadComplete");
    EXPECT_THAT(transcript(host), IsEmpty());

    // Nor is a reloaded page that never reports kept behind the loader.
    send("RecreateView");
    // The reload brings the loader back and starts a fallback of its own, which the second elapse
    // ends.
    send("JSCleanupComplete");
    settle();
    EXPECT_TRUE(isShown("loaderImageView"));
    ASSERT_TRUE(clock.elapse(kLaunchFallback));
    expectLoaderGoneForGood();
}

TEST_F(MainViewTest, AShowThatWaitsForAPageThatNeverSaysItHasLoadedHappensWhenTheLoaderGoes) {
    // Two ways for the loader to end without HostLoadComplete: the fallback runs out, or
    // JSLoadComplete comes alone. Either must also release a show that was held back.
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"thirty seconds", [this] { ASSERT_TRUE(clock.elapse(kLaunchFallback)); }},
        {"its script only", [] { send("JSLoadComplete"); }},
    };
    for (const auto& [end, endTheLoader] : ends) {
        SCOPED_TRACE(end);
        openWindow({{"showwindow", "false"}});
        send("ShowContainerWindow");
        settle();
        ASSERT_FALSE(findWidget("mainWindow")->isVisible());
        endTheLoader();
        EXPECT_TRUE(eventually([] { return findWidget("mainWindow")->isVisible(); }));
        expectLoaderGoneForGood();

        // And the window no longer waits for the page.
        send("HideUI");
        send("ShowContainerWindow");
        settle();
        EXPECT_TRUE(findWidget("mainWindow")->isVisible());
        EXPECT_EQ(send("IsHoviVisible"), "true");
        finalizeModule();
    }
}

}  // namespace

namespace {

using MainViewRequests = ModuleTest;

// The views that the engine holds for the module: those that it made, less those that it was told to destroy.
std::set<std::string> liveViews(const RecordingHost& host) {
    // Replays the requests in the order they were sent. A CreateView without parentViewPtr loads
    // an existing view anew, so it does not count as another one.
    std::set<std::string> live;
    for (const MessageObject& request : host.sent()) {
        const std::string guid = valueIn(request.xmlData, "/xmldata/guid");
        if (request.message == "CreateView" && !valueIn(request.xmlData, "/xmldata/parentViewPtr").empty())
            live.insert(guid);
        else if (request.message == "DestroyView")
            live.erase(guid);
    }
    return live;
}

TEST_F(MainViewRequests, EachStartEndsTheViewOfTheStartBeforeAndNoneOutlivesTheModule) {
    for (const bool windowLater : {false, true}) {
        initializeModule();
        EXPECT_EQ(send("StartCreateWindowWorkflow", startWorkflowData({{"closeWindow", "true"}})), "false");
        std::vector<std::string> views;
        for (int start = 0; start < 3; ++start) {
            send("StartWorkflow", startWorkflowData());
            views.push_back(valueIn(host.sent("CreateView").back().xmlData, "/xmldata/guid"));
            // Comparing the whole set shows both that the new view exists and that the one before
            // it was destroyed.
            EXPECT_EQ(liveViews(host), std::set{views.back()});
        }
        // A window built now does not take in the view that was made without it.
        if (windowLater) {
            EXPECT_EQ(send("StartCreateWindowWorkflow", startWorkflowData()), "true");
        }
        finalizeModule();
        EXPECT_THAT(liveViews(host), IsEmpty()) << windowLater;
        host.take();
    }

    // The view in the window goes with the window, as before.
    startUp();
    finalizeModule();
    // The loop ended with take(), so this sees the messages of the last run alone.
    EXPECT_THAT(host.sent("DestroyView"), IsEmpty());
}

TEST_F(MainViewRequests, TheMainViewGoesByTheNameThatTheEngineGivesIt) {
    // The engine's reply differs from any name the module could have chosen, so its use in later
    // messages shows that the reply was taken over.
    host.respond("CreateView", [](const MessageObject&) { return "engine-main"; });
    initializeModule();
    send("StartCreateWindowWorkflow", startWorkflowData());
    send("StartWorkflow", startWorkflowData());
    EXPECT_EQ(valueIn(host.sent("ShowView").at(0).xmlData, "//guid"), "engine-main");
    host.take();
    send("InvalidateUserProfile");
    const std::vector<MessageObject> sent = host.sent("InvalidateUserProfile");
    // Stops the test before sent[0] is read from an empty list.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].targetInstanceID, "engine-main");

    // A view loaded anew keeps its name, whatever the engine replies.
    send("JSCleanupComplete");
    // The stub still answers "engine-main" here. What counts is that the request itself carries
    // the name, and no parentViewPtr, so the same view is loaded again.
    EXPECT_EQ(valueIn(host.sent("CreateView").back().xmlData, "/xmldata/guid"), "engine-main");
    EXPECT_THAT(host.sent("CreateView").back().xmlData, testing::Not(HasSubstr("parentViewPtr")));
}

}  // namespace
