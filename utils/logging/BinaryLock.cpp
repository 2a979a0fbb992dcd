#include "utils/logging/BinaryLock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace fenwo {
namespace {

enum Semaphore : unsigned short { kUsers, kMutex, kSemaphoreCount };

constexpr int kOpenToAll = 0666;

constexpr sembuf kAddUser{kUsers, 1, IPC_NOWAIT};
constexpr sembuf kRemoveUser{kUsers, -1, IPC_NOWAIT};
constexpr sembuf kIfUnused{kUsers, 0, IPC_NOWAIT};
constexpr sembuf kInitialize{kMutex, 1, 0};
constexpr sembuf kTake{kMutex, -1, SEM_UNDO};
constexpr sembuf kTakeIfFree{kMutex, -1, SEM_UNDO | IPC_NOWAIT};
constexpr sembuf kIfTaken{kMutex, 0, IPC_NOWAIT};
constexpr sembuf kGiveBack{kMutex, 1, SEM_UNDO};

// The set is open to every user, so a holder may be a stranger who never lets go: a wait ends after this.
constexpr timespec kLongestWait{.tv_sec = 2, .tv_nsec = 0};

// All of the steps at one instant, or none of them; a step that would wait waits for `limit` at most in all, however
// often a signal interrupts it.
template <class... Steps>
bool performWithin(const timespec* limit, int set, Steps... steps) {
    sembuf operations[] = {steps...};
    const auto deadline = std::chrono::steady_clock::now() +
                          (limit ? std::chrono::seconds(limit->tv_sec) + std::chrono::nanoseconds(limit->tv_nsec)
                                 : std::chrono::nanoseconds(0));
    for (timespec left = limit ? *limit : timespec{};;) {
        if (semtimedop(set, operations, sizeof...(steps), limit ? &left : nullptr) == 0)
            return true;
        if (errno != EINTR)
            return false;
        if (limit) {
            const auto remaining = std::max(deadline - std::chrono::steady_clock::now(), std::chrono::nanoseconds(0));
            if (remaining.count() == 0) {
                errno = EAGAIN;
                return false;
            }
            left = {.tv_sec = std::chrono::duration_cast<std::chrono::seconds>(remaining).count(),
                    .tv_nsec = (remaining % std::chrono::seconds(1)).count()};
        }
    }
}

template <class... Steps>
bool perform(int set, Steps... steps) {
    return performWithin(nullptr, set, steps...);
}

// Asked right after a call on a set has failed.
bool setWasRemoved() {
    return errno == EIDRM || errno == EINVAL;
}

// Joins the set of `key`, making it when there is none. Negative on failure.
int attach(key_t key) {
    // The set can vanish between any two of these calls, when its last user leaves.
    while (true) {
        if (const int made = semget(key, kSemaphoreCount, IPC_CREAT | IPC_EXCL | kOpenToAll); made >= 0) {
            if (perform(made, kInitialize, kAddUser))
                return made;
            if (setWasRemoved())
                continue;
            semctl(made, 0, IPC_RMID);
            return -1;
        }
        if (errno != EEXIST)
            return -1;

        const int found = semget(key, kSemaphoreCount, 0);
        if (found >= 0 && perform(found, kAddUser))
            return found;
        if (found >= 0 ? !setWasRemoved() : errno != ENOENT)
            return -1;
    }
}

// The mutex is held throughout, so the set never vanishes under a newcomer who has taken it.
bool removeIfUnused(int set) {
    const bool tookMutex = perform(set, kIfUnused, kTakeIfFree);
    if (!tookMutex && !perform(set, kIfUnused, kIfTaken))
        return true;
    if (semctl(set, 0, IPC_RMID) == 0 || setWasRemoved())
        return true;
    // Only the user who made the set may remove it. It stays usable.
    if (tookMutex)
        perform(set, kGiveBack);
    return false;
}

}  // namespace

bool BinaryLock::create(const std::string& path, int projectId) {
    return set_.with([&](int& set) {
        if (set == kNoSet) {
            key_ = ftok(path.c_str(), projectId);
            set = key_ == -1 ? kNoSet : attach(key_);
        }
        return set != kNoSet;
    });
}

bool BinaryLock::finalize() {
    const int set = set_.exchange(kNoSet);
    return set == kNoSet || (perform(set, kRemoveUser) && removeIfUnused(set));
}

bool BinaryLock::wait() {
    const bool taken = take(gaveUp_ ? kTakeIfFree : kTake);
    gaveUp_ = !taken;
    return taken;
}

bool BinaryLock::signal() {
    return take(kTakeIfFree);
}

bool BinaryLock::release() {
    return perform(set_.get(), kGiveBack);
}

int BinaryLock::getReferenceCount() const {
    const int set = set_.get();
    return set == kNoSet ? -1 : semctl(set, kUsers, GETVAL);
}

bool BinaryLock::take(sembuf operation) {
    for (int tried = set_.get(); tried != kNoSet; tried = set_.get()) {
        if (performWithin(&kLongestWait, tried, operation))
            return true;
        if (!setWasRemoved())
            return false;
        // We joined just as the last user was leaving, and move on to the set's successor.
        set_.with([&](int& set) {
            if (set == tried)
                set = attach(key_);
        });
    }
    return false;
}

}  // namespace fenwo
