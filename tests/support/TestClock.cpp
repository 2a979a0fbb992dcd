/*
 * Keeps a simulated time and a list of the waits in progress, both behind one guard. A waiting
 * thread enters its wait in the list, then polls in short real steps until its condition is met or
 * the simulated time reaches its end. The test moves that time from another thread, by a duration
 * or to the end of a listed wait.
 */
#include "tests/support/TestClock.h"

#include <algorithm>
#include <cerrno>

#include "tests/support/Wait.h"

namespace support {
namespace {

constexpr platform::Clock::Duration kPollInterval{1};

}  // namespace

TestClock::TestClock() {
    platform::replaceClock(this);
}

TestClock::~TestClock() {
    platform::replaceClock(nullptr);
}

void TestClock::advance(Duration duration) {
    state_.with([&](State& state) { state.now += duration; });
}

// A wait whose end has been reached no longer counts, even if its thread has not yet woken to take
// it off the list.
std::multiset<TestClock::Duration> TestClock::waits() const {
    return state_.with([](const State& state) {
        std::multiset<Duration> lengths;
        for (const Wait& wait : state.waits) {
            if (wait.end > state.now)
                lengths.insert(wait.length);
        }
        return lengths;
    });
}

int TestClock::waitsOf(Duration length) const {
    return static_cast<int>(waits().count(length));
}

bool TestClock::elapse(Duration length) {
    return eventually([&] {
        return state_.with([&](State& state) {
            // The latest, because an earlier one of the same length may have been told to stop and not yet left.
            const auto wait = std::find_if(state.waits.rbegin(), state.waits.rend(), [&](const Wait& candidate) {
                return candidate.length == length && candidate.end > state.now;
            });
            if (wait == state.waits.rend())
                return false;
            // Moves to the end of the wait, not on by its length: a wait of 10 begun at 5 puts the
            // clock at 15, even if it already stood at 12.
            state.now = wait->end;
            return true;
        });
    });
}

void TestClock::passAtOnce(std::set<Duration> lengths) {
    state_.with([&](State& state) { state.passAtOnce = std::move(lengths); });
}

TestClock::TimePoint TestClock::now() const {
    return state_.with([](const State& state) { return state.now; });
}

int TestClock::wait(pthread_cond_t& condition, pthread_mutex_t& mutex, Duration timeout,
                    const std::function<bool()>& done) {
    const int result = pass(timeout, [&] { return Clock::wait(condition, mutex, kPollInterval, done); });
    // The condition may have come to hold just as time ran out, so it is asked once more and wins
    // over a timeout.
    return done() ? 0 : result;
}

void TestClock::sleep(Duration duration) {
    pass(duration, [&] {
        Clock::sleep(kPollInterval);
        // A sleep has no condition to end it early, so each poll counts as a timeout and only the
        // clock ends the loop.
        return ETIMEDOUT;
    });
}

int TestClock::pass(Duration length, const std::function<int()>& poll) {
    const auto wait = state_.with([&](State& state) {
        // A list, because the iterator must stay valid while other threads add and remove their
        // own waits.
        const auto inserted = state.waits.insert(state.waits.end(), {length, state.now + length});
        if (state.passAtOnce.contains(length))
            state.now = inserted->end;
        return inserted;
    });
    int result = ETIMEDOUT;
    // With a length of zero the loop is never entered and the result stays ETIMEDOUT.
    while (result == ETIMEDOUT && now() < wait->end)
        result = poll();
    state_.with([&](State& state) { state.waits.erase(wait); });
    return result;
}

}  // namespace support
