// The event behind a FENWO_Event_t. Only EventUtils uses it, between CreateEvntIntl() and CloseHandleIntl().
#pragma once

#include <pthread.h>

namespace FenwoUtils {

class FenwoEventsIntl {
public:
    FenwoEventsIntl() = default;
    FenwoEventsIntl(const FenwoEventsIntl&) = delete;
    FenwoEventsIntl& operator=(const FenwoEventsIntl&) = delete;

    // 0, or the system's error code; after an error there is nothing to close.
    int CreateEvntIntl();
    void CloseHandleIntl();

    void SetEvntIntl();
    void ResetEvntIntl();
    int WaitforEvntIntl(long long milliseconds);

private:
    pthread_mutex_t mutex_{};
    pthread_cond_t condition_{};
    bool reset_ = false;  // True while the event is not signalled.
};

}  // namespace FenwoUtils
