// The window in which a "type3" sign-in runs, in place of the main window.
#include "container/ApplicationContext.h"
#include "ui/WindowController.h"
#include "ui/WindowDelegate.h"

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
    if (const auto earlier = type3Window_.exchange(window))
        earlier->close();
}

void WindowController::showType3SignInView() {
    const auto window = type3Window_.get();
    if (!window)
        return;
    platform::Application& desktop = context_.desktop();
    desktop.call([&] {
        desktop.setForeground(true);
        desktop.activate();
        window->show();
        perform(&MainWindow::hideWindow);
    });
}

void WindowController::hideType3SignInView() {
    if (const auto window = type3Window_.exchange(nullptr))
        window->close();
}

void* WindowController::type3ContentView() const {
    const auto window = type3Window_.get();
    return window ? window->contentView() : nullptr;
}
