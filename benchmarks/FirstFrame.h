// When a program's window first shows drawn pixels, as the X server sees it: from outside the program, and alike for
// any program. It watches the display from its construction on, so make it before the program starts.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace bench {

class FirstFrame {
public:
    using Clock = std::chrono::steady_clock;

    FirstFrame();
    ~FirstFrame();

    // The process whose windows count; set it as soon as that process exists.
    void watch(int pid) { pid_ = pid; }
    // When the first window of that process, larger than an icon, was drawn into while on screen.
    std::optional<Clock::time_point> drawn() const;

private:
    void run();

    std::atomic<int> pid_ = 0;
    std::atomic<Clock::time_point> drawn_{};
    int stop_ = -1;  // an eventfd
    std::jthread thread_;
};

}  // namespace bench
