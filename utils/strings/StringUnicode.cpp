/*
 * Copies text between "native" and UTF-8, which are the same encoding here, composes it to
 * normalization form C, and checks it. The NativeToUTF8 and UTF8ToNative overloads are plain
 * copies and let malformed bytes through; a caller who cares has to ask isValidUTF8. That check
 * and the composition pass utf8proc an explicit length, so a NUL inside a std::string does not end
 * the text.
 */
#include <algorithm>
#include <cstdlib>

#include <utf8proc.h>

#include "utils/strings/StringUtils.h"

namespace {

const utf8proc_uint8_t* bytesOf(std::string_view text) {
    return reinterpret_cast<const utf8proc_uint8_t*>(text.data());
}

}  // namespace

bool StringUtils::NativeToUTF8(const char* text, std::string& out, Logger*) {
    out = text ? text : "";
    return true;
}

bool StringUtils::NativeToUTF8(const std::string& text, std::string& out, Logger*) {
    out = text;
    return true;
}

std::string StringUtils::NativeToUTF8(const std::string& text, Logger*) {
    return text;
}

bool StringUtils::UTF8ToNative(const char* text, std::string& out, Logger*) {
    return NativeToUTF8(text, out);
}

bool StringUtils::UTF8ToNative(const std::string& text, std::string& out, Logger*) {
    return NativeToUTF8(text, out);
}

std::string StringUtils::UTF8ToNative(const std::string& text, Logger*) {
    return text;
}

bool StringUtils::UTF8ToNFCNative(const char* text, std::string& out, Logger*) {
    // The explicit std::string selects the overload below; a bare const char* would call this one
    // again.
    return UTF8ToNFCNative(std::string(text ? text : ""), out);
}

bool StringUtils::UTF8ToNFCNative(const std::string& text, std::string& out, Logger*) {
    constexpr auto kFormC = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE);
    utf8proc_uint8_t* composed = nullptr;
    const utf8proc_ssize_t length = utf8proc_map(bytesOf(text), std::ssize(text), &composed, kFormC);
    // utf8proc_map allocates the result with malloc, so it is freed here on both returns. After a
    // failure the pointer is null, which free accepts.
    const std::unique_ptr<void, decltype(&std::free)> owner(composed, std::free);
    if (length < 0)
        return false;
    out.assign(composed, composed + length);
    return true;
}

bool StringUtils::isValidUTF8(std::string_view text) {
    while (!text.empty()) {
        utf8proc_int32_t character = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(bytesOf(text), std::ssize(text), &character);
        if (length < 0)
            return false;
        // A valid character takes one to four bytes, so each pass shortens the text and the loop
        // ends.
        text.remove_prefix(length);
    }
    return true;
}

bool StringUtils::IsMultiByte(std::wstring_view text) {
    // wchar_t is signed on some platforms; the cast makes a negative value count as a large one.
    return std::ranges::any_of(text, [](wchar_t c) { return static_cast<char32_t>(c) > 0xFF; });
}
