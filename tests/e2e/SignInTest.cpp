#include <csignal>

#include <gmock/gmock.h>

#include "tests/e2e/EndToEnd.h"

namespace e2e {
namespace {

using testing::ContainsRegex;
using testing::Not;

const Page kSignInPage{"Sign in", {0, 40}};
const Page kOrganisationPage{"Organisation", {0, 28}};  // below the menu bar's strip
const Page kModalPage{"Tour", {120, 120}};

class SignInEndToEnd : public EndToEnd {
protected:
    // The name comes back only if the module has carried the site's one-time code to the business logic.
    void signInAs(const QString& name, const Page& page) {
        click("name", page);
        type(name);
        awaitText("name", name, page);
        click("continue", page);
        awaitText("profile", "Signed in as " + name);
        awaitWindow("Hovi");
        EXPECT_THAT(host->output(), Not(ContainsRegex("[0-9a-f]{32}")));
    }
};

TEST_F(SignInEndToEnd, SignsInAndOutInsideTheWindow) {
    start();
    click("sign-in");
    signInAs("Ada Q", kSignInPage);
    click("sign-out");
    awaitText("profile", "Signed out");
}

TEST_F(SignInEndToEnd, SignsInInTheSeparateWindowAlsoAfterClosingIt) {
    start();
    click("sign-in-separately");
    awaitWindow("Sign in to Hovi");
    press("alt+F4");
    awaitWindow("Hovi");

    click("separate", kSignInPage);
    awaitWindow("Sign in to Hovi");
    signInAs("Grace", kOrganisationPage);
}

// The Window menu's Minimise, and its shortcut with it, went grey with the separate window and stayed so.
TEST_F(SignInEndToEnd, TheMainWindowCanBeMinimisedAfterTheSeparateWindowClosedMinimised) {
    start();
    click("sign-in-separately");
    awaitWindow("Sign in to Hovi");
    Screen::xdotool({"windowminimize", Screen::xdotool({"getactivewindow"})});
    awaitWindow("");
    screen.close("Sign in to Hovi");
    awaitWindow("Hovi");
    // The window manager names the window active a moment before it has the keyboard, and a key pressed meanwhile is
    // lost; so the shortcut is pressed again until it acts. While Minimise is greyed, no press does.
    await("the shortcut to minimise the window", [&] {
        press("ctrl+m");
        return support::eventually([&] { return screen.activeTitle().isEmpty(); }, std::chrono::seconds(1));
    });
}

// The page made anew knew nothing of the sign-in view, and offered no way to cancel it.
TEST_F(SignInEndToEnd, APageBroughtBackUnderTheSignInViewStillOffersToCancelIt) {
    start();
    const std::vector<int> pageRenderers = host->processes("--type=renderer");
    click("sign-in");
    pointAt("cancel-sign-in");
    for (const int pid : pageRenderers)
        kill(pid, SIGKILL);
    awaitLine("Inside OnRenderProcessTerminated");
    awaitPage();
    click("cancel-sign-in");
    pointAt("sign-in");
}

TEST_F(SignInEndToEnd, ARefusedConnectionEndsInTheNoticeAndCanBeRetried) {
    start();
    click("sign-in-offline");
    awaitLine("message: ERR_CONNECTION_REFUSED, url: https://signin.lumivo.example/login");
    awaitText("notice-title", "No network");

    click("notice-retry");
    signInAs("Edsger", kSignInPage);
}

TEST_F(SignInEndToEnd, TheModalViewOpensAndClosesAtItsMarker) {
    start();
    click("open-modal");
    click("done", kModalPage);
    awaitText("modal-result", "Closed by its marker URL");

    click("show-modal");
    awaitText("modal-result", "There is no modal view");
}

}  // namespace
}  // namespace e2e
