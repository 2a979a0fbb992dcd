// Showing, hiding and minimising the main window, and keeping the page informed of it.
#include "container/ApplicationContext.h"
#include "container/ContainerMessageManager.h"
#include "container/signin/PavaManager.h"
#include "ui/WindowController.h"
#include "utils/xml/XMLText.h"

bool WindowController::updateWindowVisibilityOnLaunch() {
    const WindowMode mode = windowMode_.exchange(WindowMode::None);
    if (mode == WindowMode::Normal || mode == WindowMode::Maximized)
        showMainApplicationWindow(mode == WindowMode::Maximized);
    kLog.info("updateWindowVisibilityOnLaunch: %d", static_cast<int>(mode));
    return true;
}

void WindowController::showMainApplicationWindow(bool maximize, const WindowDimension* dims) {
    kLog.info("Inside WindowController::showMainApplicationWindow");
    // The quit's hide is the last word.
    if (context_.quitInProgress) {
        kLog.info("showMainApplicationWindow: the application quits, so the window stays hidden");
        return;
    }
    if (pageLoad_.with([](PageLoad& load) { return load.showWindowPending = !load.hostLoaded; })) {
        adjustTrafficLights();
        return;
    }

    if (dims)
        perform([&](MainWindow& main) { main.setWindowDimensions(*dims); });
    if (appHidden_.exchange(false))
        perform(&MainWindow::bringToForegound);
    onVisibilityChange(true, "");
    perform(&MainWindow::activateIgnoringAppsAndBringToFront);
    if (maximize)
        perform(&MainWindow::maximizeWindow);
}

void WindowController::hideMainApplicationWindow() {
    if (closeType3WindowIfShown())
        return;
    const bool wasShown = withdrawMainWindow();
    performLater([this](MainWindow&) {
        // A caller on the main thread may have shown it again in the meantime.
        if (appHidden_)
            context_.desktop().hide();
    });
    if (wasShown)
        context_.desktop().setForeground(false);
    onVisibilityChange(false, "hidden");
}

void WindowController::hideMainApplicationUIWindow() {
    if (closeType3WindowIfShown())
        return;
    withdrawMainWindow();
    onVisibilityChange(false, "hidden");
}

bool WindowController::closeType3WindowIfShown() {
    PavaManager* signIn = context_.getPavaManager();
    // One that waits to be shown, since the user hid the application, has nothing to close.
    if (!signIn->isType3WindowVisible() || appHidden_)
        return false;
    signIn->handleType3WindowClose();
    // On the way out, the main window is hidden all the same.
    return !context_.quitInProgress;
}

// A hide or a minimise is the later word: it cancels a show that waits for the page, and the mode that start-up chose.
void WindowController::cancelHeldShow() {
    windowMode_ = WindowMode::None;
    pageLoad_.with([](PageLoad& load) { load.showWindowPending = false; });
}

bool WindowController::withdrawMainWindow() {
    cancelHeldShow();
    const bool wasShown = !appHidden_.exchange(true);
    perform([this](MainWindow& main) {
        main.hideWindow();
        ++hidesInQueue_;
        context_.desktop().post([this] { --hidesInQueue_; });
    });
    return wasShown;
}

void WindowController::minimizeMainApplicationWindow() {
    if (context_.getPavaManager()->isType3WindowVisible()) {
        if (const auto window = type3Window_.get())
            window->minimize();
        return;
    }
    perform([](MainWindow& main) { main.window().minimize(); });
    onVisibilityChange(false, "minimized");
}

void WindowController::setWindowFirstResponder() {
    perform(&MainWindow::setFirstResponder);
}

// The window's events come through the queue, so one may be older than the latest hide, which has told the page itself.
void WindowController::onFocusChange(bool focused) {
    if (!appHidden_ && hidesInQueue_ == 0)
        onVisibilityChange(focused, "");
}

void WindowController::onVisibilityChange(bool visible, const std::string& reason) {
    if (isVisible_.exchange(visible) == visible && reason.empty())
        return;
    const std::string data =
        FenwoUtils::xmlRecord("data", {{"isVisible", FenwoUtils::xmlBool(visible)}, {"reason", reason}});
    ContainerMessageManager::GetInstance()->sendMessageToContainerJS("HoviVisibilityChange", data, kMainView);
}
