// A lock that processes, also those of different users, share by naming the same file. It is a System V semaphore set:
// the system frees it when its holder dies, and the last user to finalize removes it.
// One owner creates and finalizes the object. In between, any thread may take and release the lock.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <sys/sem.h>

#include "utils/threads/Guarded.h"

namespace fenwo {

class BinaryLock {
public:
    // Releases a lock that has been taken, when the scope ends.
    struct Releaser {
        void operator()(BinaryLock* lock) const { lock->release(); }
    };
    using Held = std::unique_ptr<BinaryLock, Releaser>;

    BinaryLock() = default;
    BinaryLock(const BinaryLock&) = delete;
    BinaryLock& operator=(const BinaryLock&) = delete;
    ~BinaryLock() { finalize(); }

    // The file must exist. True at once for an object that has its set already.
    bool create(const std::string& path, int projectId);
    // Whatever the result, the object has no set afterwards.
    bool finalize();

    // False when the lock is still held after two seconds: the set is open to every user, and a stranger may hold it.
    // Once a wait has given up, the next ones only try until the lock is had again, so such a holder costs one wait.
    bool wait();
    // Despite its name, this is wait() without the waiting: false when the lock is held.
    bool signal();
    bool release();

    bool hasSet() const { return set_.get() != kNoSet; }

    // The users of the set in all processes, those that died without finalizing included; -1 without a set.
    int getReferenceCount() const;

private:
    static constexpr int kNoSet = -1;

    bool take(sembuf operation);

    key_t key_ = -1;
    FenwoUtils::Guarded<int> set_{kNoSet};
    std::atomic<bool> gaveUp_ = false;
};

}  // namespace fenwo
