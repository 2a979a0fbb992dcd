// The threads that one owner starts, so that they can all be ended together.
//
// Stopping a worker never blocks: it may be inside a call to the host that is waiting for the very thread that stops
// it. A worker therefore looks at stopped() before each thing it does, and the group joins it once it has ended.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>

#include "platform/system/Liveness.h"
#include "utils/threads/EventUtils.h"
#include "utils/threads/Guarded.h"
#include "utils/threads/NativeThread.h"

namespace FenwoUtils {

class Worker : public std::enable_shared_from_this<Worker> {
public:
    // On the worker's own thread: waits for signal() or stop(), with the results of EventUtils::WaitforEvent.
    int wait(std::chrono::milliseconds timeout);
    // On the worker's own thread: lets the whole time pass, whatever is signalled. False when stopped.
    bool pause(std::chrono::milliseconds duration);

    void signal();
    void stop();
    bool stopped() const { return stopped_; }

private:
    friend class WorkerGroup;

    OwnedEvent event_{EventUtils::CreateEvnt()};
    NativeThread thread_{false};
    std::atomic<bool> stopped_ = false;
    std::atomic<bool> finished_ = false;
};

class WorkerGroup {
public:
    using Body = std::function<void(Worker&)>;
    using WaitUntil = std::function<void(const std::function<bool()>& done)>;

    // Each worker keeps `owner` alive while it runs, and acts for `liveness` (part of `owner`; see platform::Liveness).
    void open(std::weak_ptr<void> owner, const platform::Liveness* liveness = nullptr);

    // Null when the group is not open or the system has no room for a thread.
    std::shared_ptr<Worker> start(Body body);

    // Stops every worker that has started, and waits for none. The group stays open for new ones.
    void stop();
    // Stops and joins every worker, waiting through `waitUntil`. A worker that closes its own group is only stopped.
    void close(const WaitUntil& waitUntil);

private:
    struct State {
        std::weak_ptr<void> owner;
        const platform::Liveness* liveness = nullptr;
        std::list<std::shared_ptr<Worker>> workers;
    };

    static void run(void* assignment);

    Guarded<State> state_;
};

}  // namespace FenwoUtils
