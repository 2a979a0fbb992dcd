#include "platform/desktop/HostWidgets.h"

#include <atomic>

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/desktop/Application.h"
#include "platform/desktop/qt/Conversions.h"
#include "platform/desktop/qt/MainQueue.h"
#include "platform/desktop/qt/WindowButton.h"

namespace platform {

namespace {

constexpr double kPointsPerInch = 72;

bool hasDesktop() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void onMainThread(const std::function<void()>& work) {
    if (!hasDesktop())
        return;
    if (isMainThread()) {
        work();
        return;
    }
    Application borrowed;
    borrowed.open({});
    borrowed.call(work);
}

}  // namespace

double screenResolution() {
    static std::atomic<double> scale = 0;
    if (isMainThread() || scale == 0) {
        onMainThread([] {
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                scale = screen->devicePixelRatio();
        });
    }
    return hasDesktop() && scale > 0 ? kPointsPerInch * scale : kPointsPerInch;
}

Rect visibleScreenFrame() {
    Rect frame;
    onMainThread([&] {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            frame = fromQtScreen(screen->availableGeometry());
    });
    return frame;
}

void* createPlainWindow(Rect frame, const std::string& title, bool show) {
    QWidget* window = nullptr;
    onMainThread([&] {
        window = new QWidget;
        window->setAttribute(Qt::WA_QuitOnClose, false);
        window->setWindowTitle(QString::fromStdString(title));
        window->setGeometry(toQtScreen(frame));
        if (show) {
            window->show();
            window->activateWindow();
        }
    });
    return window;
}

void setCloseButtonEnabled(void* window, bool enabled) {
    if (!window)
        return;
    onMainThread([&] {
        QWidget* widget = static_cast<QWidget*>(window)->window();
        if (auto* button = widget->findChild<QWidget*>(WindowButton::kCloseName, Qt::FindDirectChildrenOnly)) {
            button->setEnabled(enabled);
            return;
        }
        // setWindowFlags() would take the window off the screen.
        const auto flags =
            (widget->windowFlags() | Qt::CustomizeWindowHint).setFlag(Qt::WindowCloseButtonHint, enabled);
        widget->overrideWindowFlags(flags);
        if (QWindow* handle = widget->windowHandle())
            handle->setFlags(flags);
    });
}

void ignoreSafeArea(void* view) {
    if (view)
        onMainThread([&] { static_cast<QWidget*>(view)->setAttribute(Qt::WA_ContentsMarginsRespectsSafeArea, false); });
}

}  // namespace platform
