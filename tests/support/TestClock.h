// Stands in for the module's clock while it lives. Time passes only when the test says so.
// It must outlive every thread that waits on it.
#pragma once

#include <list>
#include <set>

#include "platform/system/Clock.h"
#include "utils/threads/Guarded.h"

namespace support {

class TestClock : public platform::Clock {
public:
    TestClock();
    ~TestClock() override;

    void advance(Duration duration);

    // The length of each wait and sleep that some thread is now in.
    std::multiset<Duration> waits() const;
    // How many threads are now in a wait or sleep that was begun with this length.
    int waitsOf(Duration length) const;

    // Waits until some thread is in a wait of this length, then advances to that wait's end. False if none comes.
    [[nodiscard]] bool elapse(Duration length);
    // From now on, each wait and sleep of one of these lengths advances the clock to its end as it begins, so that it
    // ends at once. None, the default, leaves every wait to the test.
    void passAtOnce(std::set<Duration> lengths);

    TimePoint now() const override;
    int wait(pthread_cond_t& condition, pthread_mutex_t& mutex, Duration timeout,
             const std::function<bool()>& done) override;
    void sleep(Duration duration) override;

private:
    struct Wait {
        Duration length;
        TimePoint end;
    };
    struct State {
        TimePoint now;
        std::list<Wait> waits;
        std::set<Duration> passAtOnce;
    };

    // Repeats `poll`, a short real wait, until it gives something other than ETIMEDOUT or `length` has passed.
    int pass(Duration length, const std::function<int()>& poll);

    FenwoUtils::Guarded<State> state_;
};

}  // namespace support
