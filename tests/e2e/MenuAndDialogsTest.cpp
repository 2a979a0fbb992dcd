/*
 * Tests the menu, its shortcuts and the native dialogs from the user's side: input goes to
 * whichever window has the keyboard, and the page's own elements show the result. Each dialog must
 * be awaited by its title before typing, and the main window again before the next click, because
 * pointAt() counts from the active window's frame.
 */
#include <gmock/gmock.h>

#include "tests/e2e/EndToEnd.h"

namespace e2e {
namespace {

using testing::HasSubstr;
using testing::Not;

using MenuEndToEnd = EndToEnd;
using DialogEndToEnd = EndToEnd;

constexpr QPoint kFirstMenu{105, 20};  // in the window
constexpr QPoint kFirstItem{40, 12};   // in its menu

TEST_F(MenuEndToEnd, ClicksAndShortcutsReachThePageWhileItHasTheKeyboard) {
    start();
    click("scratch");
    type("abc");
    awaitText("scratch", "abc");
    // The cut empties the field and fills the clipboard, so two pastes turn "abc" into "abcabc".
    for (const char* keys : {"ctrl+a", "ctrl+x", "ctrl+v", "ctrl+v"})
        press(keys);
    awaitText("scratch", "abcabc");

    press("ctrl+k");
    awaitText("menu-result", "kHiddenShortcut");
    press("ctrl+2");
    awaitText("menu-result", "kHoviApps");

    clickAt(screen.activeFrame().topLeft() + kFirstMenu);
    // Until the menu is open its frame is empty, and the item's offset would count from the
    // screen's corner.
    await("the menu", [&] { return !screen.popupFrame().isEmpty(); });
    clickAt(screen.popupFrame().topLeft() + kFirstItem);
    awaitText("menu-result", "kAboutLumivo");
}

TEST_F(DialogEndToEnd, PicksAFileAndTakesAPasswordThatIsNeverLogged) {
    const QString file = QString::fromStdString(sandbox.write("Users/tester/my notes.txt", ""));
    start();
    click("open-files");
    awaitWindow("Choose files");
    type(file);
    press("Return");
    awaitText("dialog-result", file);

    awaitWindow("Hovi");
    click("authenticate");
    awaitWindow("Authentication required");
    // The tab moves on from the name to the password.
    type("ada\tswordfish");
    press("Return");
    awaitText("dialog-result", "Credentials of ada");
    EXPECT_THAT(host->output(), Not(HasSubstr("swordfish")));
}

TEST_F(DialogEndToEnd, ClosesFromOutsideAndDoesNotHoldUpTheEnd) {
    start();
    click("close-from-outside");
    for (const auto& [button, closing] :
         {std::pair("save-file", "CloseNativeDialog"), std::pair("authenticate", "RemoveAuthenticationPrompt")}) {
        // The second round could find "Cancelled" left from the first, so the activity, which
        // differs, is awaited before it.
        click(button);
        awaitText("activity", closing);
        awaitText("dialog-result", "Cancelled");
        awaitWindow("Hovi");
    }

    click("close-from-outside");
    click("open-folder");
    // The test ends with this dialog open, so TearDown() checks that the host still exits with 0.
    awaitWindow("Choose a folder");
}

}  // namespace
}  // namespace e2e
