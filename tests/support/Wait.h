// Tests wait for a condition, never for a fixed time.
#pragma once

#include <chrono>
#include <functional>

namespace support {

// Long enough for a loaded machine under a sanitizer; only a failing test sits it out.
inline constexpr std::chrono::seconds kPatience{30};

// Whether `condition` came to hold. On the thread of an application object, that object's events are served meanwhile.
[[nodiscard]] bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds patience = kPatience);

}  // namespace support
