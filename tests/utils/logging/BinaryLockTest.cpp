#include <atomic>
#include <csignal>
#include <filesystem>
#include <list>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/Background.h"
#include "tests/support/Forked.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "utils/logging/BinaryLock.h"

namespace fenwo {
namespace {

using support::eventually;
using support::Forked;

class SharedLock : public testing::Test {
protected:
    // A killed user stays counted, so nobody else would remove the set.
    ~SharedLock() override { semctl(kernelsSet(), 0, IPC_RMID); }

    bool join(BinaryLock& lock) const { return lock.create(file_, project_); }
    int kernelsSet() const { return semget(ftok(file_.c_str(), project_), 0, 0); }
    int waiters() const { return semctl(kernelsSet(), 1, GETNCNT); }

    support::Sandbox sandbox_;
    const std::string file_ = sandbox_.write("shared.log", "");
    // Keys are short and machine-wide: this keeps tests that run side by side apart, and off the log targets' keys.
    const int project_ = 16 + getpid() % 239;
    BinaryLock lock_;
};

TEST_F(SharedLock, CountsItsUsersAndGoesWithTheLastOne) {
    EXPECT_FALSE(lock_.create(sandbox_.path("missing"), project_));
    EXPECT_EQ(lock_.getReferenceCount(), -1);
    EXPECT_FALSE(lock_.wait());

    EXPECT_TRUE(join(lock_) && join(lock_));
    EXPECT_EQ(lock_.getReferenceCount(), 1);
    {
        BinaryLock second;
        EXPECT_TRUE(join(second));
        EXPECT_EQ(lock_.getReferenceCount(), 2);
        EXPECT_TRUE(lock_.finalize() && lock_.finalize());
        EXPECT_EQ(second.getReferenceCount(), 1);
    }
    EXPECT_EQ(kernelsSet(), -1);
}

TEST_F(SharedLock, KeepsAnotherProcessWaitingUntilItIsReleased) {
    ASSERT_TRUE(join(lock_) && lock_.wait());
    Forked other([&] {
        if (geteuid() == 0) {
            ASSERT_EQ(setuid(4321), 0);
        }
        BinaryLock own;
        EXPECT_TRUE(join(own));
        EXPECT_FALSE(own.signal());
        EXPECT_TRUE(own.wait() && own.release());
    });
    EXPECT_TRUE(eventually([&] { return waiters() == 1; }));
    EXPECT_TRUE(lock_.release());
    EXPECT_TRUE(other.succeeds());

    // The end of a process that has released the lock does not free it a second time.
    EXPECT_TRUE(lock_.signal());
    EXPECT_FALSE(lock_.signal());
}

// Any user may take the lock and keep it: a writer waits for it a while, and then gives up.
TEST_F(SharedLock, GivesUpOnAHolderThatNeverLetsGo) {
    ASSERT_TRUE(join(lock_));
    const Forked stranger([&] {
        if (geteuid() == 0) {
            ASSERT_EQ(setuid(4321), 0);
        }
        BinaryLock own;
        ASSERT_TRUE(join(own) && own.wait());
        pause();
    });
    ASSERT_TRUE(eventually([&] { return semctl(kernelsSet(), 1, GETVAL) == 0; }));
    EXPECT_FALSE(support::Background([&] { return lock_.wait(); }).result());

    // Signals that keep interrupting the wait, as a host's profiling timer does, make it no longer.
    struct sigaction interrupting {};
    interrupting.sa_handler = [](int) {};
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGUSR2, &interrupting, &previous), 0);
    BinaryLock interrupted;
    ASSERT_TRUE(join(interrupted));
    std::atomic<pthread_t> waiter = 0;
    std::atomic<bool> gaveUp = false;
    std::thread waiting([&] {
        waiter = pthread_self();
        EXPECT_FALSE(interrupted.wait());
        gaveUp = true;
    });
    EXPECT_TRUE(eventually([&] {
        if (const pthread_t thread = waiter)
            pthread_kill(thread, SIGUSR2);
        return gaveUp.load();
    }));
    waiting.join();
    sigaction(SIGUSR2, &previous, nullptr);
}

TEST_F(SharedLock, IsFreedWhenItsHolderIsKilled) {
    ASSERT_TRUE(join(lock_));
    {
        const Forked holder([&] {
            BinaryLock own;
            ASSERT_TRUE(join(own) && own.wait());
            sandbox_.write("held", "");
            pause();
        });
        ASSERT_TRUE(eventually([&] { return std::filesystem::exists(sandbox_.path("held")); }));
        EXPECT_FALSE(lock_.signal());
    }
    EXPECT_TRUE(lock_.signal());
}

TEST_F(SharedLock, HasOneHolderAtATimeWhileItsUsersComeAndGo) {
    const std::string occupied = sandbox_.path("occupied");
    std::list<Forked> users;
    for (int user = 0; user < 3; ++user) {
        users.emplace_back([&] {
            for (int round = 0; round < 2000; ++round) {
                BinaryLock own;
                ASSERT_TRUE(join(own) && own.wait());
                ASSERT_TRUE(std::filesystem::create_directory(occupied) && std::filesystem::remove(occupied));
                ASSERT_TRUE(own.release());
            }
        });
    }
    for (Forked& user : users)
        EXPECT_TRUE(user.succeeds());
    EXPECT_EQ(kernelsSet(), -1);
}

}  // namespace
}  // namespace fenwo
