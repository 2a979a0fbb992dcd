#include "benchmarks/FirstFrame.h"

#include <memory>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

// Last, because its macros clash with names of Qt.
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
// clang-format on

namespace bench {
namespace {

// A status icon or a menu is no window of the program's own.
constexpr int kSmallestWindow = 200;

using Connection = std::unique_ptr<Display, int (*)(Display*)>;

long processOf(Display* display, Window window) {
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data) != Success ||
        !data)
        return 0;
    const long pid = count == 1 && format == 32 ? *reinterpret_cast<long*>(data) : 0;
    XFree(data);
    return pid;
}

bool isProgramWindowOnScreen(Display* display, Window window, long pid) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
           !attributes.override_redirect && attributes.width >= kSmallestWindow &&
           attributes.height >= kSmallestWindow && processOf(display, window) == pid;
}

}  // namespace

FirstFrame::FirstFrame() : stop_(eventfd(0, EFD_CLOEXEC)) {
    thread_ = std::jthread([this] { run(); });
}

FirstFrame::~FirstFrame() {
    eventfd_write(stop_, 1);
    thread_.join();
    close(stop_);
}

std::optional<FirstFrame::Clock::time_point> FirstFrame::drawn() const {
    const Clock::time_point when = drawn_;
    return when == Clock::time_point{} ? std::nullopt : std::optional(when);
}

// Every new top-level window gets a damage record at once, before its program can have drawn into it: the server then
// reports the first drawing into it, which is the program's first frame on that window.
void FirstFrame::run() {
    const Connection connection(XOpenDisplay(nullptr), XCloseDisplay);
    Display* display = connection.get();
    int damageEvents = 0;
    int damageErrors = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvents, &damageErrors))
        return;  // and nothing is ever drawn
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XFlush(display);

    pollfd waits[] = {{.fd = ConnectionNumber(display), .events = POLLIN}, {.fd = stop_, .events = POLLIN}};
    while (waits[1].revents == 0) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            const Clock::time_point now = Clock::now();
            if (event.type == CreateNotify) {
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (event.type == damageEvents + XDamageNotify) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                if (drawn_.load() == Clock::time_point{} && isProgramWindowOnScreen(display, damage.drawable, pid_))
                    drawn_ = now;
                XDamageSubtract(display, damage.damage, None, None);
            }
        }
        XFlush(display);
        poll(waits, std::size(waits), -1);
    }
}

}  // namespace bench
