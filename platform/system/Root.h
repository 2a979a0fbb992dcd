// The folder that stands for "/" in every machine-wide path. Setting HOVI_ROOT moves it and so makes a sandbox.
// The variable is read at each call, and ignored in a set-user-id process.
#pragma once

#include <string>
#include <string_view>

namespace platform {

bool isSandboxed();

// `absolutePath` as it is, or below the sandbox's root: "/Library" gives "<HOVI_ROOT>/Library".
std::string belowRoot(std::string_view absolutePath);

}  // namespace platform
