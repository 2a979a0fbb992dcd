// Work on a thread of its own, as a host's message thread would do it, while the test's thread serves the desktop.
#pragma once

#include <cstdlib>
#include <future>
#include <iostream>

#include "tests/support/Wait.h"

namespace support {

template <class Work>
class Background {
public:
    explicit Background(Work work) : result_(std::async(std::launch::async, std::move(work))) {}
    ~Background() { awaitEnd(); }

    bool isDone() const {
        return !result_.valid() || result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    // Waits for what the work returns or throws.
    auto result() {
        awaitEnd();
        return result_.get();
    }

private:
    // A thread that hangs cannot be left behind, so it ends the program.
    void awaitEnd() {
        if (eventually([this] { return isDone(); }))
            return;
        std::cerr << "Work in the background did not end\n";
        std::abort();
    }

    std::future<std::invoke_result_t<Work>> result_;
};

}  // namespace support
