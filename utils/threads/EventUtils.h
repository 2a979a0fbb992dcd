// Auto-reset events. One SetEvnt releases exactly one wait, a present or the next one; signals do not add up.
// Any thread may set, reset or wait. The creator destroys the event, once no thread waits on it.
#pragma once

#include <memory>

namespace FenwoUtils {
class FenwoEventsIntl;
}

using FENWO_Event_t = FenwoUtils::FenwoEventsIntl*;

namespace FenwoUtils {

class EventUtils {
public:
    EventUtils() = delete;

    // The results of WaitforEvent.
    static constexpr int kSignalled = 0;
    static constexpr int kTimedOut = 1;
    static constexpr int kWaitFailed = 2;

    static constexpr long long kForever = -1;

    // Not signalled; null when the system has no room for it.
    static FENWO_Event_t CreateEvnt();

    // Leaves the event not signalled. A negative time other than kForever has already passed.
    static int WaitforEvent(FENWO_Event_t event, long long milliseconds);

    // Each gives 0, or -1 for a null event.
    static int SetEvnt(FENWO_Event_t event);
    static int ResetEvnt(FENWO_Event_t event);
    static int DestroyEvent(FENWO_Event_t event);
};

struct EventDeleter {
    void operator()(FENWO_Event_t event) const { EventUtils::DestroyEvent(event); }
};

// OwnedEvent stop{EventUtils::CreateEvnt()};
using OwnedEvent = std::unique_ptr<FenwoEventsIntl, EventDeleter>;

}  // namespace FenwoUtils
