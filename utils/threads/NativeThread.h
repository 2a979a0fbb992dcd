// One thread, started with a plain function. The object itself is not thread-safe: one owner starts and joins it.
// It never waits on its own, so an owner that needs the thread gone tells it to stop and calls waitForFinish() first.
#pragma once

#include <pthread.h>

namespace FenwoUtils {

struct NativeThreadData {
    void (*function)(void*);
    void* argument;
};

class NativeThread {
public:
    // A detached thread cannot be waited for.
    explicit NativeThread(bool detached) : detached_(detached) {}
    NativeThread(const NativeThread&) = delete;
    NativeThread& operator=(const NativeThread&) = delete;
    // Lets a thread that is still there run on.
    ~NativeThread() { forget(); }

    // A thread started earlier runs on and is forgotten.
    bool createNativeThread(void (*function)(void*), void* argument, pthread_t* handleOut = nullptr);

    // Despite its name, this cancels the thread at its next cancellation point, and forgets it.
    bool suspendNativeThread(int* error);

    // Joins the thread and gives the join's code in `error`. With `cancel`, cancels it instead and does not wait.
    bool waitForFinish(int* error = nullptr, bool cancel = false);

    // Identifies the thread, and is null without one. Only this object may join or detach it.
    pthread_t getHandle() const { return handle_; }

    // Where each thread begins. It owns `record`, a NativeThreadData made with new.
    static void* threadProcHandlerMac(void* record);

private:
    void forget();

    pthread_t handle_{};
    const bool detached_;
};

}  // namespace FenwoUtils
