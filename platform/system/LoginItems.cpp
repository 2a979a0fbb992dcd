/*
 * Asks the status tool through runTool and reads the number it prints; a missing tool, a nonzero
 * exit status or output that starts with no number gives nothing.
 */
#include "platform/system/LoginItems.h"

#include <sstream>

#include "platform/system/Process.h"

namespace platform {

std::optional<LoginItemState> loginItemState(const std::string& launchAgentFile) {
    const std::optional<Outcome> answer =
        runTool("/usr/libexec/login-item-status", {launchAgentFile}, Output::kCapture);
    int state = 0;
    if (!answer || answer->status != 0 || !(std::istringstream(answer->output) >> state))
        return std::nullopt;
    // The enum's underlying type is int, so a number without a name is kept as it is.
    return static_cast<LoginItemState>(state);
}

}  // namespace platform
