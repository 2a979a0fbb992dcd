/*
 * Builds trees of menu items, hands them to the menu and compares a one-line outline of what the
 * bar then shows. Clicks and key presses make the menu's callback put the item's tag, as text, in
 * the fixture's list, which settle() hands over and empties. So an expected list tells both what
 * was reported and that nothing else was. Each test starts with a visible window and a focused
 * text field in it, which gives key presses a second possible receiver.
 */
#include <QLineEdit>
#include <QScreen>

#include "platform/desktop/Menu.h"
#include "platform/desktop/Panels.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace platform {
namespace {

using support::clickMenuItem;
using support::findWidget;
using support::isShown;
using support::menuOutline;
using support::pressKeys;
using testing::ElementsAre;
using testing::IsEmpty;

// Command is always among the modifiers, and it shows up as Ctrl in outlines and key presses. With
// an empty key the item has no shortcut: tag 4 below is outlined as plain "Deep".
MenuItem item(int tag, const std::string& title, const std::string& key = "", std::uint64_t more = 0) {
    return {.tag = tag, .title = title, .keyEquivalent = {key, kCommandModifier | more}};
}

// Leaves the tag at its default, because such an item works through its action and is not expected
// to report a tag.
MenuItem standard(StandardAction action, const std::string& title, const std::string& key = "") {
    return {.title = title, .keyEquivalent = {key, kCommandModifier}, .action = action};
}

// An empty list still makes a submenu, outlined with empty parentheses.
MenuItem submenu(int tag, const std::string& title, std::vector<MenuItem> items) {
    return {.tag = tag, .title = title, .submenu = std::move(items)};
}

// The menu is declared last, so it is destroyed before the window. The field is owned by the
// content widget through Qt's parent relation and must not be deleted here.
class DesktopMenu : public DesktopFixture {
protected:
    DesktopMenu() {
        // At 100 pixels down the field stays clear of the top rows, 0 to 39, in which the first
        // test expects the bar.
        field->move(0, 100);
        // The window has to be visible first, since a field in a hidden window cannot take the
        // keyboard.
        window.show();
        support::focus(*field);
    }

    Window window{application, mainWindow(), {}};
    QLineEdit* field = new QLineEdit(static_cast<QWidget*>(window.contentView()));
    Menu menu{application, [this](int tag) { reports.push_back(std::to_string(tag)); }};
};

TEST_F(DesktopMenu, ShowsItsItemsInTheTopStripAndReportsClicks) {
    EXPECT_FALSE(isShown("menuBar"));
    menu.replace({
        submenu(0, "File",
                {item(1, "Find & Go", "f"),
                 {.isSeparator = true},
                 {.tag = 2, .title = "Off", .enabled = false},
                 submenu(3, "More", {item(4, "Deep")})}),
        submenu(5, "Help", {}),
    });
    // In the outline a tilde marks a disabled item, a dash a separator, brackets a shortcut and
    // parentheses the contents of a submenu.
    EXPECT_EQ(menuOutline(), "File(Find & Go [Ctrl+F], -, ~Off, More(Deep)), Help()");
    // The rectangle is given by two corners that both belong to it: from the right edge of the
    // zoom button to column 400, and from row 0 to row 39.
    const QRect strip(QPoint(findWidget("zoomButton")->geometry().right(), 0), QPoint(400, 39));
    EXPECT_TRUE(strip.contains(findWidget("menuBar")->geometry()));

    clickMenuItem({"File", "Find & Go"});
    // Still disabled here, so this click adds nothing. The same click after setEnabled is the one
    // that reports 2, which makes the order 1, 4, 2.
    clickMenuItem({"File", "Off"});
    clickMenuItem({"File", "More", "Deep"});
    menu.setEnabled(2, true);
    clickMenuItem({"File", "Off"});
    EXPECT_THAT(settle(), ElementsAre("1", "4", "2"));

    // While the application is in the background, even showing a window must not bring the bar
    // back.
    application.setForeground(false);
    window.show();
    EXPECT_FALSE(isShown("menuBar"));
    application.setForeground(true);
    EXPECT_TRUE(isShown("menuBar"));
}

// The bar belongs to whichever window marked as a carrier was shown last, and falls back to
// another visible carrier when that one goes.
TEST_F(DesktopMenu, IsInTheCarrierShownLastUntilItCloses) {
    const std::vector<MenuItem> bar{submenu(0, "File", {item(1, "Find")})};
    menu.replace(bar);
    // Answers with the name of the top-level window around the bar, or "hidden" when the bar is
    // not visible.
    const auto holder = [] {
        const QWidget* menuBar = findWidget("menuBar");
        return menuBar->isVisible() ? menuBar->window()->objectName().toStdString() : "hidden";
    };
    // Held in an optional so that the test can destroy this window while the other lives on.
    std::optional<Window> signIn;
    signIn.emplace(application, WindowSettings{.name = "signIn", .content = {{}, {600, 400}}, .carriesMenuBar = true},
                   WindowEvents{});
    const auto& content = *static_cast<QWidget*>(signIn->contentView());
    // Does not carry the bar, so showing it last leaves the bar where it was.
    Window plain(application, {.name = "plain", .content = {{}, {300, 200}}}, {});
    plain.show();
    EXPECT_EQ(holder(), "window");

    signIn->show();
    window.hide();
    EXPECT_EQ(holder(), "signIn");
    // The bottom row of a 400 pixel high window is 399. The content keeps that edge and gives up
    // rows only at its top.
    EXPECT_EQ(content.geometry().bottom(), 399);
    EXPECT_GT(content.y(), findWidget("menuBar")->geometry().bottom()) << "the bar has a strip of its own";
    clickMenuItem({"File", "Find"});
    EXPECT_THAT(settle(), ElementsAre("1"));
    // A bar without items takes no strip, so the content gets the full 600 by 400 back.
    menu.replace({});
    EXPECT_EQ(content.geometry(), QRect(0, 0, 600, 400));
    menu.replace(bar);

    window.show();
    EXPECT_EQ(holder(), "window");
    EXPECT_EQ(content.geometry(), QRect(0, 0, 600, 400));
    // This window was visible all along; showing it again is enough to count as shown last.
    signIn->show();
    EXPECT_EQ(holder(), "signIn");
    signIn.reset();
    EXPECT_EQ(holder(), "window");
}

// What the screen shows, not what the bar would paint now.
TEST_F(DesktopMenu, ItsInkOnTheScreenFollowsWhetherItsWindowIsActive) {
    menu.replace({submenu(0, "File", {})});
    Window signIn(application, {.name = "signIn", .content = {{}, {600, 400}}, .carriesMenuBar = true}, {});
    Window other(application, {.name = "other", .content = {{}, {300, 200}}}, {});
    // Finds the lowest grey value, 0 being black and 255 white, in the pixels grabbed from the
    // screen where the bar lies. Paler ink therefore gives a higher number.
    const auto darkestInk = [] {
        const QWidget* bar = findWidget("menuBar");
        const QImage shown = bar->screen()
                                 ->grabWindow(bar->window()->winId(), bar->x(), bar->y(), bar->width(), bar->height())
                                 .toImage();
        int darkest = 255;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                darkest = std::min(darkest, qGray(shown.pixel(x, y)));
        }
        return darkest;
    };
    const auto activeInWindow = [](const char* name) {
        return support::eventually([name] { return findWidget(name)->isActiveWindow(); });
    };

    signIn.show();
    ASSERT_TRUE(activeInWindow("signIn"));
    // Lets pending painting happen before the value that the later ones are compared with is
    // taken.
    settle();
    const int active = darkestInk();
    other.show();
    ASSERT_TRUE(activeInWindow("other"));
    // Activation can be known before the repaint has reached the screen, so the colour is polled
    // instead of read once.
    EXPECT_TRUE(support::eventually([&] { return darkestInk() > active; }));
    signIn.show();
    ASSERT_TRUE(activeInWindow("signIn"));
    EXPECT_TRUE(support::eventually([&] { return darkestInk() == active; }));
}

// A click is reported only when the queue is served, so the bar can change in between. Both items
// have tag 0: a late report of the old one would look like a click on the new one.
TEST_F(DesktopMenu, AClickOnABarSinceReplacedIsNotReported) {
    menu.replace({item(0, "Old")});
    clickMenuItem({"Old"});
    menu.replace({item(0, "New")});
    EXPECT_THAT(settle(), IsEmpty());
    EXPECT_EQ(menuOutline(), "New");
}

TEST_F(DesktopMenu, RemovesOnlyFromTheMenuThatHoldsTheItem) {
    menu.replace({submenu(0, "A", {{.isSeparator = true}, item(1, "One", "1"), submenu(2, "B", {item(3, "Two", "2")})}),
                  submenu(4, "C", {})});
    const std::string whole = menuOutline();
    // None of these pairs names an item together with the menu directly holding it. Item 1 is in
    // menu 0, not 4; item 3 is in menu 2, one level below 0; 99 does not exist; and 1 is a plain
    // item that holds nothing.
    for (const auto& [parent, tag] : {std::pair(4, 1), {0, 3}, {99, 0}, {0, 99}, {1, 1}})
        menu.remove(parent, tag);
    // In turn a plain item, an empty submenu and an unknown tag: there is no first item to remove.
    for (const int parent : {1, 4, 99})
        menu.removeFirst(parent);
    menu.setEnabled(99, false);
    EXPECT_EQ(menuOutline(), whole);

    // Submenu 2 goes with everything in it. The first item left in menu 0 is then the separator,
    // so removeFirst takes that and leaves "One".
    menu.remove(0, 2);
    menu.removeFirst(0);
    EXPECT_EQ(menuOutline(), "A(One [Ctrl+1]), C()");
    menu.removeFirst(0);
    // Item 1 has just been removed, so this call and the next find nothing and must change
    // nothing.
    menu.remove(0, 1);
    menu.setEnabled(1, true);
    EXPECT_EQ(menuOutline(), "A(), C()");
    // The shortcuts must go with their items, also that of item 3, which went only as part of its
    // submenu.
    pressKeys(Qt::CTRL | Qt::Key_1);
    pressKeys(Qt::CTRL | Qt::Key_2);
    EXPECT_THAT(settle(), IsEmpty());
}

TEST_F(DesktopMenu, KeyEquivalentsReachTheFirstEnabledItemOnce) {
    menu.replace({
        submenu(0, "Off", {item(1, "", "d"), item(2, "", "o")}),
        submenu(3, "On",
                {item(4, "", "d"), item(5, "", "d"), item(6, "", "D"), item(7, "", "d", kOptionModifier),
                 item(8, "", "d", kControlModifier), item(9, "", "?"), item(10, "", " "), item(11, "", "a"),
                 item(12, "", "s", kShiftModifier), item(13, "", "1")}),
    });
    // Disabling a top-level menu takes its items out of the search: Ctrl+D passes over item 1 and
    // reaches 4, and Ctrl+O reaches nothing.
    menu.setEnabled(0, false);

    // Items 4 and 5 share a key, and the earlier wins. A capital "D" asks for Shift by itself,
    // whereas "s" asks for it through its modifiers, so Ctrl+S alone does nothing. The question
    // mark matches with Shift held although item 9 does not name Shift, but Shift+Space does not
    // match item 10. Option is pressed as Alt and Control as Meta.
    const std::pair<QKeyCombination, Reports> cases[] = {
        {Qt::CTRL | Qt::Key_D, {"4"}},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_D, {"6"}},
        {Qt::CTRL | Qt::ALT | Qt::Key_D, {"7"}},
        {Qt::CTRL | Qt::META | Qt::Key_D, {"8"}},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Question, {"9"}},
        {Qt::CTRL | Qt::Key_Space, {"10"}},
        {Qt::CTRL | Qt::Key_A, {"11"}},  // although the field has a use for it
        {Qt::CTRL | Qt::SHIFT | Qt::Key_A, {}},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_S, {"12"}},
        {Qt::CTRL | Qt::Key_S, {}},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Space, {}},
        {Qt::CTRL | Qt::Key_O, {}},
        {Qt::Key_D, {}},
    };
    // Settling after each press keeps the cases apart and would show a shortcut that fired twice
    // as two entries.
    for (const auto& [keys, expected] : cases) {
        pressKeys(keys);
        EXPECT_EQ(settle(), expected) << QKeySequence(keys).toString().toStdString();
    }
    // The last case, D without a modifier, belongs to no item and so has to arrive in the field as
    // typing.
    EXPECT_TRUE(field->text().endsWith("d"));
}

TEST_F(DesktopMenu, TheKeyFilterComesBeforeTheMenuAndTheField) {
    menu.replace({submenu(0, "File", {item(1, "", "k"), item(2, "", "j")})});
    std::vector<std::pair<std::string, std::uint64_t>> offered;
    // A returned function runs in place of the key's usual effect, while an empty one lets the key
    // go on to the menu and then the field.
    application.setKeyFilter([&](const KeyStroke& stroke) {
        if (!stroke.characters.empty())
            offered.emplace_back(stroke.characters, stroke.modifiers);
        return stroke.characters == "k" ? reporting("hidden") : nullptr;
    });

    // Ctrl+K and K are both taken by the filter. Ctrl+J goes on to item 2 and Z to the field.
    // Ctrl+Shift+K yields "K", which is not "k", so the filter lets it pass, and item 1 does not
    // match it either.
    for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_K,
                                       {Qt::Key_K},
                                       Qt::CTRL | Qt::Key_J,
                                       {Qt::Key_Z},
                                       Qt::CTRL | Qt::SHIFT | Qt::Key_K,
                                       {Qt::Key_F5}})
        pressKeys(keys);
    EXPECT_THAT(settle(), ElementsAre("hidden", "hidden", "2"));
    EXPECT_EQ(field->text(), "z");
    EXPECT_EQ(offered, (decltype(offered){{"k", kCommandModifier},
                                          {"k", 0},
                                          {"j", kCommandModifier},
                                          {"z", 0},
                                          {"K", kCommandModifier | kShiftModifier}}));
}

TEST_F(DesktopMenu, StandardItemsActByThemselves) {
    using enum StandardAction;
    MenuItem first = submenu(0, "Hovi", {standard(Hide, "Hide", "h"), standard(HideOthers, "Others")});
    first.submenuEnablesItself = true;
    menu.replace({first, submenu(1, "Edit",
                                 {standard(Cut, "Cut"), standard(Copy, "Copy", "c"), standard(Paste, "Paste", "p"),
                                  standard(SelectAll, "All", "a"), standard(Zoom, "Zoom")})});

    field->setText("ab");
    // Cut leaves "ab" on the clipboard and Paste brings it back. Ctrl+P makes it "abab", Ctrl+A
    // and Ctrl+C copy all of that, the next Ctrl+P replaces the selection with the same text and
    // the last one doubles it to eight letters. Paste sits on P, so it is the menu that acts and
    // not the field's own shortcut.
    clickMenuItem({"Edit", "All"});
    clickMenuItem({"Edit", "Cut"});
    EXPECT_EQ(field->text(), "");
    clickMenuItem({"Edit", "Paste"});
    for (const auto key : {Qt::Key_P, Qt::Key_A, Qt::Key_C, Qt::Key_P, Qt::Key_P})
        pressKeys(Qt::CTRL | key);
    EXPECT_EQ(field->text(), "abababab");

    clickMenuItem({"Edit", "Zoom"});
    EXPECT_TRUE(findWidget("window")->isMaximized());
    // This menu sets the state of its items itself, so it is opened before its outline is read.
    clickMenuItem({"Hovi"});
    EXPECT_THAT(menuOutline(), testing::StartsWith("Hovi(Hide [Ctrl+H], ~Others)"));
    pressKeys(Qt::CTRL | Qt::Key_H);
    EXPECT_FALSE(isShown("window"));
    EXPECT_THAT(settle(), IsEmpty());
}

TEST_F(DesktopMenu, WhatThisSystemLacksIsGreyedOutInEveryMenu) {
    using enum StandardAction;
    const auto lacking = [](int tag, StandardAction action) {
        MenuItem item = standard(action, "lacking");
        item.tag = tag;
        return item;
    };
    MenuItem first = submenu(0, "Hovi", {lacking(1, HideOthers)});
    first.submenuEnablesItself = true;
    menu.replace({first, submenu(2, "Edit", {lacking(3, ShowAll), lacking(4, CharacterPalette), standard(Cut, "Cut")}),
                  submenu(5, "More", {submenu(6, "Deep", {lacking(7, HideOthers)})})});
    // Enabling by tag must not override that the action is unavailable, whether the item is in a
    // self-enabling menu, an ordinary one or a nested one.
    for (const int tag : {1, 3, 4, 7})
        menu.setEnabled(tag, true);
    clickMenuItem({"Hovi"});

    EXPECT_EQ(menuOutline(), "Hovi(~lacking), Edit(~lacking, ~lacking, Cut), More(Deep(~lacking))");
}

TEST_F(DesktopMenu, UnderADialogOnlyTheEditingKeysWork) {
    menu.replace({submenu(0, "Edit", {item(1, "Quit", "q"), standard(StandardAction::SelectAll, "All", "l")})});
    CredentialsPrompt prompt(application, {});
    // run() blocks its caller until the prompt ends, so it gets another thread and the test can go
    // on pressing keys.
    const support::Background run([&] { prompt.run(); });
    support::fillIn("userField", "ada");
    support::focus(*findWidget("userField"));

    // Item 1 must stay silent under the dialog, while Select All still works and acts on the
    // dialog's field instead of the window's.
    pressKeys(Qt::CTRL | Qt::Key_Q);
    pressKeys(Qt::CTRL | Qt::Key_L);
    EXPECT_THAT(settle(), IsEmpty());
    EXPECT_EQ(findWidget<QLineEdit>("userField")->selectedText(), "ada");
    // Ends the run on the other thread, which would otherwise still be waiting when the test
    // finishes.
    prompt.cancel();
}

TEST_F(DesktopMenu, AVeryLongMenuGoesOnInSubmenusWhoseItemsStillWork) {
    std::vector<MenuItem> items;
    for (int tag = 1; tag <= 450; ++tag)
        items.push_back(item(tag, std::to_string(tag), tag == 450 ? "z" : ""));
    menu.replace({submenu(0, "Long", items)});
    // Item 449 is shown two levels down, yet is removed through menu 0: the split into submenus
    // does not change which menu holds an item.
    menu.remove(0, 449);

    // Each level shows 200 items and then a submenu with the rest: 1 to 200, 201 to 400, and 401
    // to 450 without 449. Hence the three closing parentheses, two for the continuations and one
    // for the menu itself.
    EXPECT_THAT(menuOutline(), testing::HasSubstr("199, 200, …(201, 202"));
    EXPECT_THAT(menuOutline(), testing::EndsWith("448, 450 [Ctrl+Z])))"));
    pressKeys(Qt::CTRL | Qt::Key_Z);
    EXPECT_THAT(settle(), ElementsAre("450"));
}

}  // namespace
}  // namespace platform
