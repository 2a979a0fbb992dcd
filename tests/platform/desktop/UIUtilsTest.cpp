/*
 * Checks the UI helpers against an offscreen desktop: the pixel ratio, plain windows made for a
 * caller, their close button and the safe area at the top. The first test builds its own desktop
 * so that it can also look at the state after that desktop is gone; the others use the fixture's.
 */
#include <QWindow>

#include "tests/platform/desktop/DesktopFixture.h"
#include "utils/os/UIUtils.h"

namespace platform {
namespace {

using FenwoUtils::UIUtils;
using support::Background;

using UIUtilsOnADesktop = DesktopFixture;

TEST(UIUtils, TheDpiRatioIsTheScreensOnAnyThreadAndOneWithoutADesktop) {
    support::Sandbox sandbox;
    {
        const support::OffscreenDesktop desktop(sandbox, {1440, 900}, 2);
        EXPECT_EQ(UIUtils::GetDpiRatio(), 2.0F);
        EXPECT_EQ(Background(UIUtils::GetDpiRatio).result(), 2.0F);
    }
    EXPECT_EQ(UIUtils::GetDpiRatio(), 1.0F);
    EXPECT_EQ(UIUtils::CreateAppWindow({100, 100, true, ""}), nullptr);
}

TEST_F(UIUtilsOnADesktop, MakesACentredWindowThatOutlivesTheApplication) {
    for (const bool show : {true, false}) {
        // The height comes before the width. On the 1440 by 900 desktop the window lands at (1440
        // - 400) / 2 = 520 and (900 - 300) / 2 = 300.
        void* made = Background([&] { return UIUtils::CreateAppWindow({300, 400, show, "Title"}); }).result();
        // The caller owns the window. In the second round the application is already closed, and
        // making one must still work.
        const std::unique_ptr<QWidget> window(static_cast<QWidget*>(made));
        application.close();
        EXPECT_EQ(window->geometry(), QRect(520, 300, 400, 300));
        EXPECT_EQ(window->windowTitle(), "Title");
        EXPECT_EQ(window->isVisible(), show);
    }
}

TEST_F(UIUtilsOnADesktop, DisablesTheCloseButtonOfEitherKindOfWindow) {
    Window own(application, mainWindow(), {});
    const std::unique_ptr<QWidget> plain(static_cast<QWidget*>(UIUtils::CreateAppWindow({300, 400, true, ""})));
    for (const bool enabled : {false, true}) {
        // The null pointer stands for no window and must be ignored.
        for (void* window : {own.contentView(), static_cast<void*>(plain.get()), static_cast<void*>(nullptr)})
            UIUtils::UpdateWindowCloseButton(window, enabled);
        EXPECT_EQ(support::findWidget("closeButton")->isEnabled(), enabled);
        EXPECT_EQ(plain->windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint), enabled);
        // Qt hides a widget when its window flags are changed, so the window has to be visible
        // again afterwards.
        EXPECT_TRUE(plain->isVisible());
    }
}

TEST_F(UIUtilsOnADesktop, ExtendsTheSafeAreaOnlyOnASystemThatHasOne) {
    QWidget view;
    UIUtils::extendSafeAreaAtTop(&view);
    // Qt sets this attribute on every new widget, so the first call has to clear it, while the
    // second, with the system version file in place, has to leave it set.
    EXPECT_FALSE(view.testAttribute(Qt::WA_ContentsMarginsRespectsSafeArea));

    sandbox.write(
        "System/Library/CoreServices/SystemVersion.plist",
        "<?xml version=\"1.0\"?><plist><dict><key>ProductVersion</key><string>10.15.7</string></dict></plist>");
    QWidget older;
    UIUtils::extendSafeAreaAtTop(&older);
    EXPECT_TRUE(older.testAttribute(Qt::WA_ContentsMarginsRespectsSafeArea));
}

}  // namespace
}  // namespace platform
