#pragma once

#include <cstdint>
#include <string>

namespace platform {

// On Linux, Command is the Ctrl key, Option is Alt, and Control is the Meta key.
enum Modifier : std::uint64_t {
    kShiftModifier = 1 << 17,
    kControlModifier = 1 << 18,
    kOptionModifier = 1 << 19,
    kCommandModifier = 1 << 20,
};

struct KeyStroke {
    // What the key types with no modifier but Shift applied, so "d" or "D"; "" for none.
    std::string characters;
    std::uint64_t modifiers = 0;
};

}  // namespace platform
