// The module's hold on the desktop. The host owns the real application object and its event loop; this class borrows
// them between open() and close(), and every window, menu, status item and panel is made from it.
//
// These rules hold for all classes of this folder:
// - Any thread may call any method. The work runs on the main thread, at once when the caller is that thread, and the
//   caller waits for it. Only post() does not wait. The queue keeps its order and is served inside modal loops too.
// - Callbacks run on the main thread, from that queue and never from inside a widget's own event, so a callback may
//   destroy anything. One whose object is gone is dropped.
// - Before open(), after close(), and when the host has no application object, methods do nothing and answer with
//   empty values.
#pragma once

#include <functional>
#include <memory>

#include "platform/desktop/Geometry.h"
#include "platform/desktop/Keys.h"
#include "platform/system/Liveness.h"

namespace platform {

class Desktop;

enum class Appearance { System, Light, Dark };

class Application {
public:
    // Looks at a key press before any widget does. It returns the work that the press stands for, which swallows the
    // press, or nothing to let it pass.
    using KeyFilter = std::function<std::function<void()>(const KeyStroke&)>;

    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // False when the host has no application object. `owner` is kept alive while a callback or posted work runs, which
    // acts for `liveness` (part of `owner`): once that has ended, callbacks are dropped and no method does anything
    // for a caller that acts for it.
    bool open(std::weak_ptr<void> owner, const Liveness* liveness = nullptr);
    // Cancels open panels, destroys every widget, drops the queue and releases the threads that wait on it.
    // Nothing of the module is left in the host's event loop afterwards.
    void close();

    void call(const std::function<void()>& work);
    void post(std::function<void()> work);

    // Waits for `done`. The main thread serves the host's event loop meanwhile, so it can wait for a thread that
    // needs it. It works whether or not an application is open.
    static void serveMainThreadUntil(const std::function<bool()>& done);

    // Takes the visible windows off the screen until activate().
    void hide();
    void activate();
    // A background application has no menu bar and no place in the task bar.
    void setForeground(bool foreground);
    // Cancels open panels and ends the host's event loop.
    void terminate();

    void setAppearance(Appearance appearance);
    bool systemIsDark();
    void onSystemThemeChanged(std::function<void()> callback);

    // Whether the user's desktop minimises a window whose title bar is double-clicked. Answered on the calling thread,
    // within a second or two, without the main thread; a desktop that does not answer by then counts as zooming.
    bool minimizesOnDoubleClick();

    void swallowZoomGestures();
    void setKeyFilter(KeyFilter filter);

    // The main screen without the desktop's own panels.
    Rect visibleFrame();

    // For the other classes of this folder.
    const std::shared_ptr<Desktop>& desktop() const { return desktop_; }

private:
    std::shared_ptr<Desktop> desktop_;
};

}  // namespace platform
