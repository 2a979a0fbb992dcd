// The layer's windows, for what concerns them all.
#pragma once

#include <vector>

namespace platform {

class WindowWidget;

class WindowList {
public:
    void add(WindowWidget& window) { windows_.push_back(&window); }
    void remove(WindowWidget& window) { std::erase(windows_, &window); }

    void hideAll();
    // Brings back what hideAll() took, and raises the front window.
    void activate();

    // The active window, or else the newest one on the screen; null when there is none.
    WindowWidget* front() const;

private:
    std::vector<WindowWidget*> windows_;
};

}  // namespace platform
