// Carries work from any thread to the thread of the host's application object, in order. It sleeps while it is empty,
// and is served by every event loop of that thread, nested ones too. Work may run such a loop, close the queue or drop
// the last reference to it. The queue closes itself when the host destroys its application object.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/system/FileDescriptor.h"
#include "platform/system/Liveness.h"

class QThread;

namespace platform {

struct LoopRegained;

// False on every thread when the host has no application object.
bool isMainThread();

// Lives in a std::shared_ptr, and is closed before the last one goes.
class MainQueue : public std::enable_shared_from_this<MainQueue> {
public:
    MainQueue() = default;
    virtual ~MainQueue() = default;

    // False when the host has no application object for widgets. Does not wait for the main thread.
    // Posted work holds on to `owner`, if one is given, and is dropped once it is gone. Callbacks act for `liveness`
    // (see platform::Liveness), which `owner` keeps alive.
    bool open(std::weak_ptr<void> owner, const Liveness* liveness = nullptr);
    // Drops the work that has not begun and releases its callers.
    void close();

    // What `work` throws reaches the caller. Neither runs work for a caller that acts for an owner that has ended.
    void call(const std::function<void()>& work);
    // What `work` throws ends as a warning of Qt's.
    void post(std::function<void()> work);
    // On the main thread: runs `work` now, by the rules of posted work. Returns the hold on the owner, for the caller
    // to let go of at a point where everything may be destroyed.
    [[nodiscard]] std::shared_ptr<void> runAsCallback(const std::function<void()>& work);

private:
    class Waker;
    enum class State { Closed, Open, Closing, TearingDown };

    struct Caller {
        bool released = false;
        std::exception_ptr failure;
    };
    struct Job {
        std::function<void()> work;
        Caller* caller = nullptr;  // null for posted work
    };

    // The last thing to run on the main thread. Calls made from it do nothing.
    virtual void tearDown() {}

    void push(Job job);
    void serve();
    bool runNext();
    void finishClosing(bool fromEventLoop);

    std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Closed;
    std::deque<Job> jobs_;
    std::weak_ptr<void> owner_;
    const Liveness* liveness_ = nullptr;
    QThread* mainThread_ = nullptr;
    Waker* waker_ = nullptr;  // a child of the application object
    FileDescriptor wakeUp_;   // readable exactly while the main thread has something to do
    std::shared_ptr<LoopRegained> loopRegained_;
};

}  // namespace platform
