// The service that knows whether the user lets a launch agent start at login. Linux has no such service: it is
// available only where a `login-item-status` tool is provided, which prints the status of the file that it is given.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The service may answer with other numbers too.
enum class LoginItemState { kNotRegistered = 0, kEnabled = 1, kRequiresApproval = 2, kNotFound = 3 };

// Nothing when the service is not available.
std::optional<LoginItemState> loginItemState(const std::string& launchAgentFile);

}  // namespace platform
