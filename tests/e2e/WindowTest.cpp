/*
 * Drives the program from outside, as a user at the screen would: clicks on named elements or
 * screen points, key presses, relaunches and signals. Results are read back from pixels, window
 * frames and titles, the page's text and the log. The program runs in processes of its own and
 * answers late, so steps are followed by waits for their effect, and a plain check relies on the
 * wait before it.
 */
#include <csignal>

#include <gmock/gmock.h>

#include "tests/e2e/EndToEnd.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;

constexpr unsigned long kLight = 0xf4f4f6;
constexpr unsigned long kDark = 0x1e1e22;
constexpr unsigned long kLightCard = 0xffffff;
constexpr unsigned long kDarkCard = 0x28282e;

// In the window.
constexpr QPoint kCloseButton{21, 21};
constexpr QPoint kEmptyStrip{600, 20};
constexpr QPoint kFirstCard{24, 100};

class WindowEndToEnd : public EndToEnd {
protected:
    // The frame is read anew on every try, so a window that appears late or moves is still sampled
    // in the right place. For a frame at (100, 50), kEmptyStrip reads the screen at (700, 70).
    void awaitColour(QPoint inWindow, unsigned long colour) {
        await("a colour", [&] { return screen.colourAt(screen.activeFrame().topLeft() + inWindow) == colour; });
    }

    void awaitSize(QSize size) {
        await("a size", [&] { return screen.activeFrame().size() == size; });
    }
};

TEST_F(WindowEndToEnd, StartsToThePageWithItsArgumentsAndEndsOnCtrlC) {
    start({"--note=a <b> & \"$c\""});
    awaitSize({1280, 720});
    awaitColour(kFirstCard, kLightCard);
    EXPECT_THAT(host->output(), Not(HasSubstr(" error ")));

    click("ask-arguments");
    awaitText("activity", "note: a <b> & \"$c\"");

    host->interrupt();
    awaitLine("UIQuit for OS Shutting Down event");
    awaitLine("Finalize called");
}

TEST_F(WindowEndToEnd, TakesAThemeAndKeepsItWithItsSizeOverARestart) {
    start();
    awaitColour(kEmptyStrip, kLight);
    click("theme-dark");
    awaitColour(kEmptyStrip, kDark);
    awaitColour(kFirstCard, kDarkCard);

    Screen::xdotool({"getactivewindow", "windowsize", "1100", "680"});
    awaitSize({1100, 680});
    click("ask-visible");  // the page answers, so the window has taken the size too
    awaitText("activity", "IsHoviVisible");
    press("ctrl+q");
    expectCleanEnd();

    // This start is given neither theme nor size, so both can only come from what the first run
    // kept.
    start();
    awaitSize({1100, 680});
    awaitColour(kFirstCard, kDarkCard);
}

TEST_F(WindowEndToEnd, FollowsADragOfTheStrip) {
    start();
    const QPoint origin = screen.activeFrame().topLeft();
    pointAt("strip");
    Screen::xdotool({"mousedown", "1"});
    // Each try moves the pointer one more pixel down before it looks, so the drag lasts just until
    // the window's top lies below where it began.
    await("the window to move", [&] {
        Screen::xdotool({"mousemove_relative", "0", "1"});
        return screen.activeFrame().top() > origin.y();
    });
    Screen::xdotool({"mouseup", "1"});
}

TEST_F(WindowEndToEnd, ComesBackFromHidingByARelaunchAndByTheStatusIcon) {
    start();
    click("icon-badge");
    click("hide");
    awaitWindow("");
    // The third and fourth numbers are the size awaited below, so the relaunch has to pass on its
    // arguments as well as bring the window back.
    launchAgain({"--dims=60:80:1200:700:0"});
    awaitWindow("Hovi");
    awaitSize({1200, 700});

    clickAt(screen.activeFrame().topLeft() + kCloseButton);
    awaitWindow("");
    clickAt(Screen::kTrayIcon);
    awaitWindow("Hovi");
    awaitText("activity", "ResetPanelsNotificationIconState");
}

TEST_F(WindowEndToEnd, StartsOnlyTheServiceWhenAskedAndOpensAtTheNextLaunch) {
    launch({"--closeWindow=true"});
    awaitLine("The service has started");
    // Read only after the service has reported its start, as an empty title any earlier would say
    // little.
    EXPECT_EQ(screen.activeTitle(), "");

    launchAgain();
    awaitPage();
    await("the arguments to reach the service", [&] {
        return host->output().find("Merix: received the arguments of a second instance") != std::string::npos;
    });
}

TEST_F(WindowEndToEnd, BringsThePageBackWhenItsRenderProcessIsKilled) {
    start();
    // The process ids are taken before the kill. With an empty list nothing would be killed, and
    // the wait for the termination line would run out without saying why.
    const std::vector<int> renderers = host->processes("--type=renderer");
    ASSERT_FALSE(renderers.empty());
    // A modal view over the page goes with it, or it would be in the way of the click below.
    click("open-modal");
    awaitLine("ModalBrowserLoadComplete");
    for (const int pid : renderers)
        kill(pid, SIGKILL);

    awaitLine("Inside OnRenderProcessTerminated");
    awaitPage();
    // A page that is merely drawn again would pass the wait above; the change of colour shows that
    // it also responds.
    click("theme-dark");
    awaitColour(kFirstCard, kDarkCard);
}

// The shipped module has no way to hurry its clock, so this one sits out four ping periods.
TEST_F(WindowEndToEnd, ShowsTheServiceComingBackAfterItIsKilled) {
    start();
    const std::vector<int> services = sandbox.processes();
    ASSERT_EQ(services.size(), 1U);
    EXPECT_EQ(textOf("service"), "Running as process " + QString::number(services[0]));
    awaitLine("lumivoui.app.PingResponse → HoviContainer_Native");

    kill(services[0], SIGKILL);
    awaitText("service", "Not running");
    awaitLine("The service has started", 60s + support::kPatience);
    awaitText("activity", "MerixRestarted");
    awaitText("service", "Running");
}

}  // namespace
}  // namespace e2e
