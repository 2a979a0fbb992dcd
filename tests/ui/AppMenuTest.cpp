/*
 * Tests the application menu through the module's own messages: a description goes in from a host
 * thread, and the resulting bar, the clicks reported to the page and the error log come out. Small
 * builders compose the XML, and the fixture pairs each kind of input with a look at its effect.
 * Those looks empty the host's record or the log, so each sees only what happened since the last
 * one. Later tests cover hidden shortcuts, oversized input, the tag table by itself, and the menu
 * during sign-in.
 */
#include <gmock/gmock.h>

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "tests/container/signin/SignInTest.h"
#include "tests/support/ModuleRig.h"
#include "tests/support/Transcript.h"
#include "tests/support/Widgets.h"
#include "ui/MenuDescription.h"
#include "utils/xml/XMLText.h"

namespace {

using namespace support;
using FenwoUtils::xmlElement;
using testing::ElementsAre;
using testing::IsEmpty;
using Ids = std::vector<std::string>;

// An entry that has its id for a title. `more` is further children.
std::string item(const std::string& id, const std::string& more = "") {
    // The title equals the id, so an outline made of titles also tells which ids are in the bar.
    return "<menu>" + xmlElement("id", id) + xmlElement("title", id) + more + "</menu>";
}

std::string keys(const std::string& shortcut) {
    return xmlElement("shortcut", shortcut);
}

// Even without entries the list element is written, which is what makes the entry a menu:
// submenu("Help", "") shows as "Help()".
std::string submenu(const std::string& id, const std::string& entries) {
    return item(id, "<menuList>" + entries + "</menuList>");
}

std::string items(const Ids& ids) {
    std::string entries;
    for (const std::string& id : ids)
        entries += item(id);
    return entries;
}

std::string document(const std::string& entries) {
    return "<menu><menuList>" + entries + "</menuList></menu>";
}

// The state is text, not a bool, so that tests can send spellings such as "False".
std::string enabling(const std::string& id, const std::string& enabled) {
    return "<item>" + xmlElement("id", id) + xmlElement("isEnabled", enabled) + "</item>";
}

// The five entries that the module deletes only together.
const std::string kTabs = items({"kHoviHome", "kHoviApps", "kHoviAssets", "kHoviDiscover", "kHoviMarket"});

// The page's messages come from a thread of the host's, as they do in the application.
class AppMenuTest : public ModuleTest {
protected:
    void SetUp() override { startUp(); }

    static void tell(const std::string& name, const std::string& data) {
        // Waits for the reply, so the message has been handled when this returns, and expects that
        // reply to be empty.
        EXPECT_EQ(await(sendFromThread(name, data)), "");
    }
    static void createMenu(const std::string& entries) { tell("CreateAppMenu", document(entries)); }
    static void deleteItem(const std::string& id) {
        tell("DeleteAppMenu", "<data>" + xmlElement("id", id) + "</data>");
    }

    // The ids that the page has been told since the last look.
    Ids clicks() {
        // A click is reported from a queue, so the queue must run dry before the record is read.
        settle();
        Ids ids;
        for (const MessageObject& message : host.sent("OnHandleMenuItemClick"))
            ids.push_back(valueIn(message.xmlData, "/data/id"));
        // Empties the whole record, not only the clicks; a test that needs the other messages must
        // read them first.
        host.take();
        return ids;
    }
    Ids clickOn(const std::vector<std::string>& titles) {
        clickMenuItem(titles);
        return clicks();
    }
    Ids press(QKeyCombination combination) {
        pressKeys(combination);
        return clicks();
    }
    // The menu's error lines since the last look.
    std::vector<std::string> errors() {
        std::vector<std::string> texts;
        for (const LogLine& line : host.log.lines()) {
            // Only error lines of the menu handler count; other components may log what they like.
            if (line.level == 50 && line.component == "AppMenuHandler")
                texts.push_back(line.text);
        }
        // Clears every line, so a later count on the log starts from zero.
        host.log.clear();
        return texts;
    }

    // Sits where the UI engine puts the page, and has the keyboard.
    static QLineEdit& fieldInPage() {
        // The page's container becomes the parent and so owns the field.
        auto* field = new QLineEdit(findWidget("cefContainerView"));
        field->show();
        focus(*field);
        return *field;
    }
};

TEST_F(AppMenuTest, TheBarFollowsItsDescription) {
    const std::string off = "<featureFlag>off</featureFlag>";
    // Each case holds entries and the outline they must give. "cmd" becomes Ctrl and "ctrl"
    // becomes Meta, a capital letter adds Shift, and "cmd+" without a key gives no shortcut. Only
    // the exact words "off" and "false" hide or disable, so "Off" and "False" have no effect. Of
    // two titles the first is taken. kServices gets a submenu though none is described, and a
    // malformed text gives an empty bar.
    const std::pair<std::string, std::string> cases[] = {
        {submenu("File", item("Find", keys("cmd+f")) + "<separator/>" + submenu("More", item("Deep"))) +
             submenu("Help", ""),
         "File(Find [Ctrl+F], -, More(Deep)), Help()"},
        {submenu("M", item("a", keys("ctrl+space")) + item("b", keys("cmd+alt+B")) + item("c", keys("cmd+"))),
         "M(a [Meta+Space], b [Ctrl+Alt+Shift+B], c)"},
        {submenu("M",
                 item("a", off) + "<separator>" + off + "</separator>" + item("b", "<featureFlag>Off</featureFlag>")),
         "M(b)"},
        {submenu("M", item("a", "<isEnabled>false</isEnabled>") + item("b", "<isEnabled>False</isEnabled>")),
         "M(~a, b)"},
        {"stray text<other><title>A &amp; é</title><title>B</title><menuList>" + item("lost") + "</menuList></other>",
         "A & é()"},
        {submenu("M", item("kServices")) + submenu("kWindow", item("a")), "M(kServices()), kWindow(a)"},
        {"<menu><title>unclosed</menu>", ""},
    };
    for (const auto& [entries, outline] : cases) {
        // Each description replaces the bar of the case before, so the outline shows nothing left
        // over.
        createMenu(entries);
        EXPECT_EQ(menuOutline(), outline);
        // The log is not cleared between cases; the count of one holds because no two descriptions
        // are alike.
        EXPECT_EQ(host.log.count(30, "AppMenuHandler", "OnCreateAppMenu() Data " + document(entries)), 1);
    }
}

// However long the page's titles, every menu keeps its place in the bar, and a title loses its end rather than run off.
TEST_F(AppMenuTest, ALongTitleTakesNoMenuOffTheBar) {
    const std::string longTitle = xmlElement("title", std::string(1000, 'F'));
    createMenu("<menu><id>kFile</id>" + longTitle + "<menuList><menu><id>kA</id>" + longTitle +
               "</menu></menuList></menu>" + submenu("Help", ""));
    const auto& bar = dynamic_cast<const QMenuBar&>(awaitWidget("menuBar"));
    ASSERT_EQ(bar.actions().size(), 2);
    for (const QAction* action : bar.actions()) {
        // actionGeometry() takes a pointer to a non-const action, though it changes nothing.
        const QRect place = bar.actionGeometry(const_cast<QAction*>(action));
        EXPECT_FALSE(place.isEmpty()) << action->text().size();
        EXPECT_LE(place.right(), bar.width()) << action->text().size();
    }
    const QAction* file = bar.actions().front();
    const QAction* inner = file->menu()->actions().front();
    for (const QAction* action : {file, inner}) {
        // The last character is the ellipsis, which shows that the title was shortened at its end,
        // both in the bar and inside a menu.
        EXPECT_TRUE(action->text().endsWith(QChar(0x2026))) << action->text().size();
        EXPECT_LT(action->text().size(), 200);
    }
}

TEST_F(AppMenuTest, EachItemReportsItsOwnIdByClickAndByKey) {
    // Replaced by the next description; its shortcut is pressed at the end of the test and must be
    // dead.
    createMenu(submenu("Old", item("gone", keys("cmd+g"))));
    // An entry that is left out and a separator stand before the real items, so an id looked up by
    // mere position would come out wrong.
    createMenu(submenu("A", item("skipped", "<featureFlag>off</featureFlag>") + "<separator/>" +
                                submenu("Sub", item("a<&>", keys("cmd+shift+a"))) + item("kBringAllToFront")) +
               submenu("B", item("b", keys("alt+,"))));
    // With the keyboard in the page's field, the shortcuts below must still reach the menu.
    fieldInPage();

    clickMenuItem({"A", "Sub", "a<&>"});
    settle();
    // Checked as the full line once, since clicks() compares only ids: the id is escaped in the
    // message but appears raw in the log.
    EXPECT_THAT(
        describe(host.sent("OnHandleMenuItemClick")),
        ElementsAre("Applet/HoviContainer_JS/1.0#" + mainViewGuid +
                    " OnHandleMenuItemClick [async] <?xml version=\"1.0\"?><data><id>a&lt;&amp;&gt;</id></data>"));
    EXPECT_EQ(host.log.count(30, "AppMenuHandler", "handleMenuItemClick() menuItemId a<&>"), 1);
    // Removes the click just checked, which the next clickOn() would otherwise report again.
    host.take();

    EXPECT_EQ(clickOn({"A", "kBringAllToFront"}), Ids{"kBringAllToFront"});
    EXPECT_EQ(press(Qt::CTRL | Qt::SHIFT | Qt::Key_A), Ids{"a<&>"});
    EXPECT_EQ(press(Qt::ALT | Qt::Key_Comma), Ids{"b"});
    EXPECT_THAT(press(Qt::CTRL | Qt::Key_G), IsEmpty());
}

TEST_F(AppMenuTest, AnUpdateReachesTheLastItemWithEachId) {
    // The id "twin" stands in both menus, and only the one in B has a shortcut.
    createMenu(submenu("A", items({"twin", "a"})) + submenu("B", item("twin", keys("cmd+t")) + item("kCut")));
    EXPECT_EQ(clickOn({"B", "twin"}), Ids{"twin"});

    tell("UpdateAppMenu", "<itemList>" + enabling("unknown", "false") + enabling("twin", "false") +
                              enabling("kCut", "false") + enabling("A", "false") + "</itemList>");
    // The twin in B is disabled and the one in A is not, so the last item with an id is the one
    // reached. The unknown id changes nothing.
    EXPECT_EQ(menuOutline(), "~A(twin, a), B(~twin [Ctrl+T], ~kCut)");
    EXPECT_THAT(press(Qt::CTRL | Qt::Key_T), IsEmpty());

    // Malformed, so it is dropped as a whole: the twin stays disabled although its entry comes
    // before the break.
    tell("UpdateAppMenu", "<itemList>" + enabling("twin", "true") + "<unclosed></itemList>");
    // Both count as enabled: "False" is not the exact word, and kCut has no state at all.
    tell("UpdateAppMenu", "<itemList>" + enabling("A", "False") + "<item><id>kCut</id></item></itemList>");
    EXPECT_EQ(menuOutline(), "A(twin, a), B(~twin [Ctrl+T], kCut)");
    EXPECT_EQ(clickOn({"A", "twin"}), Ids{"twin"});
    // Neither the unknown id nor the malformed list leaves an error line.
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(AppMenuTest, OnlyTheTabsTogetherAndTheSearchItemCanBeDeleted) {
    const std::string kAllTabs = "kHoviHome, kHoviApps, kHoviAssets, kHoviDiscover, kHoviMarket";
    // The error is the last field, so a case that leaves it out expects none.
    const struct {
        std::string entries;
        Ids deleted;
        std::string outline;
        std::string error;
    } cases[] = {
        {submenu("kWindow", kTabs + "<separator/>" + item("last")), {"kHoviApps"}, "kWindow(last)"},
        {submenu("kWindow", kTabs), {"kHoviMarket"}, "kWindow()"},
        {submenu("kWindow", item("first") + kTabs + item("last")),
         {"kHoviHome", "kHoviHome"},
         "kWindow(last)",
         "None of home, app, your work menus, discover or market place exist."},
        {submenu("kWindow", items({"first", "kHoviApps"})),
         {"kHoviApps"},
         "kWindow(first, kHoviApps)",
         "Atleast one of home, app, your work, discover and market place menus exist."},
        {submenu("M", kTabs), {"kHoviAssets"}, "M(" + kAllTabs + ")", "Window Menu Item does not exist"},
        {submenu("M", kTabs) + item("kWindow"), {"kHoviDiscover"}, "M(" + kAllTabs + "), kWindow"},
        {submenu("kFile", items({"a", "kSearch"})), {"kSearch", "kSearch"}, "kFile(a)", "search menu does not Exist."},
        {submenu("M", item("kSearch")), {"kSearch"}, "M(kSearch)", "fileMenuItem Menu Item does not exist"},
        {submenu("kFile", item("a")) + submenu("M", item("kSearch")), {"kSearch"}, "kFile(a), M(kSearch)"},
        {submenu("kFile", item("a")), {"a", "kFile", "unknown", ""}, "kFile(a)"},
    };
    for (const auto& [entries, deleted, outline, error] : cases) {
        createMenu(entries);
        // Some cases delete twice: the first deletion succeeds silently, and the second finds
        // nothing and gives the expected error.
        for (const std::string& id : deleted)
            deleteItem(id);
        EXPECT_EQ(menuOutline(), outline);
        // Compares the whole list, so a second error line would fail the case too.
        EXPECT_EQ(errors(), error.empty() ? Ids() : Ids{"Inside deleteAppMenu(): " + error}) << outline;
    }
}

TEST_F(AppMenuTest, WhatADeletionLeavesStillWorks) {
    // Here "first", a submenu, is among the six entries that go with the tabs, and its inner item
    // with a shortcut goes along.
    createMenu(submenu("kFile", item("kSearch", keys("cmd+f")) + item("a")) +
               submenu("kWindow", submenu("first", item("inner", keys("cmd+i"))) + kTabs + item("b")));
    deleteItem("kSearch");
    deleteItem("kHoviHome");
    // Names two items that are already gone; the single error expected below shows that this is
    // ignored quietly.
    tell("UpdateAppMenu", "<itemList>" + enabling("first", "false") + enabling("inner", "true") + "</itemList>");
    tell("DeleteAppMenu", "<data><id>kSearch</data>");

    EXPECT_THAT(errors(), ElementsAre("Inside OnDeleteAppMenu: error in XMLParser"));
    // The items that are left have moved up, and each must still report its own id.
    EXPECT_EQ(clickOn({"kFile", "a"}), Ids{"a"});
    EXPECT_EQ(clickOn({"kWindow", "b"}), Ids{"b"});
    EXPECT_THAT(press(Qt::CTRL | Qt::Key_F), IsEmpty());
    // The shortcut of an item inside a deleted submenu must die with it.
    EXPECT_THAT(press(Qt::CTRL | Qt::Key_I), IsEmpty());
}

TEST_F(AppMenuTest, StandardItemsActWithoutThePage) {
    createMenu(submenu("App", items({"kHideLumivo", "kHideOthers"})) +
               submenu("Edit", items({"kCut", "kCopy", "kPaste", "kSelectAll", "kEmojiSymbol", "kShowAll", "kZoom"})));
    QLineEdit& field = fieldInPage();
    // Clicks each item in turn and expects that the page hears of none of them.
    const auto choose = [this](const Ids& ids) {
        for (const std::string& id : ids)
            EXPECT_THAT(clickOn({"Edit", id}), IsEmpty()) << id;
    };

    field.setText("ab");
    choose({"kSelectAll", "kCopy"});
    // Moves the cursor to the end and drops the selection, so the paste adds to "ab" and gives
    // "abab" where it would otherwise replace the text.
    field.end(false);
    choose({"kPaste", "kEmojiSymbol", "kShowAll"});
    EXPECT_EQ(field.text(), "abab");
    choose({"kSelectAll", "kCut"});
    EXPECT_EQ(field.text(), "");
    // The cut takes what the paste had made, so the clipboard now holds "abab" and no longer the
    // copied "ab".
    EXPECT_EQ(QApplication::clipboard()->text(), "abab");

    choose({"kZoom"});
    EXPECT_TRUE(findWidget("mainWindow")->isMaximized());

    // What cannot act here stays greyed out in every menu, whatever the page says.
    tell("UpdateAppMenu",
         "<itemList>" + enabling("kHideOthers", "true") + enabling("kShowAll", "true") + "</itemList>");
    // The item is disabled, so clickMenuItem() returns without triggering it.
    EXPECT_THAT(clickOn({"App", "kHideOthers"}), IsEmpty());
    EXPECT_EQ(menuOutline(),
              "App(kHideLumivo, ~kHideOthers), Edit(kCut, kCopy, kPaste, kSelectAll, ~kEmojiSymbol, "
              "~kShowAll, kZoom)");
    EXPECT_THAT(clickOn({"App", "kHideLumivo"}), IsEmpty());
    EXPECT_FALSE(isShown("mainWindow"));
}

TEST_F(AppMenuTest, TheWindowActsOnCloseAndMinimiseItself) {
    createMenu(submenu("M", items({"kClose", "kMinimize", "kEnterFullScreen"})));
    // The same ids go in by the menu and by the page's own message, and both ways must end alike.
    const std::function<void(const std::string&)> ways[] = {
        [](const std::string& id) {
            clickMenuItem({"M", id});
        },
        [](const std::string& id) { tell("AppMenuClick", "<data>" + xmlElement("id", id) + "</data>"); },
    };
    const QWidget* window = findWidget("mainWindow");
    for (const auto& choose : ways) {
        // An id without a handler: it only adds the one error line checked below.
        choose("kEnterFullScreen");
        choose("kMinimize");
        // The window system reports the change from its queue, hence a wait and not a plain check.
        EXPECT_TRUE(eventually([&] { return window->isMinimized(); }));
        // Brings the window back from the minimised state, so that closing it is a change that can
        // be seen.
        send("ShowContainerWindow");
        choose("kClose");
        EXPECT_TRUE(eventually([&] { return !window->isVisible(); }));
        EXPECT_THAT(clicks(), IsEmpty());
        // Reading the errors also clears them, so the second way is checked against its own line
        // alone.
        EXPECT_THAT(errors(), ElementsAre("There is no handling of this app menu ID: 'kEnterFullScreen'"));
        // The next pass, and the last check of this test, need the window visible again.
        send("ShowContainerWindow");
    }

    // A malformed message and an id that this road does not handle each give an error, and the
    // window stays as it was.
    tell("AppMenuClick", "<data><id>kClose</data>");
    tell("AppMenuClick", "<data><id>kPreferences</id></data>");
    EXPECT_THAT(errors(), ElementsAre("OnAppMenuClick: error in XMLParser",
                                      "There is no handling of this app menu ID: 'kPreferences'"));
    EXPECT_THAT(clicks(), IsEmpty());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AppMenuTest, SomeClicksBringUpTheWindowOrThePageOnTheirWay) {
    // For each id: whether the click must restore the window, and whether it must show the page as
    // well.
    const struct {
        std::string id;
        bool showsWindow;
        bool showsPage;
    } cases[] = {
        {"kAboutLumivo", true, true}, {"kPreferences", true, true},      {"kSearch", true, true},
        {"kQuitLumivo", true, false}, {"kLogInViaBrowser", true, false}, {"kHoviHome", false, false},
    };
    QWidget* window = findWidget("mainWindow");
    for (const auto& [id, showsWindow, showsPage] : cases) {
        createMenu(submenu("M", item(id)));
        // Page and window are put out of sight before each click, so whatever is seen afterwards
        // was brought up by that click.
        findWidget("cefContainerView")->hide();
        window->showMinimized();

        // The page hears of the click in every case, whatever happens to the window.
        EXPECT_EQ(clickOn({"M", id}), Ids{id});
        EXPECT_EQ(!window->isMinimized(), showsWindow) << id;
        EXPECT_EQ(isShown("cefContainerView"), showsPage) << id;
    }
    EXPECT_FALSE(host.log.mentions("quitLumivo"));
}

TEST_F(AppMenuTest, HiddenShortcutsComeBeforeThePageAndNeedNoMenu) {
    // The next registration replaces this one, so Ctrl+R must do nothing below.
    tell("RegisterHiddenShortcuts", document(item("replaced", keys("cmd+r"))));
    // Covers the odd entries: no key, no shortcut, an empty id, an item inside a submenu, and two
    // items with the same key.
    tell("RegisterHiddenShortcuts",
         document(item("keyless", keys("cmd")) + item("blank") + item("never", keys("cmd+shift+d")) +
                  item("upper", keys("cmd+shift+D")) + item("lower", keys("cmd+d")) + item("second", keys("cmd+d")) +
                  item("bare", keys("q")) + item("", keys("cmd+n")) + submenu("M", item("nested", keys("cmd+m")))));
    // Malformed, and must leave the registered shortcuts in force.
    tell("RegisterHiddenShortcuts", "<menu><menuList></menu>");
    const QLineEdit& field = fieldInPage();

    // The case of the letter follows Shift, so Ctrl+Shift+D finds "upper" and not "never". Alt is
    // not looked at, hence "lower" also for Ctrl+Alt+D. Of "lower" and "second", which share a
    // key, the first wins. An item in a submenu is not registered.
    const std::pair<QKeyCombination, Ids> cases[] = {
        {Qt::CTRL | Qt::Key_D, {"lower"}},
        {Qt::CTRL | Qt::ALT | Qt::Key_D, {"lower"}},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_D, {"upper"}},
        {Qt::Key_Q, {"bare"}},
        {Qt::Key_D, {}},
        {Qt::CTRL | Qt::Key_F5, {}},
        {Qt::CTRL | Qt::Key_R, {}},
        {Qt::CTRL | Qt::Key_M, {}},
        // Without an id it stands for the first item of a menu that is not there.
        {Qt::CTRL | Qt::Key_N, {}},
    };
    for (const auto& [combination, ids] : cases)
        EXPECT_EQ(press(combination), ids) << QKeySequence(combination).toString().toStdString();
    // Of all the keys pressed, only the plain D reached the field; the Q was taken by its shortcut
    // before the page saw it.
    EXPECT_EQ(field.text(), "d");
    EXPECT_EQ(menuOutline(), "");
    // Just one press, the one with Shift, logs a capital D.
    EXPECT_EQ(host.log.count(30, "AppMenuHandler", "Hidden shortcut pressed: D"), 1);

    // A menu item with the same keys does not take them over from the hidden shortcut.
    createMenu(submenu("M", item("shadowed", keys("cmd+d"))));
    EXPECT_EQ(press(Qt::CTRL | Qt::Key_D), Ids{"lower"});

    // Once the module has ended, the keys belong to the host again, so a Q is typed like any other
    // letter.
    finalizeModule();
    QLineEdit hostsOwn;
    hostsOwn.show();
    focus(hostsOwn);
    EXPECT_THAT(press(Qt::Key_Q), IsEmpty());
    EXPECT_EQ(hostsOwn.text(), "q");
}

TEST_F(AppMenuTest, HugeAndVeryDeepDescriptionsDoNoHarm) {
    std::string wide;
    for (int index = 0; index < 20'000; ++index)
        wide += item("i" + std::to_string(index));
    // The shortcut sits on the last of the 20,001 entries, so it works only if the whole list was
    // taken in.
    createMenu(submenu("Wide", wide + item("last", keys("cmd+l"))));
    EXPECT_EQ(press(Qt::CTRL | Qt::Key_L), Ids{"last"});

    constexpr int kDepth = 50'000;
    // Elements are opened in one loop and closed in the next, so each menu lies inside the one
    // before.
    std::string deep;
    for (int level = 0; level < kDepth; ++level)
        deep += "<menu><title>d</title><menuList>";
    for (int level = 0; level < kDepth; ++level)
        deep += "</menuList></menu>";
    // Each of the other messages gets the same deep text, and tell() checks that it is still
    // answered.
    for (const char* message : {"UpdateAppMenu", "DeleteAppMenu", "AppMenuClick", "RegisterHiddenShortcuts"})
        tell(message, document(deep));
    createMenu(deep + submenu("After", item("a")));
    // Every level is titled "d" and no other title has that letter, so the count is the depth that
    // was kept: 32 of 50,000.
    EXPECT_EQ(std::ranges::count(menuOutline(), 'd'), 32);
    // The menu after the deep one is read as usual.
    EXPECT_EQ(clickOn({"After", "a"}), Ids{"a"});
}

// Deleting tells the bar's tags to forget ids; one that they do not hold must leave them as they are.
TEST(AppMenuTags, ForgetOnlyTheIdsThatTheyHold) {
    // Tags follow the order of the document: "a" has 0 and "b" has 1.
    MenuTags tags = MenuDescription::read(document(items({"a", "b"}))).tags;
    EXPECT_EQ(tags.take("absent"), std::nullopt);
    EXPECT_EQ(tags.take("b"), 1);
    // The first take() removed the id, so a second finds nothing, and "a" keeps its tag.
    EXPECT_EQ(tags.take("b"), std::nullopt);
    EXPECT_EQ(tags.tagOf("a"), 0);
    EXPECT_EQ(tags.tagOf("b"), std::nullopt);
}

using AppMenuDuringSignIn = signin::SignInTest;

TEST_F(AppMenuDuringSignIn, SwitchingToTheBrowserClosesTheSignInWindowFirst) {
    send("RegisterHiddenShortcuts", document(item("kLogInViaBrowser", keys("cmd+b"))));
    send("CreateAppMenu", document(submenu("kFile", item("kLogInViaBrowser"))));
    // The hidden shortcut and the menu item must lead to the same messages.
    const std::function<void()> ways[] = {
        [] { pressKeys(Qt::CTRL | Qt::Key_B); },
        // The main window is hidden meanwhile, so the bar is in the sign-in window.
        [] {
            clickMenuItem({"kFile", "kLogInViaBrowser"});
        },
    };
    for (const auto& choose : ways) {
        // Each way ends the sign-in, so the page has to be reached anew for the next one.
        reachType3Page();
        focus(*type3Window());
        // Shows that the bar has moved to the sign-in window, without which the click would go
        // elsewhere.
        ASSERT_EQ(awaitWidget("menuBar").window(), type3Window());
        // Drops what the sign-in itself sent, so the list below holds only what the choice caused.
        host.take();

        choose();
        ASSERT_TRUE(eventually([] { return type3Window() == nullptr && isShown("mainWindow"); }));
        Lines sent = transcript(host);
        // Visibility messages are left out of the comparison, which is about the order of the
        // rest.
        std::erase_if(sent, [](const std::string& text) { return text.find("HoviVisibilityChange") != text.npos; });
        // The order is the point: the view is hidden and destroyed before the switch is requested,
        // and the page hears of the click last.
        EXPECT_THAT(sent, ElementsAre(testing::HasSubstr(" HideView "), testing::HasSubstr(" DestroyView "),
                                      line::toBusinessLogic("SwitchToBrowserBasedLogin [async]"),
                                      line::ingestEvent({{"event.subtype", "option"},
                                                         {"event.type", "click"},
                                                         {"event.value", "Signin with browser"},
                                                         {"event.workflow", "Menu"}}),
                                      line::toPage("OnHandleMenuItemClick [async] " +
                                                   line::document("<data><id>kLogInViaBrowser</id></data>"))));
        // With the sign-in window gone, the bar must be back in the main window.
        EXPECT_EQ(awaitWidget("menuBar").window(), findWidget("mainWindow"));
    }
    // Once for each of the two ways.
    EXPECT_EQ(host.log.count(30, "AppMenuHandler", "handleMenuItemClick() type3 Window is visible going to hide it"),
              2);
}

}  // namespace
