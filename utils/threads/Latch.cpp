#include "utils/threads/Latch.h"

#include "platform/system/Clock.h"

namespace FenwoUtils {

void Latch::raise() {
    {
        // Under the lock, so that a waiter that has just looked at the flag is already waiting.
        const std::lock_guard lock(mutex_);
        raised_ = true;
    }
    raisedEvent_.notify_all();
}

bool Latch::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    platform::clock().wait(*raisedEvent_.native_handle(), *mutex_.native_handle(), timeout,
                           [this] { return raised_.load(); });
    return raised_;
}

}  // namespace FenwoUtils
