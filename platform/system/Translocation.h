// The service that knows whether the system runs a downloaded application from a stand-in folder. Linux has no such
// service: it is available only where a `translocation-origin` tool is provided, which succeeds for the URL of a
// translocated item and prints the URL that it came from.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct Translocation {
    bool isTranslocated = false;
    std::string originUrl;  // Empty when the service does not know it.
};

// Nothing when the service is not available.
std::optional<Translocation> translocationOf(const std::string& url);

}  // namespace platform
