#pragma once

#include <cstdint>

namespace platform {

// The number by which the kernel and its tools know the calling thread.
std::int64_t currentThreadId();

}  // namespace platform
