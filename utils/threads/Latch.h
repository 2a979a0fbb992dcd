// A flag that is raised once and stays raised, and a wait for it that goes through the module's clock, so that a
// test can let the time pass. Any thread may raise it, read it or wait for it, several at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace FenwoUtils {

class Latch {
public:
    // Every wait ends.
    void raise();
    explicit operator bool() const { return raised_; }

    // Until the latch is raised or `timeout` has passed. True when it is raised.
    bool waitFor(std::chrono::milliseconds timeout);

private:
    std::atomic<bool> raised_ = false;
    std::mutex mutex_;
    std::condition_variable raisedEvent_;
};

}  // namespace FenwoUtils
