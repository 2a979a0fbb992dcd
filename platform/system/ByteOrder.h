// Numbers as file formats store them.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// The most significant byte comes first. Of more than eight, the last eight count.
constexpr std::uint64_t bigEndian(std::string_view bytes) {
    std::uint64_t number = 0;
    for (const char byte : bytes)
        number = number << 8 | static_cast<unsigned char>(byte);
    return number;
}

}  // namespace platform
