#include "utils/threads/NativeThread.h"

#include <cerrno>
#include <memory>
#include <utility>

namespace FenwoUtils {
bool NativeThread::createNativeThread(void (*function)(void*), void* argument, pthread_t* handleOut) {
    if (!function)
        return false;

    // To the system every thread stays joinable until it is forgotten. Otherwise the handle of a detached thread would
    // dangle as soon as the thread ends, and cancelling it could hit a stranger.
    auto record = std::make_unique<NativeThreadData>(NativeThreadData{function, argument});
    pthread_t started{};
    if (pthread_create(&started, nullptr, threadProcHandlerMac, record.get()) != 0)
        return false;
    static_cast<void>(record.release());

    forget();
    handle_ = started;
    if (handleOut)
        *handleOut = started;
    return true;
}

bool NativeThread::suspendNativeThread(int*) {
    if (!handle_ || pthread_cancel(handle_) != 0)
        return false;
    forget();
    return true;
}

bool NativeThread::waitForFinish(int* error, bool cancel) {
    if (!handle_)
        return false;
    if (cancel && suspendNativeThread(nullptr))
        return true;

    const int result = detached_ ? EINVAL : pthread_join(handle_, nullptr);
    if (error)
        *error = result;
    if (result == 0)
        handle_ = {};
    return result == 0;
}

void* NativeThread::threadProcHandlerMac(void* record) {
    const std::unique_ptr<NativeThreadData> data(static_cast<NativeThreadData*>(record));
    if (data && data->function)
        data->function(data->argument);
    return nullptr;
}

void NativeThread::forget() {
    if (handle_)
        pthread_detach(std::exchange(handle_, {}));
}

}  // namespace FenwoUtils
