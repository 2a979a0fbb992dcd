// Building the main window: its size and place, its theme, and what comes into being with it.
#include <vector>

#include "container/ApplicationContext.h"
#include "ui/AppMenuHandler.h"
#include "ui/StatusBarManager.h"
#include "ui/WindowController.h"
#include "ui/WindowDelegate.h"
#include "utils/strings/StringUtils.h"

using platform::Appearance;

namespace {

// Anything but five numbers stands for the default.
WindowDimension getDimensionsArg(const std::string& text) {
    std::vector<std::string> parts;
    if (StringUtils::SplitStrings(parts, text, ":") != 5)
        return {};
    const auto number = [&](std::size_t index) { return StringUtils::NativeStringToInt(parts[index]); };
    return {number(0), number(1), number(2), number(3), number(4) != 0, true};
}

Appearance appearanceFor(const std::string& theme, const std::string& fgState) {
    if (fgState != kTrue || theme == "light")
        return Appearance::Light;
    return theme == "darkest" ? Appearance::Dark : Appearance::System;
}

}  // namespace

void WindowController::createWindow() {
    if (windowCreated_.exchange(true))
        return;
    kLog.info("Creating main application window");

    WindowMode mode = WindowMode::Normal;
    WindowDimension dims;
    if (!validateAndGetDimensionsArg(dims))
        PreferenceManager::GetInstance()->getWindowSizeAndModePref(dims.width, dims.height, mode);
    if (context_.argument("showwindow") == kFalse)
        mode = WindowMode::Hidden;
    windowMode_ = mode;

    // The theme comes first, so that the window never shows in the wrong one.
    applyStoredColorTheme();
    createMainApplicationWindow(dims);
    kLog.info("Created main application window in mode:%d", static_cast<int>(mode));

    context_.getStatusBarManager()->init();
    startLaunchFallback();
}

void WindowController::createMainApplicationWindow(const WindowDimension& dims) {
    platform::Application& desktop = context_.desktop();
    desktop.call([&] {
        mainWindow_.set(std::make_shared<MainWindow>(desktop, placeOnScreen(dims, desktop.visibleFrame()),
                                                     WindowDelegate::events(context_)));
        desktop.onSystemThemeChanged([this] { context_.getStatusBarManager()->updateStatusBarIcon(); });
        desktop.swallowZoomGestures();
    });
    if (mainWindow_.get())
        imageAnimationHelper();

    const auto menu = std::make_shared<AppMenuHandler>(context_);
    context_.getAppMenuHandler().set(menu);
    menu->initializeAppMenu();

    const WindowMode mode = windowMode_;
    if (mode != WindowMode::Normal && mode != WindowMode::Maximized)
        return;
    appHidden_ = false;
    performLater([this, mode](MainWindow& main) {
        // A caller on the main thread may have hidden it again in the meantime.
        if (appHidden_)
            return;
        main.bringToForegound();
        main.activateIgnoringAppsAndBringToFront();
        if (mode == WindowMode::Maximized)
            main.maximizeWindow();
    });
    onVisibilityChange(true, "");
}

bool WindowController::validateAndGetDimensionsArg(WindowDimension& dims) {
    const auto argument = context_.argument("dims");
    if (!argument)
        return false;
    const WindowDimension requested = getDimensionsArg(*argument);
    if (!isWindowDimensionValid(requested))
        return false;

    dims = requested;
    const auto preferences = PreferenceManager::GetInstance();
    preferences->setWindowSizePref(dims.width, dims.height);
    preferences->setWindowModePref(dims.maximize ? WindowMode::Maximized : WindowMode::Normal);
    return true;
}

bool WindowController::isWindowDimensionValid(const WindowDimension& dims) {
    const platform::Size screen = context_.desktop().visibleFrame().size;
    const auto within = [](int value, int low, int high) { return low <= value && value <= high; };

    if (!within(dims.width, kMinimumWindowSize.width, screen.width))
        kLog.error("Invalid width value: %d", dims.width);
    else if (!within(dims.height, kMinimumWindowSize.height, screen.height))
        kLog.error("Invalid height value: %d", dims.height);
    else if (!within(dims.y, -dims.height, screen.height - dims.height))
        kLog.error("Invalid y coordinate value: %d", dims.y);
    else if (!within(dims.x, -dims.width, screen.width))
        kLog.error("Invalid x coordinate value: %d", dims.x);
    else
        return true;
    return false;
}

void WindowController::changeWindowColorTheme(const std::string& theme, const std::string& fgState) {
    context_.desktop().setAppearance(appearanceFor(theme, fgState));
    adjustTrafficLights();
}

std::string WindowController::applyStoredColorTheme() {
    std::string theme;
    const std::string fgState = PreferenceManager::GetInstance()->getColorThemePref(theme);
    changeWindowColorTheme(theme, fgState);
    return theme;
}
