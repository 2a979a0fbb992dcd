// The one clock behind every timed wait and sleep of the module, so that a test can let 90 seconds pass at once.
// It is monotonic and says nothing about the date.
#pragma once

#include <chrono>
#include <functional>

#include <pthread.h>

namespace platform {

class Clock {
public:
    using Duration = std::chrono::milliseconds;
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    virtual TimePoint now() const;

    // Waits on `condition`, with `mutex` held, until `done` holds or `timeout` has passed.
    // Returns 0, ETIMEDOUT, or the error of a wait that failed.
    virtual int wait(pthread_cond_t& condition, pthread_mutex_t& mutex, Duration timeout,
                     const std::function<bool()>& done);

    virtual void sleep(Duration duration);
};

Clock& clock();

// For tests; nothing in the module calls it. Null brings the real clock back.
void replaceClock(Clock* replacement);

}  // namespace platform
