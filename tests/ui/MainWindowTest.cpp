// The main window's size, place, theme and visibility, and what its buttons do.
#include <gmock/gmock.h>

#include <QNativeGestureEvent>

#include "tests/support/ModuleRig.h"
#include "tests/support/Transcript.h"
#include "tests/support/Widgets.h"

using namespace support;
using namespace support::line;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr char kDomain[] = "example.lumivo.hovi.container";

class MainWindowTest : public ModuleTest {
protected:
    // Dereferences what findWidget returns, so it may be called only once a
    // StartCreateWindowWorkflow has built the window.
    static QWidget& window() { return *findWidget("mainWindow"); }

    // Measured from the bottom left corner of the 1440 by 900 screen, as "dims" is.
    static QRect frame() {
        // Qt measures y downwards from the top. A 1200 by 700 window whose top is at 160 has its
        // lower edge at 900 - 160 - 700 = 40, which is the y that "dims" would give.
        const QRect geometry = window().geometry();
        return {{geometry.x(), 900 - geometry.y() - geometry.height()}, geometry.size()};
    }

    // Lightness runs from 0 to 255, so this splits the range in the middle.
    static bool isDark() { return window().palette().color(QPalette::Window).lightness() < 128; }

    // Throws away what was sent before the action, and settles so that messages from queued work
    // are included. What the caller still needs from the host has to be read first.
    Lines sentAfter(const std::function<void()>& action) {
        host.take();
        action();
        settle();
        return transcript(host);
    }

    // Ends the module's run as well, so a test has to start it up again before it uses window()
    // afterwards.
    Lines savedAtFinalize() {
        return sentAfter([this] { finalizeModule(); });
    }
};

TEST_F(MainWindowTest, OpensAtTheRequestedSizeOrTheStoredOrTheDefault) {
    // Both sizes are centred on the screen: (1440 - 1280) / 2 = 80 and (900 - 720) / 2 = 90, then
    // 170 and 100 for 1100 by 700.
    const QRect standard(80, 90, 1280, 720);
    const QRect stored(170, 100, 1100, 700);
    // Stored sizes are fitted to the range: 2000 is cut to the screen's 1440, and 100:100 grows to
    // 1024 by 640. Dims are checked instead, in the order width, height, y, x, and the first
    // failure is the one logged. For a height of 700, y may run from -700 to 900 - 700 = 200, so
    // 201 fails. Failed dims give way to the stored size, but dims of four parts lead silently to
    // the standard frame, even with a stored size there.
    const struct {
        std::string dims;
        std::string storedSize;
        QRect frame;
        Lines errors = {};
    } cases[] = {
        {"", "", standard},
        {"", "0:0", standard},
        {"", "1100", standard},
        {"", "1100:wide", standard},
        {"", "1100:700", stored},
        {"", "2000:701", {0, 99, 1440, 701}},
        {"", "100:100", {208, 130, 1024, 640}},
        {"100:50:1280:800:1", "1100:700", {100, 50, 1280, 800}},
        {"-1024:260:1024:640:0", "", {-1024, 260, 1024, 640}},
        {"1440:-900:1440:900:0", "", {1440, -900, 1440, 900}},
        {"10:20:1100:700", "1100:700", standard},
        {"0:0:1000:100:0", "1100:700", stored, {"Invalid width value: 1000"}},
        {"0:0:1441:700:0", "", standard, {"Invalid width value: 1441"}},
        {"a:b:c:d:e", "", standard, {"Invalid width value: 0"}},
        {"0:0:1100:639:0", "", standard, {"Invalid height value: 639"}},
        {"0:0:1100:901:0", "", standard, {"Invalid height value: 901"}},
        {"1441:201:1100:700:0", "", standard, {"Invalid y coordinate value: 201"}},
        {"0:-701:1100:700:0", "", standard, {"Invalid y coordinate value: -701"}},
        {"1441:0:1100:700:0", "", standard, {"Invalid x coordinate value: 1441"}},
        {"-1101:0:1100:700:0", "", standard, {"Invalid x coordinate value: -1101"}},
    };
    for (const auto& [dims, storedSize, expected, errors] : cases) {
        SCOPED_TRACE(testing::Message() << "dims " << dims << ", stored " << storedSize);
        writeFallbackPreferences(kDomain, storedSize.empty() ? Texts{} : Texts{{"windowSize", storedSize}});
        // The errors are compared row by row, so those of the row before must go.
        host.log.clear();
        initializeModule();
        send("StartCreateWindowWorkflow", startWorkflowData(dims.empty() ? Texts{} : Texts{{"dims", dims}}));
        EXPECT_EQ(frame(), expected);
        settle();
        // Holds for the row whose dims end in 1 as well: at this point the workflow has not
        // started and no page has loaded, and the window still has its normal frame.
        EXPECT_FALSE(window().isMaximized());
        EXPECT_EQ(host.log.texts(50), errors);
        finalizeModule();
    }
}

TEST_F(MainWindowTest, IsBuiltOnceWithItsViewsAndButtonsInPlace) {
    startUp();
    // A second request answers "true" but leaves the window as it is, so the valid 1100 by 700 has
    // no effect.
    EXPECT_EQ(send("StartCreateWindowWorkflow", startWorkflowData({{"dims", "0:0:1100:700:0"}})), "true");
    EXPECT_EQ(window().size(), QSize(1280, 720));
    EXPECT_EQ(window().minimumSize(), QSize(1024, 640));
    // The loader is centred, with halves rounded down: (1280 - 85) / 2 gives 597 and (720 - 82) /
    // 2 gives 319. After the resize below the same sum gives 547 and 369.
    EXPECT_EQ(findWidget("loaderImageView")->geometry(), QRect(597, 319, 85, 82));

    window().resize(1180, 820);
    EXPECT_EQ(findWidget("cefContainerView")->geometry(), QRect(0, 0, 1180, 820));
    EXPECT_EQ(findWidget("loaderImageView")->geometry(), QRect(547, 369, 85, 82));
    // childAt returns the topmost child at a point, so this also shows that the page's view, which
    // fills the window, does not cover the buttons.
    for (const auto& [name, left] : {std::pair{"closeButton", 15}, {"minimizeButton", 35}, {"zoomButton", 55}})
        EXPECT_EQ(window().childAt(left, 27), findWidget(name)) << name;
}

TEST_F(MainWindowTest, OpensMaximizedWhenItWasLeftSo) {
    writeFallbackPreferences(kDomain, {{"windowSize", "1100:700"}, {"windowMode", "maximized"}});
    startUp();
    EXPECT_TRUE(window().isMaximized());
    // The double click takes the window out of the maximised state, and it must return to the
    // stored size, not to the default one.
    send("TopNavDoubleClick");
    settle();
    EXPECT_EQ(window().size(), QSize(1100, 700));
    EXPECT_EQ(savedAtFinalize(), savedWindow("1100:700", "normal"));
}

TEST_F(MainWindowTest, FinalizeSavesTheLatestSizeAndMode) {
    const Texts earlier{{"windowSize", "1111:777"}, {"windowMode", "normal"}};
    preferences.set(earlier);
    startUp();
    // A change of theme in between must not disturb the size and mode that are saved.
    send("ChangeTheme", "<data><theme>darkest</theme><fgState>true</fgState></data>");
    EXPECT_EQ(savedAtFinalize(), savedWindow("1111:777", "normal"));

    // The command line is read before the stored values are loaded, and still is the later word.
    startUp({{"dims", "100:50:1280:800:1"}});
    // The dims win over the stored 1111:777, and their last part, 1, is what makes the saved mode
    // "maximized".
    EXPECT_EQ(savedAtFinalize(), savedWindow("1280:800", "maximized"));

    preferences.set(earlier);
    startUp();
    click("zoomButton");
    settle();
    EXPECT_EQ(savedAtFinalize(), savedWindow("1111:777", "maximized"));

    // The size is the one to come back to when the window is no longer maximised.
    preferences.set(earlier);
    startUp();
    // Settled before the zoom, so that 1200 by 800 is known as the normal size by the time the
    // window is maximised.
    window().resize(1200, 800);
    settle();
    click("zoomButton");
    settle();
    EXPECT_TRUE(window().isMaximized());
    // The first double click restores the window and the second maximises it again. The saved size
    // must be 1200:800 after that round trip, not the screen's 1440:900.
    send("TopNavDoubleClick");
    settle();
    send("TopNavDoubleClick");
    settle();
    EXPECT_EQ(savedAtFinalize(), savedWindow("1200:800", "maximized"));

    // The window does not stay in full screen, and keeps the size from before it.
    preferences.set(earlier);
    startUp();
    // The window leaves full screen by itself, which takes some turns of the event loop, hence the
    // polling.
    window().showFullScreen();
    EXPECT_TRUE(eventually([] { return !window().isFullScreen(); }));
    settle();
    EXPECT_EQ(savedAtFinalize(), savedWindow("1111:777", "normal"));
}

// Full screen may be asked for in place of the state there is, as Qt's own call does, or on top of it, as a window
// manager does. Either way the window stays as it was, and so do its stored size and mode.
TEST_F(MainWindowTest, AWindowThatRefusesFullScreenStaysAsItWas) {
    const std::pair<const char*, std::function<void()>> requests[] = {
        {"in place", [] { window().showFullScreen(); }},
        {"on top", [] { window().setWindowState(window().windowState() | Qt::WindowFullScreen); }},
    };
    for (const auto& [how, request] : requests) {
        for (const char* mode : {"normal", "maximized"}) {
            SCOPED_TRACE(testing::Message() << how << ", " << mode);
            writeFallbackPreferences(kDomain, {{"windowSize", "1100:700"}, {"windowMode", mode}});
            // The same values go into the fallback file and the applet's preferences. The window
            // is built from the one and updated from the other when the workflow starts, so
            // differing values would change it midway.
            preferences.set({{"windowSize", "1100:700"}, {"windowMode", mode}});
            startUp();
            // Taken before the request, so that the state afterwards is compared with what the
            // window really had and not with what the row asked for.
            const bool maximized = window().isMaximized();
            request();
            EXPECT_TRUE(eventually([] { return !window().isFullScreen(); }));
            settle();
            EXPECT_EQ(window().isMaximized(), maximized);
            EXPECT_EQ(savedAtFinalize(), savedWindow("1100:700", mode));
        }
    }
}

// A window manager tells the new size and the new state one after the other, in either order, and a maximised window
// may lose its state for a moment while it is shown. Neither makes the screen's size the one to come back to.
TEST_F(MainWindowTest, TheSizeToComeBackToOutlastsTheWindowManagersOrderAndASmallScreen) {
    // The pause between the two calls makes the module deal with a window of the screen's full
    // size before it hears of the new state. Without it both changes could be seen together.
    const auto sizeFirst = [] {
        window().resize(1440, 900);
        settle();
        window().setWindowState(Qt::WindowMaximized);
        settle();
    };
    const auto stateLostForAMoment = [] {
        window().setWindowState(Qt::WindowNoState);
        settle();
        window().setWindowState(Qt::WindowMaximized);
        settle();
    };
    // Two lambdas have different types, so both are turned into std::function to share one list.
    for (const auto& change : {std::function<void()>(sizeFirst), std::function<void()>(stateLostForAMoment)}) {
        preferences.set({{"windowSize", "1100:700"}, {"windowMode", "maximized"}});
        startUp();
        change();
        EXPECT_TRUE(window().isMaximized());
        EXPECT_EQ(savedAtFinalize(), savedWindow("1100:700", "maximized"));
    }

    // On a screen smaller than the stored size, the window fills it, and the size stays for a larger one.
    desktop.reset();
    // Smaller than the window's usual minimum of 1024 by 640, too, and still the window must not
    // be larger than the screen.
    desktop.emplace(sandbox, QSize(1000, 600));
    for (const char* mode : {"normal", "maximized"}) {
        preferences.set({{"windowSize", "1400:880"}, {"windowMode", mode}});
        startUp();
        EXPECT_EQ(window().size(), QSize(1000, 600));
        stateLostForAMoment();
        // The helper leaves the window maximised, so the row's own mode is put back before saving.
        // What is saved then has to be 1400:880, although the window never was larger than 1000 by
        // 600.
        window().setWindowState(mode == std::string("normal") ? Qt::WindowNoState : Qt::WindowMaximized);
        settle();
        EXPECT_EQ(savedAtFinalize(), savedWindow("1400:880", mode)) << mode;
    }
}

TEST_F(MainWindowTest, ARelaunchMovesItOnlyForValidDims) {
    startUp();
    const auto relaunch = [](const char* dims) {
        send("RelaunchWorkflow", startWorkflowData({{"dims", dims}}));
        settle();
        return frame();
    };
    // Valid dims move and resize the window. A width of 1 fails the check and changes nothing, not
    // even the mode, although the last part is 1. Text that does not split into five parts brings
    // back the default 1280 by 720, with the lower left corner staying at 30, 40.
    EXPECT_EQ(relaunch("30:40:1200:700:0"), QRect(30, 40, 1200, 700));
    EXPECT_EQ(relaunch("0:0:1:1:1"), QRect(30, 40, 1200, 700));
    EXPECT_EQ(relaunch("no position"), QRect(30, 40, 1280, 720));
    relaunch("30:40:1200:700:1");
    EXPECT_TRUE(window().isMaximized());
}

TEST_F(MainWindowTest, AQuietStartStaysHiddenUntilAskedAndUntilThePageHasLoaded) {
    const Texts quiet{{"showwindow", "false"}};
    startUp(quiet);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(send("IsHoviVisible"), "false");
    finalizeModule();

    initializeModule();
    send("StartCreateWindowWorkflow", startWorkflowData(quiet));
    send("StartWorkflow", startWorkflowData(quiet));
    // Valid dims that ask for a maximised window, yet they neither show the hidden window nor
    // change it: it appears at 1280 by 720 in the end.
    send("RelaunchWorkflow", startWorkflowData({{"dims", "30:40:1200:700:1"}}));
    // The show is only noted, so the page hears nothing yet. The load notice then shows the window
    // and reports it once.
    EXPECT_THAT(sentAfter([] { send("ShowContainerWindow"); }), IsEmpty());
    EXPECT_FALSE(window().isVisible());
    EXPECT_THAT(sentAfter([] { send("HostLoadComplete"); }), ElementsAre(visibility(true)));
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().size(), QSize(1280, 720));

    // The request has been met, and the next load does not repeat it.
    send("HideUI");
    send("HostLoadComplete");
    EXPECT_FALSE(window().isVisible());
}

TEST_F(MainWindowTest, TheLaterOfShowAndHideBeforeTheLoadHoldsAfterIt) {
    // "close" is the close button, which hides the window by default.
    const struct {
        Texts arguments;
        Lines beforeLoad;
        bool shown;
    } cases[] = {
        {{}, {"close"}, false},
        {{}, {"HideUI"}, false},
        {{}, {"HideApplicationUIWindow"}, false},
        {{{"showwindow", "false"}}, {"ShowContainerWindow", "HideUI"}, false},
        {{{"showwindow", "false"}}, {"ShowContainerWindow", "HideApplicationUIWindow"}, false},
        {{{"showwindow", "false"}}, {"HideUI", "ShowContainerWindow"}, true},
        {{}, {"close", "ShowContainerWindow"}, true},
        {{{"dims", "30:40:1200:700:1"}}, {}, true},
    };
    for (const auto& [arguments, beforeLoad, shown] : cases) {
        SCOPED_TRACE(testing::PrintToString(beforeLoad));
        initializeModule();
        send("StartCreateWindowWorkflow", startWorkflowData(arguments));
        send("StartWorkflow", startWorkflowData(arguments));
        settle();
        // The cast to void is needed because both branches of the conditional must have the same
        // type, and send returns a string.
        for (const std::string& step : beforeLoad)
            step == "close" ? click("closeButton") : void(send(step));
        settle();
        // Both notices are sent, since either could bring the window up.
        const Lines sent = sentAfter([] {
            send("HostLoadComplete");
            send("JSLoadComplete");
        });
        EXPECT_EQ(window().isVisible(), shown);
        EXPECT_EQ(send("IsHoviVisible"), shown ? "true" : "false");
        // The final state is not enough here: a window that was shown for a moment and hidden
        // again would have told the page that it was visible.
        if (!shown) {
            EXPECT_THAT(sent, testing::Not(testing::Contains(visibility(true))));
        }
        finalizeModule();
    }
}

TEST_F(MainWindowTest, AMinimiseBeforeTheLoadHoldsAfterIt) {
    // Minimising comes from the window's own button, from the page's menu, and from outside the
    // module, the last one on a window that is due to open maximised.
    const std::pair<Texts, std::function<void()>> cases[] = {
        {{}, [] { click("minimizeButton"); }},
        {{}, [] { send("AppMenuClick", "<data><id>kMinimize</id></data>"); }},
        {{{"dims", "30:40:1200:700:1"}}, [] { window().showMinimized(); }},
    };
    for (const auto& [arguments, minimize] : cases) {
        initializeModule();
        send("StartCreateWindowWorkflow", startWorkflowData(arguments));
        send("StartWorkflow", startWorkflowData(arguments));
        settle();
        minimize();
        settle();
        const Lines sent = sentAfter([] {
            send("HostLoadComplete");
            send("JSLoadComplete");
        });
        // A minimised window counts as not visible, and the load must not restore it or announce
        // it.
        EXPECT_TRUE(window().isMinimized());
        EXPECT_EQ(send("IsHoviVisible"), "false");
        EXPECT_THAT(sent, testing::Not(testing::Contains(visibility(true))));
        finalizeModule();
    }
}

TEST_F(MainWindowTest, TheLastOfSeveralRequestsInOneTurnOfTheLoopHolds) {
    // The requests of a row are sent without a pause, so work that one of them has queued is still
    // pending when the next arrives. The module is started once and the rows build on each other:
    // the first makes the window, the second loads the page, and the others switch between shown
    // and hidden.
    const Lines turns[] = {
        {"StartCreateWindowWorkflow", "HideUI"},
        {"StartWorkflow", "HostLoadComplete", "HideUI"},
        {"ShowContainerWindow", "HideUI", "ShowContainerWindow"},
        {"HideUI", "ShowContainerWindow", "HideApplicationUIWindow"},
    };
    initializeModule();
    for (const Lines& requests : turns) {
        SCOPED_TRACE(testing::PrintToString(requests));
        for (const std::string& name : requests)
            send(name);
        settle();
        // The expectation comes from the last request of the row, so a new row has to end in a
        // request that shows or hides.
        const bool shown = requests.back() == "ShowContainerWindow";
        EXPECT_EQ(window().isVisible(), shown);
        EXPECT_EQ(send("IsHoviVisible"), shown ? "true" : "false");
    }
}

TEST_F(MainWindowTest, ThePageHearsOfFocusAndMinimizing) {
    // Builds the full message for the page, with one flag for the seven items. The ids must stay
    // in this order, because the text is compared as a whole.
    const auto menuItems = [](const std::string& enabled) {
        std::string items;
        for (const char* id :
             {"kMinimize", "kHoviHome", "kHoviAssets", "kHoviApps", "kHoviDiscover", "kHoviMarket", "kZoom"})
            items.append("<menuItems><id>")
                .append(id)
                .append("</id><isEnabled>" + enabled + "</isEnabled></menuItems>");
        return toPage("OnUpdateAppMenu [async] " + document("<data>" + items + "</data>"));
    };
    startUp();
    // A second window that takes the focus. The page is told that it is not visible, although the
    // main window is still open.
    QWidget other;
    EXPECT_THAT(sentAfter([&] { other.show(); }), ElementsAre(visibility(false)));
    EXPECT_THAT(sentAfter([] { window().activateWindow(); }), ElementsAre(visibility(true)));
    // The order is part of the check: on minimising, the menu is switched off before the page
    // hears of it, and on restoring, the visibility comes first.
    EXPECT_THAT(sentAfter([] { click("minimizeButton"); }),
                ElementsAre(menuItems("false"), visibility(false, "minimized")));
    EXPECT_THAT(sentAfter([] { window().showNormal(); }), ElementsAre(visibility(true), menuItems("true")));
}

TEST_F(MainWindowTest, ADoubleClickOnTheTitleDoesWhatTheDesktopIsSetTo) {
    startUp();
    EXPECT_EQ(send("TopNavDoubleClick"), "");
    EXPECT_EQ(window().windowState(), Qt::WindowMaximized);
    // Written while the module is running, so the desktop's setting has to be read at the double
    // click and not just at the start.
    sandbox.write("Users/tester/.config/gtk-3.0/settings.ini", "[Settings]\ngtk-titlebar-double-click=minimize\n");
    send("TopNavDoubleClick");
    // Minimising adds its flag and keeps the maximised one, so the window can come back maximised.
    EXPECT_EQ(window().windowState(), Qt::WindowMaximized | Qt::WindowMinimized);
}

TEST_F(MainWindowTest, APinchDoesNotReachThePage) {
    // Stands in for the engine's widget and counts the native gestures that get through to it; the
    // comparison adds 1 or 0.
    struct Page : QWidget {
        bool event(QEvent* event) override {
            gestures += event->type() == QEvent::NativeGesture;
            return QWidget::event(event);
        }
        int gestures = 0;
    };
    startUp();
    Page page;
    // The page sits inside the container view, where the filtering is expected to apply.
    page.setParent(findWidget("cefContainerView"));
    for (const auto type : {Qt::ZoomNativeGesture, Qt::SmartZoomNativeGesture, Qt::RotateNativeGesture}) {
        QNativeGestureEvent gesture(type, QPointingDevice::primaryPointingDevice(), 2, {}, {}, {}, 1, {});
        QApplication::sendEvent(&page, &gesture);
    }
    // Three gestures are sent and one arrives, the rotation, which is no pinch. A count of 3 would
    // mean that nothing is held back, and 0 that too much is.
    EXPECT_EQ(page.gestures, 1);
}

TEST_F(MainWindowTest, TheThemeCountsOnlyWhileThemesAreSwitchedOn) {
    // On a dark desktop, following the system differs from the light theme.
    QApplication::setPalette(QPalette(Qt::black));
    // Themes are on only for the exact "true". With them on, "light" is matched exactly, so
    // "Light" follows the system like "mirror" and comes out dark here. With them off the window
    // is light, whatever the theme.
    const struct {
        std::string theme, fgState;
        bool dark;
    } cases[] = {
        {"darkest", "true", true}, {"darkest", "false", false}, {"mirror", "true", true},
        {"light", "true", false},  {"Light", "true", true},     {"mirror", "", false},
    };
    for (const auto& [theme, fgState, dark] : cases) {
        SCOPED_TRACE(testing::Message() << theme << ' ' << fgState);
        // Each row passes through three sources: the file sets the look when the window is built,
        // the applet's preferences replace it when the workflow starts, and ChangeTheme sets it
        // again.
        writeFallbackPreferences(kDomain, {{"colorTheme", theme}, {"colorThemeFGState", fgState}});
        initializeModule();
        send("StartCreateWindowWorkflow");
        settle();
        EXPECT_EQ(isDark(), dark);

        // The preferences applet knows nothing of the file, so themes are off again.
        send("StartWorkflow");
        settle();
        EXPECT_FALSE(isDark());

        send("ChangeTheme", "<data><theme>" + theme + "</theme><fgState>" + fgState + "</fgState></data>");
        settle();
        EXPECT_EQ(isDark(), dark);
        finalizeModule();
    }
}

TEST_F(MainWindowTest, NothingBringsTheWindowBackOnceTheApplicationQuits) {
    startUp();
    // The stub runs in the middle of quitting, when the window could still be brought up, and
    // tries three ways: a request, a tab and the status item.
    host.respond("UIQuitWorkflow", [](const MessageObject&) {
        send("ShowContainerWindow");
        send("ShowTab", "<tab>home</tab>");
        clickStatusItem();
        return "";
    });
    EXPECT_EQ(send("QuitUI"), "true");
    settle();
    EXPECT_TRUE(hasTerminated());
    EXPECT_FALSE(window().isVisible());
    // The messages are checked beside the final state, because a window that flashed up and was
    // hidden again would end up invisible as well.
    EXPECT_THAT(host.sent("HoviVisibilityChange"),
                testing::Not(testing::Contains(testing::Field(&MessageObject::xmlData, testing::HasSubstr("true")))));
}

TEST_F(MainWindowTest, TheCloseButtonHidesOrQuitsAsTheUserPrefers) {
    // What a click sends when the preference is consulted: the lookup, followed by an event that
    // names the outcome. When it is not consulted, neither goes out.
    const auto choice = [](const char* action) {
        return Lines{getValue("keepHoviRunningOnClose", "true", "example.lumivo.hovi"),
                     ingestEvent({{"event.subcategory", "Quit"},
                                  {"event.subtype", action},
                                  {"event.type", "click"},
                                  {"event.workflow", "Main"}})};
    };
    const Lines hidden{visibility(false, "hidden")};
    // Each row starts from what the one before it has set.
    const struct {
        const char* closePref;
        const char* keepRunning;
        Lines sent;
    } cases[] = {
        {"", "", joined({choice("hide"), hidden})},
        {"<ApplicationClosePref>yes</ApplicationClosePref>", "false", hidden},
        {"<ApplicationClosePref>true", "false", hidden},
        {"<data><ApplicationClosePref>false</ApplicationClosePref></data>", "False", joined({choice("hide"), hidden})},
        {"<ApplicationClosePref>false</ApplicationClosePref>", "false", hidden},
        {"<ApplicationClosePref>true</ApplicationClosePref>", "false", joined({choice("quit"), quitSequence()})},
    };
    startUp();
    for (const auto& [closePref, keepRunning, sent] : cases) {
        SCOPED_TRACE(closePref);
        EXPECT_FALSE(hasTerminated());
        preferences.set({{"keepHoviRunningOnClose", keepRunning}});
        // The reply is "true" for each of these texts, even the malformed one, so it does not tell
        // whether the setting changed.
        EXPECT_EQ(send("SetApplicationClosePref", closePref), "true");
        // The row before has hidden the window, so it is shown again to give the close button
        // something to do.
        send("ShowContainerWindow");
        settle();
        EXPECT_EQ(sentAfter([] { click("closeButton"); }), sent);
        EXPECT_FALSE(window().isVisible());
    }
    EXPECT_TRUE(hasTerminated());
    EXPECT_EQ(statusItem(), nullptr);
}

}  // namespace
