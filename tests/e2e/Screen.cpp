#include "tests/e2e/Screen.h"

#include <span>
#include <stdexcept>

#include <QRegularExpression>

#include "tests/support/Wait.h"

// Last, because its macros clash with names of Qt.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

namespace e2e {
namespace {

void await(const char* what, const std::function<bool()>& isUp) {
    if (!support::eventually(isUp))
        throw std::runtime_error(std::string(what) + " did not come up");
}

QStringList words(const QString& text) {
    return text.split(' ');
}

}  // namespace

Screen::Screen(support::Sandbox& sandbox)
    : server_("Xvfb", words("-displayfd 1 -screen 0 1440x900x24 -nolisten tcp -noreset"), sandbox.path("xvfb.log")),
      connection_(nullptr, XCloseDisplay) {
    // Among its other output, the server writes the number of the free display that it took.
    QRegularExpressionMatch number;
    await("Xvfb", [&] {
        static const QRegularExpression line("^(\\d+)\n", QRegularExpression::MultilineOption);
        number = line.match(QString::fromStdString(server_.output()));
        return number.hasMatch();
    });
    sandbox.setEnvironment("DISPLAY", ":" + number.captured(1).toStdString());
    await("The display", [&] {
        connection_.reset(XOpenDisplay(nullptr));
        return connection_ != nullptr;
    });
    // A window may go between two questions about it.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

    sandbox.setEnvironment("XDG_DATA_DIRS", std::nullopt);  // openbox does not start without the system's themes
    sandbox.addRecordingTool("bin/openbox-is-up");
    windowManager_.emplace("openbox", words("--sm-disable --startup openbox-is-up"), sandbox.path("openbox.log"));
    await("openbox", [&] { return !sandbox.callsOf("openbox-is-up").empty(); });
    // The server takes up the keymap of xdotool's keyboard at its first key, and openbox answers by letting go of its
    // key bindings and grabbing them again one by one: a binding pressed meanwhile would reach the focused window. So
    // that first key is pressed here, where nothing listens, and the desktop is ready once openbox is done with it.
    xdotool({"key", "shift"});
    awaitWindowManager();

    tray_.emplace("trayer", words("--edge bottom --align left --widthtype pixel --width 96 --height 24"),
                  sandbox.path("trayer.log"));
    const Atom traySelection = XInternAtom(connection_.get(), "_NET_SYSTEM_TRAY_S0", False);
    await("trayer", [&] { return XGetSelectionOwner(connection_.get(), traySelection) != None; });
}

QString Screen::xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start("xdotool", arguments);
    tool.waitForFinished();
    return tool.readAllStandardOutput().trimmed();
}

void Screen::movePointer(QPoint position) {
    xdotool({"mousemove", QString::number(position.x()), QString::number(position.y())});
}

void Screen::close(const QString& title) const {
    Display* display = connection_.get();
    const QString found = xdotool({"search", "--name", "^" + QRegularExpression::escape(title) + "$"});
    const Window window = found.section('\n', 0, 0).toULong();
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    request.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &request);
    XSync(display, False);
}

// The window manager goes on naming a window as the active one after it has been hidden.
QString Screen::activeTitle() const {
    const QString window = xdotool({"getactivewindow"});
    XWindowAttributes attributes{};
    const bool isOnScreen = !window.isEmpty() &&
                            XGetWindowAttributes(connection_.get(), window.toULong(), &attributes) &&
                            attributes.map_state == IsViewable;
    return isOnScreen ? xdotool({"getwindowname", window}) : "";
}

QRect Screen::activeFrame() const {
    return frameOf(xdotool({"getactivewindow"}).toULong());
}

QRect Screen::popupFrame() const {
    Display* display = connection_.get();
    Window unused = None;
    Window* windows = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &unused, &unused, &windows, &count);
    const std::unique_ptr<Window, int (*)(void*)> owner(windows, XFree);
    for (const Window window : std::span(windows, count)) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes) && attributes.override_redirect &&
            attributes.map_state == IsViewable && attributes.x >= 0)
            return frameOf(window);
    }
    return {};
}

unsigned long Screen::colourAt(QPoint position) const {
    Display* display = connection_.get();
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), position.x(), position.y(), 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const unsigned long colour = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return colour;
}

// openbox handles its events in turn, so by its answer to this request it has handled all that came before it.
void Screen::awaitWindowManager() const {
    Display* display = connection_.get();
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    await("openbox's key bindings", [&] {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, probe, extents, 0, 4, False, AnyPropertyType, &type, &format, &count, &remaining,
                           &data);
        if (data)
            XFree(data);
        return type != None;
    });
    XDestroyWindow(display, probe);
    XSync(display, False);
}

QRect Screen::frameOf(Window window) const {
    XWindowAttributes attributes{};
    if (window == None || !XGetWindowAttributes(connection_.get(), window, &attributes))
        return {};
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(connection_.get(), window, attributes.root, 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

}  // namespace e2e
