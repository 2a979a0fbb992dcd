#include "platform/system/Base64.h"

#include <cstdint>

namespace platform {

std::optional<std::string> decodeBase64(std::string_view text, Base64Reading reading) {
    const bool inGroups = reading == Base64Reading::kGroups;
    std::string bytes;
    std::uint32_t bits = 0;
    int pendingBits = 0;
    // What the group of four read so far holds.
    int inGroup = 0;
    bool isPadded = false;
    for (const char c : text) {
        const std::size_t digit = kBase64Digits.find(c);
        if (c == '=') {
            if (!inGroups)
                break;
            if (inGroup < 2)
                return std::nullopt;
            isPadded = true;
        } else if (digit != kBase64Digits.npos || (inGroups && c >= '0' && c <= 'z')) {
            if (isPadded)
                return std::nullopt;
            bits = bits << 6 | (digit == kBase64Digits.npos ? 0 : static_cast<std::uint32_t>(digit));
            if ((pendingBits += 6) >= 8)
                bytes += static_cast<char>(bits >> (pendingBits -= 8));
        } else {
            continue;
        }
        if (++inGroup == 4) {
            inGroup = 0;
            pendingBits = 0;
            isPadded = false;
        }
    }
    if (inGroups && inGroup != 0)
        return std::nullopt;
    return bytes;
}

}  // namespace platform
