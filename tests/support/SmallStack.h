// Work on a thread whose stack is as small as a host may give its workers.
#pragma once

#include <cstddef>
#include <functional>

namespace support {

// Waits until `work` is done.
void runOnASmallStack(const std::function<void()>& work, std::size_t stackBytes = 256 << 10);

}  // namespace support
