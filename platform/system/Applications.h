// Installed applications: the bundles below the root's Applications folder, and then desktop entries. An application
// is known by its path, which is that of the bundle or of the entry's file. Names and identifiers match in any case.
#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/system/Machine.h"

namespace platform {

std::optional<std::string> applicationWithIdentifier(const std::string& identifier);

// A name with a slash is taken for a path.
std::optional<std::string> applicationNamed(const std::string& name);

// Starts a bundle, a desktop entry or a bare executable, and lets it run on by itself. With an architecture, the
// application must be built for it and this machine must be able to run that.
std::error_code startApplication(const std::string& path, const std::vector<std::string>& arguments,
                                 std::optional<Architecture> architecture = std::nullopt);

}  // namespace platform
