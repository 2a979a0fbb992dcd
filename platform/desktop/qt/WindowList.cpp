/*
 * Hides and brings back the windows together and picks the front one, going through bare pointers
 * in the order they were added.
 */
#include "platform/desktop/qt/WindowList.h"

#include "platform/desktop/qt/WindowWidget.h"

namespace platform {

void WindowList::hideAll() {
    for (WindowWidget* window : windows_)
        window->hideWithApplication();
}

void WindowList::activate() {
    for (WindowWidget* window : windows_)
        window->returnWithApplication();
    // Only now, since front() passes over windows that are still hidden.
    if (WindowWidget* window = front()) {
        window->raise();
        window->activateWindow();
    }
}

WindowWidget* WindowList::front() const {
    WindowWidget* newest = nullptr;
    for (WindowWidget* window : windows_) {
        if (!window->isVisible() || window->isMinimized())
            continue;
        if (window->isActiveWindow())
            return window;
        newest = window;
    }
    return newest;
}

}  // namespace platform
