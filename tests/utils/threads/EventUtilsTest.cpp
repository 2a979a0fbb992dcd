/*
 * Drives an event through signals, resets, polls and timed waits, and checks the result code of
 * each. A wait that has to overlap with a signal runs on a second thread. Where its length
 * matters, a TestClock counts the waits in progress, and the test holds back its signal or its
 * step in time until that count is right.
 */
#include <future>

#include <gmock/gmock.h>

#include "tests/support/LogRecorder.h"
#include "tests/support/TestClock.h"
#include "tests/support/Wait.h"
#include "utils/threads/EventUtils.h"

namespace {

using namespace std::chrono_literals;
using FenwoUtils::EventUtils;

class EventUtilsTest : public testing::Test {
protected:
    int poll() { return EventUtils::WaitforEvent(event_.get(), 0); }
    std::future<int> waitOnAThread(long long milliseconds) {
        // The future's destructor blocks until the wait has returned, so a test has to end each
        // wait that it starts here.
        return std::async(std::launch::async, EventUtils::WaitforEvent, event_.get(), milliseconds);
    }

    const FenwoUtils::OwnedEvent event_{EventUtils::CreateEvnt()};
};

TEST_F(EventUtilsTest, KeepsOneSignalUntilAWaitOrAResetTakesIt) {
    EXPECT_EQ(poll(), EventUtils::kTimedOut);

    EventUtils::SetEvnt(event_.get());
    // Signals do not add up: two in a row satisfy one poll, and the next poll times out.
    EventUtils::SetEvnt(event_.get());
    EXPECT_EQ(poll(), EventUtils::kSignalled);
    EXPECT_EQ(poll(), EventUtils::kTimedOut);

    EventUtils::SetEvnt(event_.get());
    EventUtils::ResetEvnt(event_.get());
    EXPECT_EQ(poll(), EventUtils::kTimedOut);
}

TEST_F(EventUtilsTest, ASignalEndsAWaitWithoutLimit) {
    auto waiter = waitOnAThread(EventUtils::kForever);
    // The waiter may not be waiting yet. The test passes in either order because the event keeps
    // its signal.
    EventUtils::SetEvnt(event_.get());
    EXPECT_EQ(waiter.get(), EventUtils::kSignalled);
}

TEST_F(EventUtilsTest, ASignalReleasesOneOfTwoWaitersAndTheOtherTimesOut) {
    support::TestClock clock;
    auto first = waitOnAThread(45'000);
    auto second = waitOnAThread(45'000);
    // With one wait begun, the count of 1 below could be met too early, and the clock would
    // advance before the late wait started, leaving it unfinished.
    EXPECT_TRUE(support::eventually([&] { return clock.waitsOf(45s) == 2; }));

    EventUtils::SetEvnt(event_.get());
    EXPECT_TRUE(support::eventually([&] { return clock.waitsOf(45s) == 1; }));
    clock.advance(45s);
    EXPECT_THAT((std::vector{first.get(), second.get()}),
                testing::UnorderedElementsAre(EventUtils::kSignalled, EventUtils::kTimedOut));
}

TEST_F(EventUtilsTest, AWaitOrSleepOfALengthThatPassesAtOnceEndsByItselfAndOthersStillWait) {
    support::TestClock clock;
    const auto start = clock.now();
    clock.passAtOnce({2500ms});
    auto other = waitOnAThread(45'000);
    EXPECT_TRUE(support::eventually([&] { return clock.waitsOf(45s) == 1; }));

    clock.sleep(2500ms);
    EXPECT_EQ(EventUtils::WaitforEvent(event_.get(), 2500), EventUtils::kTimedOut);
    // The sleep and the wait each move the clock by 2500 ms, which is still far short of the other
    // wait's 45 s.
    EXPECT_EQ(clock.now() - start, 5000ms);
    EXPECT_EQ(clock.waitsOf(45s), 1);

    EventUtils::SetEvnt(event_.get());
    EXPECT_EQ(other.get(), EventUtils::kSignalled);
}

TEST_F(EventUtilsTest, ReportsANullEvent) {
    const support::LogRecorder log;
    EXPECT_EQ(EventUtils::SetEvnt(nullptr), -1);
    EXPECT_EQ(EventUtils::WaitforEvent(nullptr, EventUtils::kForever), EventUtils::kWaitFailed);
    EXPECT_EQ(EventUtils::ResetEvnt(nullptr), -1);
    EXPECT_EQ(EventUtils::DestroyEvent(nullptr), -1);
    for (const std::string name : {"SetEvnt", "WaitforEvent", "ResetEvnt", "DestroyEvent"})
        EXPECT_EQ(log.count(fenwo::kLogError, "FenwoEvents", "NULL FENWO_Event_t object passed in " + name + " "), 1);
}

}  // namespace
