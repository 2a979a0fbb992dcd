// What stands behind an Application: the queue to the main thread, and the shell that lives at its far end.
#pragma once

#include <functional>
#include <memory>

#include "platform/desktop/qt/MainQueue.h"

namespace platform {

class Shell;

class Desktop final : public MainQueue {
public:
    Desktop();
    ~Desktop() override;

    // As call(). The shell is made on first use.
    void withShell(const std::function<void(Shell&)>& work);

private:
    void tearDown() override;

    std::unique_ptr<Shell> shell_;  // main thread only
};

}  // namespace platform
