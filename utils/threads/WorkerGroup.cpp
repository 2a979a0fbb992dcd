/*
 * Runs each body on a thread of its own and hands that thread everything it needs in one
 * Assignment. The state's lock covers starting and listing a worker, while signalling, waiting and
 * joining in stop() and close() work on a list taken out of it.
 */
#include "utils/threads/WorkerGroup.h"

#include <algorithm>
#include <utility>

#include "platform/system/Clock.h"
#include "utils/logging/Contained.h"

namespace FenwoUtils {
namespace {

struct Assignment {
    std::shared_ptr<void> owner;
    const platform::Liveness* liveness = nullptr;
    std::shared_ptr<Worker> worker;
    WorkerGroup::Body body;
};

}  // namespace

int Worker::wait(std::chrono::milliseconds timeout) {
    // The event forgets a signal once one wait has taken it; the flag makes every wait after a
    // stop return at once.
    return stopped_ ? EventUtils::kSignalled : EventUtils::WaitforEvent(event_.get(), timeout.count());
}

bool Worker::pause(std::chrono::milliseconds duration) {
    const auto end = platform::clock().now() + duration;
    while (wait(duration) == EventUtils::kSignalled && !stopped_)
        duration = std::max(std::chrono::ceil<std::chrono::milliseconds>(end - platform::clock().now()), {});
    return !stopped_;
}

void Worker::signal() {
    EventUtils::SetEvnt(event_.get());
}

void Worker::stop() {
    // Set before the signal, so that the woken thread finds it.
    stopped_ = true;
    signal();
}

void WorkerGroup::open(std::weak_ptr<void> owner, const platform::Liveness* liveness) {
    state_.with([&](State& state) {
        state.owner = std::move(owner);
        state.liveness = liveness;
    });
}

std::shared_ptr<Worker> WorkerGroup::start(Body body) {
    auto worker = std::make_shared<Worker>();
    // Made outside the lock, so that after a failed start its reference to the owner is also
    // dropped outside it.
    auto assignment = std::make_unique<Assignment>(Assignment{nullptr, nullptr, worker, std::move(body)});
    return state_.with([&](State& state) -> std::shared_ptr<Worker> {
        // Joins the workers that have ended, so their threads do not pile up until close().
        state.workers.remove_if([](const auto& other) { return other->finished_ && other->thread_.waitForFinish(); });

        assignment->owner = state.owner.lock();
        assignment->liveness = state.liveness;
        if (!assignment->owner || !worker->event_ || !worker->thread_.createNativeThread(run, assignment.get()))
            return nullptr;
        // The new thread owns the assignment from here on.
        std::ignore = assignment.release();
        return state.workers.emplace_back(worker);
    });
}

void WorkerGroup::stop() {
    const auto workers = state_.with([](const State& state) { return state.workers; });
    for (const auto& worker : workers)
        worker->stop();
}

void WorkerGroup::close(const WaitUntil& waitUntil) {
    // Leaves the group without an owner, so a later start() gives null until open() is called
    // again.
    auto workers = state_.exchange({}).workers;
    for (const auto& worker : workers)
        worker->stop();
    // A thread cannot join itself.
    workers.remove_if([](const auto& worker) { return pthread_equal(worker->thread_.getHandle(), pthread_self()); });

    // Once finished_ is set a thread has almost nothing left to do, so the joins below are short.
    waitUntil(
        [&] { return std::ranges::all_of(workers, [](const auto& worker) { return worker->finished_.load(); }); });
    for (const auto& worker : workers)
        worker->thread_.waitForFinish();
}

void WorkerGroup::run(void* assignment) {
    std::unique_ptr<Assignment> owned(static_cast<Assignment*>(assignment));
    const std::shared_ptr<Worker> worker = owned->worker;
    contained("a worker thread", [&] {
        const platform::Liveness::Scope acting(owned->liveness);
        owned->body(*worker);
    });
    // The body and the owner reference go before finished_ is set, so whoever sees the flag knows
    // they are released. If that was the last reference, the owner is destroyed on this thread.
    owned.reset();
    worker->finished_ = true;
}

}  // namespace FenwoUtils
