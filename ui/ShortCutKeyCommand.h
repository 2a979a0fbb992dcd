// A keyboard shortcut as the page writes it, such as "cmd+shift+x". Parts that mean nothing are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/Keys.h"

class ShortCutKeyCommand {
public:
    explicit ShortCutKeyCommand(const std::string& text);

    bool equals(const ShortCutKeyCommand& other) const;
    // Further modifiers may be held. A shortcut without a key matches nothing.
    bool matches(const platform::KeyStroke& press) const;

    // Appends the parts of the trimmed text, empty ones included, cut at any of the delimiters.
    static void split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);
    static std::string trim(const std::string& text);

    // Bits of platform::Modifier.
    std::uint64_t modifierFlags = 0;
    // One byte, or "" for none.
    std::string key;
};
