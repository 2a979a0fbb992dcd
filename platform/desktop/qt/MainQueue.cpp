#include "platform/desktop/qt/MainQueue.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>

namespace platform {

namespace {

// A registered type could not be given back, and each load of the module would use one up.
constexpr auto kStartEvent = static_cast<QEvent::Type>(QEvent::User + 0x4856);

bool wasGiven(const std::weak_ptr<void>& owner) {
    const std::weak_ptr<void> nobody;
    return owner.owner_before(nobody) || nobody.owner_before(owner);
}

}  // namespace

// A pipe whose write end Qt's own code closes once the current event has been handled. Only then has the main thread
// left the module's code, which the thread that waits for it may be about to unload.
struct LoopRegained {
    FileDescriptor readEnd;
    int writeEnd = -1;  // as this process numbers it, until Qt closes it
    struct stat pipe {};
};

namespace {

// How often a closing thread looks whether Qt has closed its end of the pipe in this process.
constexpr int kCheckIntervalMs = 10;

std::shared_ptr<LoopRegained> pipeThatEndsWithThisEvent() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return nullptr;
    auto regained = std::make_shared<LoopRegained>();
    regained->readEnd = FileDescriptor(ends[0]);
    regained->writeEnd = ends[1];
    fstat(ends[1], &regained->pipe);
    auto* writer = new QFile(qApp);
    if (!writer->open(ends[1], QIODevice::WriteOnly, QFile::AutoCloseHandle))
        ::close(ends[1]);
    writer->deleteLater();
    return regained;
}

// Until Qt has closed the write end in this process. The end of the pipe alone does not tell it: a copy of the end that
// another thread's fork took stays open for as long as that copy lives. While the read end is open, no other pipe has
// this one's inode, so a number that names another file has been closed.
void waitForEnd(const LoopRegained& regained) {
    for (;;) {
        pollfd readable{.fd = regained.readEnd.get(), .events = POLLIN};
        char byte = 0;
        if (poll(&readable, 1, kCheckIntervalMs) > 0 && read(regained.readEnd.get(), &byte, 1) == 0)
            return;
        struct stat named {};
        if (fstat(regained.writeEnd, &named) != 0 || named.st_ino != regained.pipe.st_ino ||
            named.st_dev != regained.pipe.st_dev)
            return;
    }
}

}  // namespace

bool isMainThread() {
    return qApp && qApp->thread() == QThread::currentThread();
}

// The queue's foot in the host's event loop. Any thread may make it; from then on it belongs to the main thread.
class MainQueue::Waker final : public QSocketNotifier {
public:
    explicit Waker(MainQueue& queue) : QSocketNotifier(Read) {
        setSocket(queue.wakeUp_.get());
        if (isMainThread()) {
            queue_ = &queue;
            start();
            return;
        }
        moveToThread(qApp->thread());
        qAddPostRoutine(closeAll);
        auto startEvent = std::make_unique<QEvent>(kStartEvent);
        queue_ = &queue;
        QCoreApplication::postEvent(this, startEvent.release());
    }

    ~Waker() override {
        setParent(nullptr);
        if (!anyStarted())
            qRemovePostRoutine(closeAll);
    }

    bool event(QEvent* event) override {
        MainQueue* queue = queue_;
        if (!queue)
            return QSocketNotifier::event(event);
        if (event->type() == kStartEvent)
            start();
        else if (event->type() == QEvent::SockAct)
            queue->serve();
        else
            return QSocketNotifier::event(event);
        return true;
    }

private:
    void start() {
        setParent(qApp);
        setEnabled(true);
        qRemovePostRoutine(closeAll);
        qAddPostRoutine(closeAll);
    }

    static Waker* anyStarted() {
        for (QObject* child : qApp->children()) {
            if (auto* waker = dynamic_cast<Waker*>(child))
                return waker;
        }
        return nullptr;
    }

    // Runs first thing in the application object's destructor, while widgets can still be deleted.
    static void closeAll() {
        QCoreApplication::sendPostedEvents(nullptr, kStartEvent);
        while (Waker* waker = anyStarted())
            waker->queue_.load()->close();
    }

    // Setting it hands the finished object over to the main thread.
    std::atomic<MainQueue*> queue_ = nullptr;
};

bool MainQueue::open(std::weak_ptr<void> owner, const Liveness* liveness) {
    const std::lock_guard lock(mutex_);
    if (state_ != State::Closed)
        return state_ == State::Open;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    wakeUp_.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wakeUp_)
        return false;

    owner_ = std::move(owner);
    liveness_ = liveness;
    mainThread_ = qApp->thread();
    waker_ = new Waker(*this);
    state_ = State::Open;
    return true;
}

void MainQueue::close() {
    const auto self = shared_from_this();
    std::deque<Job> dropped;  // outlives the lock: what posted work holds may call back in as it goes
    std::unique_lock lock(mutex_);
    if (state_ == State::Closed)
        return;

    if (state_ == State::Open) {
        state_ = State::Closing;
        dropped.swap(jobs_);
        for (const Job& job : dropped) {
            if (job.caller)
                job.caller->released = true;
        }
        changed_.notify_all();
        eventfd_write(wakeUp_.get(), 1);
    }

    if (QThread::currentThread() == mainThread_) {
        lock.unlock();
        finishClosing(false);
        return;
    }
    changed_.wait(lock, [this] { return state_ == State::Closed || state_ == State::Open; });
    const auto loopRegained = std::move(loopRegained_);
    lock.unlock();
    if (loopRegained)
        waitForEnd(*loopRegained);
}

void MainQueue::finishClosing(bool fromEventLoop) {
    std::unique_lock lock(mutex_);
    if (state_ != State::Closing)
        return;
    state_ = State::TearingDown;
    delete std::exchange(waker_, nullptr);
    wakeUp_.reset();
    owner_.reset();
    liveness_ = nullptr;
    lock.unlock();

    tearDown();

    lock.lock();
    if (fromEventLoop)
        loopRegained_ = pipeThatEndsWithThisEvent();
    state_ = State::Closed;
    changed_.notify_all();
}

void MainQueue::call(const std::function<void()>& work) {
    const auto self = shared_from_this();
    if (!Liveness::mayAct())
        return;
    std::unique_lock lock(mutex_);
    if (state_ != State::Open)
        return;
    if (QThread::currentThread() == mainThread_) {
        lock.unlock();
        work();
        return;
    }

    Caller caller;
    push({std::cref(work), &caller});
    changed_.wait(lock, [&] { return caller.released; });
    lock.unlock();
    if (caller.failure)
        std::rethrow_exception(caller.failure);
}

void MainQueue::post(std::function<void()> work) {
    if (!Liveness::mayAct())
        return;
    const std::lock_guard lock(mutex_);
    if (state_ == State::Open)
        push({std::move(work)});
}

std::shared_ptr<void> MainQueue::runAsCallback(const std::function<void()>& work) {
    std::unique_lock lock(mutex_);
    if (state_ != State::Open)
        return nullptr;
    std::shared_ptr<void> owner = owner_.lock();
    if (!owner && wasGiven(owner_))
        return nullptr;
    if (liveness_ && !liveness_->live())
        return nullptr;
    const Liveness::Scope acting(liveness_);
    lock.unlock();

    try {
        work();
    } catch (const std::exception& failure) {
        qWarning("Work on the main thread failed: %s", failure.what());
    } catch (...) {
        qWarning("Work on the main thread failed");
    }
    return owner;
}

void MainQueue::push(Job job) {
    jobs_.push_back(std::move(job));
    if (jobs_.size() == 1)
        eventfd_write(wakeUp_.get(), 1);
}

// Work that is queued meanwhile waits for the next turn of the loop, so a busy queue cannot starve the widgets.
void MainQueue::serve() {
    const auto self = shared_from_this();
    std::unique_lock lock(mutex_);
    std::size_t due = jobs_.size();
    lock.unlock();

    while (due > 0 && runNext())
        --due;
    finishClosing(true);
}

bool MainQueue::runNext() {
    std::unique_lock lock(mutex_);
    if (jobs_.empty())
        return false;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    if (eventfd_t count = 0; jobs_.empty())
        eventfd_read(wakeUp_.get(), &count);
    lock.unlock();

    if (!job.caller) {
        const auto owner = runAsCallback(job.work);
        job.work = nullptr;
        return true;
    }

    try {
        job.work();
    } catch (...) {
        job.caller->failure = std::current_exception();
    }
    lock.lock();
    job.caller->released = true;
    changed_.notify_all();
    return true;
}

}  // namespace platform
