#include <filesystem>

#include <QLineEdit>

#include "tests/support/ModuleRig.h"
#include "tests/support/Programs.h"
#include "tests/support/Transcript.h"
#include "tests/support/Widgets.h"
#include "ui/StatusBarManager.h"

namespace {

using namespace support;

class StatusIconTest : public ModuleTest {
protected:
    static std::string change(const std::string& name) {
        return await(sendFromThread("ChangeNotificationIcon",
                                    "<NotificationIconData><iconType>" + name + "</iconType></NotificationIconData>"));
    }
    static std::string image() { return std::filesystem::path(statusImage()).filename(); }
};

TEST_F(StatusIconTest, ShowsFromTheWindowsCreationUntilQuitting) {
    initializeModule();
    EXPECT_EQ(send("CurrentNotificationIcon"), "4");
    EXPECT_EQ(image(), "");

    send("StartCreateWindowWorkflow", startWorkflowData());
    EXPECT_EQ(image(), "offline.png");
    EXPECT_EQ(statusItem()->toolTip(), "Lumivo");

    send("QuitUI");
    EXPECT_TRUE(eventually([] { return statusItem() == nullptr; }));
    EXPECT_EQ(change("sync"), "true");
    EXPECT_EQ(statusItem(), nullptr);
}

// As after a start that kept the window closed, whose page or business logic has set the state since.
TEST_F(StatusIconTest, AStateAskedForBeforeTheWindowIsWhatTheIconShowsWithIt) {
    initializeModule();
    EXPECT_EQ(change("syncpaused"), "true");
    send("StartCreateWindowWorkflow", startWorkflowData());
    EXPECT_EQ(image(), "syncpaused.png");
    EXPECT_EQ(send("CurrentNotificationIcon"), "3");
}

TEST_F(StatusIconTest, EachStateHasItsImageAndNumber) {
    startUp();
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"Sync", "normal", "5"},     {"sync", "sync", "0"},
        {"", "normal", "5"},         {"syncerror", "syncerror", "1"},
        {"normal", "normal", "5"},   {"badge", "badge", "2"},
        {"offline", "offline", "4"}, {"syncpaused", "syncpaused", "3"},
    };
    for (const auto& [asked, shown, number] : cases) {
        host.log.clear();
        EXPECT_EQ(change(asked), "true");
        EXPECT_EQ(image(), shown + ".png");
        EXPECT_EQ(send("CurrentNotificationIcon"), number);
        EXPECT_EQ(host.log.count(30, "StatusBarManager", "setStatusBarIcon(): statusItem: 1, iconType: " + shown), 1);
    }

    EXPECT_EQ(change("sync</iconType><unclosed>"), "false");
    EXPECT_EQ(image(), "syncpaused.png");
    for (const int outOfRange : {-1, 6})
        EXPECT_EQ(StatusBarManager::iconTypeToString(StatusBarManager::NotificationIconType(outOfRange)), "");
}

TEST_F(StatusIconTest, OnAnOlderSystemTheImageFollowsTheTheme) {
    sandbox.write("System/Library/CoreServices/SystemVersion.plist", propertyListOf({{"ProductVersion", "10.13.6"}}));
    startUp();
    change("badge");
    EXPECT_EQ(image(), "lumivo_badge.png");

    QApplication::setPalette(QPalette(Qt::black, Qt::black));
    EXPECT_TRUE(eventually([] { return image() == "lumivo_badge_dark.png"; }));
}

TEST_F(StatusIconTest, WithoutADesktopTheStateIsStillKept) {
    desktop.reset();
    initializeModule();
    EXPECT_EQ(change("badge"), "true");
    send("StartCreateWindowWorkflow", startWorkflowData());

    EXPECT_EQ(send("CurrentNotificationIcon"), "2");
    // Once for the change, and once for the window that has no icon to show it in.
    EXPECT_EQ(host.log.count(30, "StatusBarManager", "setStatusBarIcon(): statusItem: 0, iconType: badge"), 2);
}

TEST_F(StatusIconTest, EitherButtonBringsThePageUpAndTellsTheBusinessLogic) {
    const std::string event = line::ingestEvent({{"event.subcategory", "Initialize"},
                                                 {"event.subtype", "app"},
                                                 {"event.type", "launch"},
                                                 {"event.value", "task icon"},
                                                 {"event.workflow", "Launch"}});
    const std::string reset = line::toBusinessLogic("ResetPanelsNotificationIconState [async] 2");
    const std::string consent = line::toBusinessLogic("ShowGCConsentOnMenuBarIconClick [async]");
    const std::tuple<Qt::MouseButton, const char*, Lines> cases[] = {
        {Qt::LeftButton, "normal", {event, consent}},
        {Qt::RightButton, "sync", {event, consent}},
        {Qt::LeftButton, "badge", {event, reset, consent}},
        {Qt::RightButton, "badge", {event, reset, consent}},
    };
    startUp();
    auto* page = new QLineEdit(findWidget("cefContainerView"));
    page->show();
    for (const auto& [button, state, expected] : cases) {
        change(state);
        page->clearFocus();
        send("HideUI");
        ASSERT_TRUE(eventually([] { return !isShown("mainWindow"); }));
        host.take();

        clickStatusItem(button);
        EXPECT_TRUE(eventually([&] { return page->isVisible() && page->window()->focusWidget() == page; }));
        Lines told = transcript(host);
        std::erase_if(told, [](const std::string& text) { return text.find("HoviVisibilityChange") != text.npos; });
        EXPECT_EQ(told, expected);
    }
}

}  // namespace
