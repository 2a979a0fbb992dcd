#include "platform/system/Clock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <thread>

namespace platform {
namespace {

// Keeps a deadline within what a count of nanoseconds can hold.
constexpr Clock::Duration kLongestWait = std::chrono::years(100);

std::atomic<Clock*> replacedClock;

timespec toTimespec(Clock::TimePoint time) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    return {.tv_sec = seconds.time_since_epoch().count(), .tv_nsec = (time - seconds).count()};
}

}  // namespace

Clock::TimePoint Clock::now() const {
    return std::chrono::steady_clock::now();
}

int Clock::wait(pthread_cond_t& condition, pthread_mutex_t& mutex, Duration timeout,
                const std::function<bool()>& done) {
    const timespec deadline =
        toTimespec(std::chrono::steady_clock::now() + std::clamp(timeout, Duration::zero(), kLongestWait));
    while (!done()) {
        if (const int error = pthread_cond_clockwait(&condition, &mutex, CLOCK_MONOTONIC, &deadline))
            return error == ETIMEDOUT && done() ? 0 : error;
    }
    return 0;
}

void Clock::sleep(Duration duration) {
    std::this_thread::sleep_for(duration);
}

Clock& clock() {
    static Clock real;
    Clock* replacement = replacedClock;
    return replacement ? *replacement : real;
}

void replaceClock(Clock* replacement) {
    replacedClock = replacement;
}

}  // namespace platform
