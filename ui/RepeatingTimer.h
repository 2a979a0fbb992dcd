// Runs an action at intervals, on a thread of its own, until the timer is destroyed. Destroying it does not wait: an
// action that has begun runs to its end, and no other follows.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "utils/threads/WorkerGroup.h"

class RepeatingTimer {
public:
    static constexpr int kForever = -1;

    struct Schedule {
        bool startImmediately = false;
        std::chrono::milliseconds interval{};
        int count = kForever;
    };

    RepeatingTimer(FenwoUtils::WorkerGroup& workers, Schedule schedule, std::function<void()> action);
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;
    ~RepeatingTimer();

private:
    std::shared_ptr<FenwoUtils::Worker> worker_;
};
