/*
 * Polls a condition until it holds or the patience runs out, and keeps Qt's events moving when
 * called on the application's thread.
 */
#include "tests/support/Wait.h"

#include <thread>

#include <QCoreApplication>
#include <QThread>

namespace support {

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (qApp && qApp->thread() == QThread::currentThread()) {
            QCoreApplication::processEvents();
            // processEvents() alone does not carry out deleteLater() outside a running event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace support
