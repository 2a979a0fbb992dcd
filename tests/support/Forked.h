// Runs a piece of a test in a real process of its own. Make it while the test has only one thread.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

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

// A thread of the host that forks copies of the host which never become programs, as a plain fork() of another
// library would: each holds whatever the host had open until it is killed. It forks until `rounds` copies are made or
// stop() is called; the end of the object kills and reaps them all.
class ForkingHost {
public:
    explicit ForkingHost(int rounds);
    ForkingHost(const ForkingHost&) = delete;
    ForkingHost& operator=(const ForkingHost&) = delete;
    ~ForkingHost();

    // Ends the forking and returns how many copies were made; they live on until the end of the object.
    std::size_t stop();

private:
    std::mutex mutex_;
    std::vector<pid_t> copies_;
    std::atomic<bool> forking_ = true;
    std::thread thread_;
};

}  // namespace support
