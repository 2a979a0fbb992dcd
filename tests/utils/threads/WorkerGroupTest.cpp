/*
 * Runs workers that pause on a TestClock and checks what ends a pause: the full time or the
 * closing of the group, but not a signal. Each test waits until the clock counts the pauses before
 * it acts, since workers start on their own time.
 */
#include <gtest/gtest.h>

#include "tests/support/TestClock.h"
#include "tests/support/Wait.h"
#include "utils/threads/WorkerGroup.h"

using namespace std::chrono_literals;
using namespace FenwoUtils;
using support::eventually;

namespace {

class WorkerGroupTest : public testing::Test {
protected:
    WorkerGroupTest() { group.open(owner); }
    // The first test has closed the group by then, so closing twice has to work.
    ~WorkerGroupTest() override { close(); }

    void close() {
        group.close([](const auto& done) { ASSERT_TRUE(eventually(done)); });
    }

    support::TestClock clock;
    std::shared_ptr<int> owner = std::make_shared<int>();
    WorkerGroup group;
};

TEST_F(WorkerGroupTest, ClosingEndsEveryWaitAndLetsGoOfTheOwner) {
    std::atomic<int> interrupted = 0;
    for (int i = 0; i < 3; ++i)
        group.start([&](Worker& worker) { interrupted += worker.pause(1h) ? 0 : 1; });
    ASSERT_TRUE(eventually([&] { return clock.waitsOf(1h) == 3; }));
    // The group shares ownership while it is open, and the count falls back to 1 on closing.
    EXPECT_GT(owner.use_count(), 1);

    close();
    EXPECT_EQ(interrupted, 3);
    EXPECT_EQ(owner.use_count(), 1);
    EXPECT_EQ(group.start([](Worker&) { ADD_FAILURE(); }), nullptr);
}

TEST_F(WorkerGroupTest, ASignalDoesNotShortenAPause) {
    std::atomic<bool> rested = false;
    const auto worker = group.start([&](Worker& self) { rested = self.pause(3s); });
    ASSERT_TRUE(eventually([&] { return clock.waitsOf(3s) == 1; }));
    clock.advance(1s);
    worker->signal();

    // One second of the three has passed, so two remain despite the signal.
    ASSERT_TRUE(clock.elapse(2s));
    EXPECT_TRUE(eventually([&] { return rested.load(); }));
}

}  // namespace
