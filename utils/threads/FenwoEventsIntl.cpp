/*
 * Builds an event from a mutex, a condition variable and one flag. Setting clears reset_ and wakes
 * a waiter; the waiter that gets through sets reset_ again before it lets go of the mutex, which
 * is what makes the event reset itself.
 */
#include "utils/threads/FenwoEventsIntl.h"

#include <cerrno>

#include "platform/system/Clock.h"
#include "utils/logging/Log.h"
#include "utils/threads/EventUtils.h"

namespace FenwoUtils {
namespace {

constexpr FrameworkLog kLog{"FenwoEventsIntl"};

// Also unlocks for a thread that is cancelled while it waits.
class Lock {
public:
    explicit Lock(pthread_mutex_t& mutex) : mutex_(mutex) { pthread_mutex_lock(&mutex_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock() { pthread_mutex_unlock(&mutex_); }

private:
    pthread_mutex_t& mutex_;
};

}  // namespace

int FenwoEventsIntl::CreateEvntIntl() {
    if (const int error = pthread_mutex_init(&mutex_, nullptr)) {
        kLog.error("Failed to initialise the Mutex");
        return error;
    }
    if (const int error = pthread_cond_init(&condition_, nullptr)) {
        kLog.error("Failed to initialise the Condition Variable");
        // The caller closes nothing after an error, so the mutex made above has to go here.
        pthread_mutex_destroy(&mutex_);
        return error;
    }
    return 0;
}

void FenwoEventsIntl::CloseHandleIntl() {
    pthread_mutex_destroy(&mutex_);
    pthread_cond_destroy(&condition_);
}

void FenwoEventsIntl::SetEvntIntl() {
    const Lock lock(mutex_);
    reset_ = false;
    // Waking one thread is enough, since one signal lets one wait through.
    pthread_cond_signal(&condition_);
}

void FenwoEventsIntl::ResetEvntIntl() {
    const Lock lock(mutex_);
    reset_ = true;
}

int FenwoEventsIntl::WaitforEvntIntl(long long milliseconds) {
    const Lock lock(mutex_);
    int error = 0;
    if (milliseconds == EventUtils::kForever) {
        // A wake-up alone proves nothing: it can be spurious, or another waiter may have taken the
        // signal first. A signal set before the wait skips the loop.
        while (reset_ && error == 0)
            error = pthread_cond_wait(&condition_, &mutex_);
    } else {
        const platform::Clock::Duration timeout(milliseconds);
        error = platform::clock().wait(condition_, mutex_, timeout, [this] { return !reset_; });
    }
    reset_ = true;

    if (error == ETIMEDOUT)
        return EventUtils::kTimedOut;
    return error == 0 ? EventUtils::kSignalled : EventUtils::kWaitFailed;
}

}  // namespace FenwoUtils
