// A top-level window, hidden until show(). Its close button only reports; the window goes when close() is called or
// the object is destroyed. It never enters full screen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/Application.h"

namespace platform {

enum class WindowStyle {
    // The window manager draws the title bar. The menu bar, while the window has it, lies in a strip above the content.
    Titled,
    // The content fills the frame. The three window buttons, and the menu bar while the window has it, lie over its top
    // 40 points.
    FullSizeContent,
};

struct WindowSettings {
    std::string name;  // for tests and accessibility tools
    std::string title;
    WindowStyle style = WindowStyle::Titled;
    Rect content;
    Size minimumSize;
    // The application's one menu bar is in the window that carries it and was shown last. When that one closes, the bar
    // goes back to the one that had it before.
    bool carriesMenuBar = false;
};

// Any of them may be empty.
struct WindowEvents {
    std::function<void()> closeRequested;
    std::function<void(Size frame, bool maximized)> resized;
    std::function<void()> minimized;
    std::function<void()> restored;  // from being minimised
    std::function<void()> activated;
    std::function<void()> deactivated;
};

class Window {
public:
    Window(Application& application, const WindowSettings& settings, WindowEvents events);
    ~Window();

    // Brings it to the front, restored if it was minimised, and gives it the keyboard.
    void show();
    void hide();
    // Destroys the window and its views for good.
    void close();

    void minimize();
    void maximize();
    void toggleMaximized();

    Rect frame();
    // Also ends a maximised state.
    void setFrame(Rect frame);

    // Lets the window follow the pointer until its button is released.
    void beginDrag();
    void focusContent();

    // Puts the close, minimise and zoom buttons of a FullSizeContent window over everything else: the first with its
    // bottom left corner `left` from the left edge and `belowTop` under the top edge, the others `spacing` apart.
    // They keep that place when the window is resized.
    void placeButtons(int left, int belowTop, int spacing);

    // The view that fills the window, as the UI engine takes it.
    void* contentView();

private:
    friend class View;
    friend class FilePanel;
    struct Peer;
    std::shared_ptr<Peer> peer_;
};

}  // namespace platform
