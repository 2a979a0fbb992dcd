#include "platform/desktop/qt/Desktop.h"

#include "platform/desktop/qt/Shell.h"

namespace platform {

Desktop::Desktop() = default;

Desktop::~Desktop() = default;

void Desktop::withShell(const std::function<void(Shell&)>& work) {
    call([&] {
        if (!shell_)
            shell_ = std::make_unique<Shell>(*this);
        work(*shell_);
    });
}

void Desktop::tearDown() {
    shell_.reset();
}

}  // namespace platform
