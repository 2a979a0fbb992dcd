#include "platform/system/Translocation.h"

#include "platform/system/Process.h"
#include "platform/system/Workspace.h"

namespace platform {

std::optional<Translocation> translocationOf(const std::string& url) {
    const std::optional<Outcome> answer =
        runTool("/usr/libexec/translocation-origin", {asOperand(url)}, Output::kCapture);
    if (!answer)
        return std::nullopt;
    if (answer->status != 0)
        return Translocation{};
    return Translocation{true, answer->output.substr(0, answer->output.find('\n'))};
}

}  // namespace platform
