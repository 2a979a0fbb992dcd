#include "ui/WindowDelegate.h"

#include "container/ApplicationContext.h"
#include "container/signin/PavaManager.h"
#include "ui/WindowController.h"

namespace {

// A maximised size is the screen's: the size to keep is the one to come back to. A window manager may report the
// screen's size before it reports the state that goes with it, and a window that fills the screen is maximised in all
// but name, so that size is not kept either. The window never stays in full screen.
void storeSizeAndMode(platform::Application& desktop, platform::Size frame, bool maximized) {
    const auto preferences = PreferenceManager::GetInstance();
    preferences->setWindowModePref(maximized ? WindowMode::Maximized : WindowMode::Normal);
    const platform::Size screen = desktop.visibleFrame().size;
    const bool fillsScreen =
        screen.width > 0 && screen.height > 0 && frame.width >= screen.width && frame.height >= screen.height;
    if (!maximized && !fillsScreen && frame.width > 0 && frame.height > 0)
        preferences->setWindowSizePref(frame.width, frame.height);
}

}  // namespace

// The window buttons keep their own place through all of these.
platform::WindowEvents WindowDelegate::events(ApplicationContext& context) {
    WindowController& controller = *context.getWindowController();
    return {
        .closeRequested = [&] { controller.handleCloseButtonClick(); },
        .resized = [&context](platform::Size frame,
                              bool maximized) { storeSizeAndMode(context.desktop(), frame, maximized); },
        .minimized =
            [&] {
                controller.onWindowMinimized(MenuCarrier::MainWindow, true);
                controller.onVisibilityChange(false, "minimized");
            },
        .restored =
            [&] {
                controller.onVisibilityChange(true, "");
                controller.onWindowMinimized(MenuCarrier::MainWindow, false);
            },
        .activated = [&] { controller.onFocusChange(true); },
        .deactivated = [&] { controller.onFocusChange(false); },
    };
}

platform::WindowEvents Type3WindowDelegate::events(ApplicationContext& context) {
    WindowController& controller = *context.getWindowController();
    return {
        .closeRequested = [&] { context.getPavaManager()->handleType3WindowClose(); },
        .minimized = [&] { controller.onWindowMinimized(MenuCarrier::Type3Window, true); },
        .restored = [&] { controller.onWindowMinimized(MenuCarrier::Type3Window, false); },
    };
}
