// Runs a piece of a test in a real process of its own. Make it while the test has only one thread.
#pragma once

#include <functional>

#include <sys/types.h>

namespace support {

class Forked {
public:
    // Expectations that fail in `work` are printed, and make succeeds() false.
    explicit Forked(const std::function<void()>& work);
    Forked(const Forked&) = delete;
    Forked& operator=(const Forked&) = delete;
    // Kills the process if it is still there.
    ~Forked();

    // Waits for the end of the work.
    [[nodiscard]] bool succeeds();

private:
    pid_t pid_;
};

}  // namespace support
