#include "platform/desktop/qt/InputFilter.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/desktop/qt/Conversions.h"

namespace platform {

InputFilter::InputFilter(MainQueue& queue, MenuBar& menuBar) : queue_(queue), menuBar_(menuBar) {
    qApp->installEventFilter(this);
}

InputFilter::~InputFilter() {
    qApp->removeEventFilter(this);
}

bool InputFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Keeps Qt's own shortcut handling away from the menu's keys, so that they arrive below as key presses.
            if (!menuBar_.tree().hasKeyEquivalent(fromQt(*static_cast<QKeyEvent*>(event))))
                return false;
            event->accept();
            return true;

        case QEvent::KeyPress: {
            // A press passes here for its window, its widget, each parent, and again when a web page hands it back.
            // Of the widgets, only the first gets it as a spontaneous event.
            if (!watched->isWidgetType() || !event->spontaneous())
                return false;
            const KeyStroke stroke = fromQt(*static_cast<QKeyEvent*>(event));
            if (!offerToKeyFilter(stroke) && !menuBar_.tree().performKeyEquivalent(stroke))
                return false;
            event->accept();
            return true;
        }

        case QEvent::NativeGesture: {
            const Qt::NativeGestureType gesture = static_cast<QNativeGestureEvent*>(event)->gestureType();
            return swallowsZoom_ && (gesture == Qt::ZoomNativeGesture || gesture == Qt::SmartZoomNativeGesture);
        }

        default:
            return false;
    }
}

bool InputFilter::offerToKeyFilter(const KeyStroke& stroke) {
    if (!keyFilter_)
        return false;
    std::function<void()> work;
    auto owner = queue_.runAsCallback([&, filter = keyFilter_] { work = filter(stroke); });
    const bool swallowed = work != nullptr;
    // The hold on the owner may have become the last one, so it too leaves the widget's event through the queue.
    queue_.post([owner = std::move(owner), work = std::move(work)] {
        if (work)
            work();
    });
    return swallowed;
}

}  // namespace platform
