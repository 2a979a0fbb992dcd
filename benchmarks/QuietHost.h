// The staged module, started up in a host that costs next to nothing: it drops log lines, answers pings, and replies to
// nothing else. There is one at a time.
#pragma once

#include <atomic>
#include <string>

#include "tests/support/LoadedModule.h"
#include "tests/support/OffscreenDesktop.h"

namespace bench {

class QuietHost {
    support::Sandbox sandbox_;
    support::OffscreenDesktop desktop_{sandbox_};

public:
    // Its command line has the argument "workflow".
    QuietHost();
    ~QuietHost();

    // Hands the record over and releases the reply.
    void deliver(const MessageStruct* record) const;

    const support::LoadedModule module{HOVI_MODULE};
    std::atomic<int> pings = 0;
};

// As the page would send it.
MessageObject pageMessage(const std::string& name, const std::string& xmlData = "");

}  // namespace bench
