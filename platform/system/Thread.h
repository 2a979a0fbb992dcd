// The number by which the kernel and its tools know the calling thread.
#pragma once

#include <cstdint>

namespace platform {

std::int64_t currentThreadId();

}  // namespace platform
