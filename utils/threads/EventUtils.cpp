/*
 * Puts a null check and a log line in front of FenwoEventsIntl, and ties the life of that object
 * to its system resources.
 */
#include "utils/threads/EventUtils.h"

#include "utils/logging/Log.h"
#include "utils/threads/FenwoEventsIntl.h"

namespace FenwoUtils {
namespace {

constexpr FrameworkLog kLog{"FenwoEvents"};

bool exists(FENWO_Event_t event, const char* caller) {
    if (!event)
        kLog.error("NULL FENWO_Event_t object passed in %s ", caller);
    return event != nullptr;
}

}  // namespace

FENWO_Event_t EventUtils::CreateEvnt() {
    auto event = std::make_unique<FenwoEventsIntl>();
    if (event->CreateEvntIntl() != 0) {
        kLog.warn("Failed in CreateEvnt");
        // The unique_ptr frees the object; there is nothing to close after a failed
        // CreateEvntIntl().
        return nullptr;
    }
    // A fresh object has reset_ false, which counts as signalled, so without this the first wait
    // would return at once.
    event->ResetEvntIntl();
    return event.release();
}

int EventUtils::WaitforEvent(FENWO_Event_t event, long long milliseconds) {
    return exists(event, "WaitforEvent") ? event->WaitforEvntIntl(milliseconds) : kWaitFailed;
}

int EventUtils::SetEvnt(FENWO_Event_t event) {
    if (!exists(event, "SetEvnt"))
        return -1;
    event->SetEvntIntl();
    return 0;
}

int EventUtils::ResetEvnt(FENWO_Event_t event) {
    if (!exists(event, "ResetEvnt"))
        return -1;
    event->ResetEvntIntl();
    return 0;
}

int EventUtils::DestroyEvent(FENWO_Event_t event) {
    if (!exists(event, "DestroyEvent"))
        return -1;
    // Takes ownership back from the raw handle, so the object is deleted after its mutex and
    // condition are destroyed.
    const std::unique_ptr<FenwoEventsIntl> owned(event);
    owned->CloseHandleIntl();
    return 0;
}

}  // namespace FenwoUtils
