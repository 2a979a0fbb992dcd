#include "platform/desktop/Application.h"

#include <thread>

#include <QCoreApplication>
#include <QTimer>

#include "platform/desktop/HostWidgets.h"
#include "platform/desktop/qt/Shell.h"
#include "platform/desktop/qt/TitleBarChoice.h"

namespace platform {

namespace {

// How often a condition is looked at that nobody announces. It is no timeout, so it does not follow the clock.
constexpr std::chrono::milliseconds kPollInterval{1};

}  // namespace

Application::Application() : desktop_(std::make_shared<Desktop>()) {}

Application::~Application() {
    close();
}

bool Application::open(std::weak_ptr<void> owner, const Liveness* liveness) {
    return desktop_->open(std::move(owner), liveness);
}

void Application::close() {
    desktop_->close();
}

void Application::call(const std::function<void()>& work) {
    desktop_->call(work);
}

void Application::post(std::function<void()> work) {
    desktop_->post(std::move(work));
}

void Application::serveMainThreadUntil(const std::function<bool()>& done) {
    if (!isMainThread()) {
        while (!done())
            std::this_thread::sleep_for(kPollInterval);
        return;
    }
    QTimer tick;
    tick.start(kPollInterval);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void Application::hide() {
    desktop_->withShell([](Shell& shell) { shell.windows().hideAll(); });
}

void Application::activate() {
    desktop_->withShell([](Shell& shell) { shell.windows().activate(); });
}

void Application::setForeground(bool foreground) {
    desktop_->withShell([&](Shell& shell) {
        shell.menuBar().setForeground(foreground);
        // A task bar lists windows, not applications.
        if (!foreground)
            shell.windows().hideAll();
    });
}

void Application::terminate() {
    desktop_->withShell([](Shell& shell) {
        shell.abortDialogs();
        // quit() would ask the windows, and ours never agree to close.
        QCoreApplication::exit();
    });
}

void Application::setAppearance(Appearance appearance) {
    desktop_->withShell([&](Shell& shell) { shell.theme().setAppearance(appearance); });
}

bool Application::systemIsDark() {
    bool dark = false;
    desktop_->withShell([&](Shell& shell) { dark = shell.theme().systemIsDark(); });
    return dark;
}

void Application::onSystemThemeChanged(std::function<void()> callback) {
    desktop_->withShell([&](Shell& shell) { shell.theme().onSystemChanged(std::move(callback)); });
}

// Asked on the calling thread: the desktop's settings tool may be slow to answer, and the main thread must not wait.
bool Application::minimizesOnDoubleClick() {
    return QCoreApplication::instance() && desktopMinimizesOnDoubleClick();
}

void Application::swallowZoomGestures() {
    desktop_->withShell([](Shell& shell) { shell.input().swallowZoomGestures(); });
}

void Application::setKeyFilter(KeyFilter filter) {
    desktop_->withShell([&](Shell& shell) { shell.input().setKeyFilter(std::move(filter)); });
}

Rect Application::visibleFrame() {
    Rect frame;
    call([&] { frame = visibleScreenFrame(); });
    return frame;
}

}  // namespace platform
