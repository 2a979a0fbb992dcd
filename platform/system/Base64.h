// Bytes written as text in the 64 digits of Base64.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Each digit stands for six bits; "=" pads the last group of four.
inline constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

enum class Base64Reading {
    // As property lists are read: what is no digit is passed over, the first "=" ends the digits, and bits short of a
    // byte are dropped. Every text reads as some bytes.
    kLenient,
    // In whole groups of four, of which only the last may be padded, and only after two digits or three. Only what
    // lies outside "0" to "z" and is no "+" or "/" is passed over, such as white space; the rest of that range counts
    // as the digit "A".
    kGroups,
};

// Nothing for a text that the reading refuses.
std::optional<std::string> decodeBase64(std::string_view text, Base64Reading reading);

}  // namespace platform
