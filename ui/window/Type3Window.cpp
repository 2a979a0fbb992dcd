// The window in which a "type3" sign-in runs, in place of the main window.
#include <span>
#include <utility>

#include "container/ApplicationContext.h"
#include "ui/AppMenuHandler.h"
#include "ui/WindowController.h"
#include "ui/WindowDelegate.h"
#include "utils/xml/XMLText.h"

namespace {

// The menu items that make no sense while their window is minimised.
constexpr const char* kMainWindowItems[] = {"kMinimize",     "kHoviHome",   "kHoviAssets", "kHoviApps",
                                            "kHoviDiscover", "kHoviMarket", "kZoom"};
constexpr const char* kType3WindowItems[] = {"kMinimize", "kZoom"};

}  // namespace

void WindowController::createType3Window(const std::string& title) {
    platform::Application& desktop = context_.desktop();
    const platform::WindowSettings settings{
        .name = "type3Window",
        .title = title,
        .content = placeOnScreen({}, desktop.visibleFrame()),
        .minimumSize = kMinimumWindowSize,
        // The main window is hidden meanwhile, and its menu has items for this moment too.
        .carriesMenuBar = true,
    };
    const auto window = std::make_shared<platform::Window>(desktop, settings, Type3WindowDelegate::events(context_));
    if (const auto earlier = type3Window_.exchange(window)) {
        earlier->close();
        forgetType3Window();
    }
}

void WindowController::showType3SignInView() {
    const auto window = type3Window_.get();
    if (!window || context_.quitInProgress)
        return;
    platform::Application& desktop = context_.desktop();
    appHidden_ = false;
    desktop.call([&] {
        desktop.setForeground(true);
        desktop.activate();
        window->show();
        perform(&MainWindow::hideWindow);
    });
    // It carries the menu bar now, whose items the page greyed while the main window was minimised.
    if (minimized_.get().mainWindow)
        reportMenuItems(MenuCarrier::Type3Window, true);
}

void WindowController::hideType3SignInView() {
    if (const auto window = type3Window_.exchange(nullptr)) {
        window->close();
        forgetType3Window();
    }
}

void WindowController::onWindowMinimized(MenuCarrier window, bool minimized) {
    if (window == MenuCarrier::MainWindow && minimized)
        cancelHeldShow();
    minimized_.with([&](Minimized& state) {
        (window == MenuCarrier::MainWindow ? state.mainWindow : state.type3Window) = minimized;
    });
    reportMenuItems(window, !minimized);
}

void WindowController::forgetType3Window() {
    const auto [wasMinimized, mainMinimized] = minimized_.with([](Minimized& state) {
        return std::pair{std::exchange(state.type3Window, false), state.mainWindow};
    });
    if (wasMinimized != mainMinimized)
        reportMenuItems(MenuCarrier::Type3Window, !mainMinimized);
}

void WindowController::reportMenuItems(MenuCarrier window, bool enabled) {
    const auto menu = context_.getAppMenuHandler().get();
    if (!menu)
        return;
    const std::span<const char* const> ids = window == MenuCarrier::MainWindow
                                                 ? std::span<const char* const>(kMainWindowItems)
                                                 : std::span<const char* const>(kType3WindowItems);
    AppMenuHandler::ItemStates items;
    for (const char* id : ids)
        items.emplace_back(id, FenwoUtils::xmlBool(enabled));
    menu->updateAppMenuToJS(items);
}

void* WindowController::type3ContentView() const {
    const auto window = type3Window_.get();
    return window ? window->contentView() : nullptr;
}
