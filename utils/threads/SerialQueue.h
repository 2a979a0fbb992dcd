// Runs pieces of work one at a time and in order, without a thread of its own and without ever making a caller wait.
// That is what a lock cannot do for work that calls the host, or waits for the main thread.
#pragma once

#include <deque>
#include <functional>

#include "utils/threads/Guarded.h"

namespace FenwoUtils {

class SerialQueue {
public:
    // Runs `work` at once when the queue is idle. Otherwise returns at once, and the thread that is running the queue
    // gets to it next; that includes a call from inside a piece of work.
    void run(std::function<void()> work);

private:
    // The front is the piece that is running.
    Guarded<std::deque<std::function<void()>>> pieces_;
};

}  // namespace FenwoUtils
