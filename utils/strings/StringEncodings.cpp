// GUIDs, Base64, percent-escapes and gzip.
#define ZLIB_CONST

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <optional>

#include <uuid.h>
#include <zlib.h>

#include "platform/system/Base64.h"
#include "utils/logging/Log.h"
#include "utils/strings/StringUtils.h"

namespace {

constexpr FenwoUtils::FrameworkLog kLog{"StringUtils"};

// Compares with explicit ASCII ranges, so no locale plays a part. The bytes of a multi-byte UTF-8
// character match none of them and get escaped.
bool isUnreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-_.!~*'()").find(c) != std::string_view::npos;
}

// Collects the output chunk by chunk until zlib reports the end of the first gzip member. Any
// other way out of the loop, such as corrupt or truncated input, gives nullopt, and the bytes
// gathered so far are dropped.
std::optional<std::string> inflateGzip(std::string_view compressed) {
    // Adding 16 to the window bits makes zlib accept a gzip header only, so a raw deflate or zlib
    // stream is refused.
    constexpr int kGzipOnly = 16 + MAX_WBITS;
    z_stream stream{};
    if (inflateInit2(&stream, kGzipOnly) != Z_OK)
        return std::nullopt;
    // Created only once inflateInit2 has succeeded; from here on, each return releases zlib's
    // state.
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> owner(&stream, inflateEnd);

    std::string bytes;
    int status = Z_OK;
    while (status == Z_OK) {
        char chunk[16384];
        // avail_in is narrower than size_t on 64-bit platforms, so a very large input is offered
        // in slices.
        const auto offered =
            static_cast<uInt>(std::min<std::size_t>(compressed.size(), std::numeric_limits<uInt>::max()));
        stream.next_in = reinterpret_cast<const Bytef*>(compressed.data());
        stream.avail_in = offered;
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_SYNC_FLUSH);
        // avail_in now holds what inflate left over: with 100 bytes offered and 30 left, 70 are
        // dropped and the next pass starts at the remaining 30. Once the input has run out and no
        // progress is possible, inflate returns Z_BUF_ERROR, which ends the loop.
        compressed.remove_prefix(offered - stream.avail_in);
        bytes.append(chunk, sizeof chunk - stream.avail_out);
    }
    if (status != Z_STREAM_END)
        return std::nullopt;
    return bytes;
}

}  // namespace

bool StringUtils::GUIDString(std::string& out) {
    out = GUIDString();
    return true;
}

std::string StringUtils::GUIDString() {
    uuid_t guid;
    uuid_generate_random(guid);
    // UUID_STR_LEN counts the 36 characters and the terminating NUL.
    char text[UUID_STR_LEN];
    uuid_unparse_upper(guid, text);
    return text;
}

// Expects 32 hexadecimal digits, with or without braces and dashes. They make 16 bytes, which
// Base64 writes as 24 characters ending in "==", and cutting those two leaves 22. `guid` is
// assigned last, so a failed encoding leaves it as it was.
bool StringUtils::GUIDToBase64(std::string& guid, Logger* logger) {
    std::string digits = guid;
    std::erase_if(digits, [](char c) { return c == '{' || c == '}' || c == '-'; });
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes += static_cast<char>(std::strtol(digits.substr(i, 2).c_str(), nullptr, 16));

    std::string encoded;
    if (!EncodeDataInBase64(bytes.data(), std::ssize(bytes), encoded, logger)) {
        kLog.to(logger).warn("Failed to convert GUID to Base64");
        return false;
    }
    // "/" and "+" have meanings of their own in a URL, so both are swapped for characters that
    // need no escape.
    std::ranges::replace(encoded, '/', '_');
    std::ranges::replace(encoded, '+', '-');
    guid = encoded.substr(0, encoded.size() - 2);
    return true;
}

bool StringUtils::EncodeDataInBase64(const void* data, std::ptrdiff_t length, std::string& out, Logger* logger) {
    if (!data || length <= 0) {
        kLog.to(logger).warn("Invalid arguments to utilEncodeDataInBase64.");
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string encoded;
    // Each pass packs up to three bytes into 24 bits and writes them as four digits of six bits. A
    // group of n bytes fills n + 1 digits and the rest is "=": the single byte 0x4D gives bits
    // 0x4D0000, hence digits 19 and 16, then "==".
    for (std::ptrdiff_t start = 0; start < length; start += 3) {
        const std::ptrdiff_t count = std::min<std::ptrdiff_t>(length - start, 3);
        unsigned bits = 0;
        for (int i = 0; i < 3; ++i)
            bits = bits << 8 | (i < count ? bytes[start + i] : 0);
        for (int i = 0; i < 4; ++i)
            encoded += i <= count ? platform::kBase64Digits[bits >> (18 - 6 * i) & 63] : '=';
    }
    out += encoded;
    return true;
}

bool StringUtils::DecodeBase64Data(const char* text, std::size_t length, std::string& out, Logger* logger) {
    if (!text || length == 0) {
        kLog.to(logger).warn("Invalid arguments to utilDecodeBase64Data.");
        return false;
    }
    std::optional<std::string> bytes = platform::decodeBase64(text, platform::Base64Reading::kGroups);
    if (!bytes) {
        kLog.to(logger).warn("Failed to decode from base 64.");
        return false;
    }
    out = std::move(*bytes);
    return true;
}

// `bufferLength` is set even when `buffer` is null, so a caller can ask for the size alone. When
// decoding gives no bytes, the length becomes 0 and `*buffer` keeps what it held.
bool StringUtils::DecodeBase64Data(const char* text, std::size_t length, std::unique_ptr<unsigned char[]>* buffer,
                                   std::size_t& bufferLength, Logger* logger) {
    std::string bytes;
    if (!DecodeBase64Data(text, length, bytes, logger))
        return false;
    bufferLength = bytes.size();
    if (buffer && !bytes.empty()) {
        *buffer = std::make_unique<unsigned char[]>(bytes.size());
        std::ranges::copy(bytes, buffer->get());
    }
    return true;
}

bool StringUtils::GetURLEncodedString(std::string& text) {
    if (!isValidUTF8(text))
        return false;
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        // char may be signed, so the masks with 15 are needed to drop the sign bits that the shift
        // brings in: byte 0xC3 is -61, -61 >> 4 is -4, and -4 & 15 is 12, giving "%C3".
        if (isUnreserved(c))
            encoded += c;
        else
            encoded += {'%', kHexDigits[c >> 4 & 15], kHexDigits[c & 15]};
    }
    text = std::move(encoded);
    return true;
}

bool StringUtils::GetURLDecodedString(std::string& text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '%') {
            const char* digits = text.data() + i + 1;
            // Moves to the second digit, and the loop's own increment steps past it. The size test
            // must come before from_chars reads: in "%4", i becomes 2, which equals the size. In
            // "%4G" the parse stops after one digit, so it is refused too.
            i += 2;
            if (i >= text.size() || std::from_chars(digits, digits + 2, byte, 16).ptr != digits + 2)
                return false;
        }
        decoded += static_cast<char>(byte);
    }
    // Valid text can still decode to invalid bytes, as "%FF" does, hence the second check.
    if (!isValidUTF8(text) || !isValidUTF8(decoded))
        return false;
    text = std::move(decoded);
    return true;
}

// Reuses SplitStrings, which keeps empty items: "k=" has two parts and stores an empty value,
// "flag" has one and is skipped, and "k=a=b" stores "a". Without a "?" the map is untouched and
// only an empty URL gives false.
bool StringUtils::GetURLQueryParamsList(std::string_view url, std::map<std::string, std::string>& params) {
    const std::size_t question = url.find('?');
    if (question == url.npos)
        return !url.empty();

    std::vector<std::string> items;
    SplitStrings(items, url.substr(question + 1), "&");
    for (const std::string& item : items) {
        if (std::vector<std::string> parts; SplitStrings(parts, item, "=") >= 2)
            params[parts[0]] = parts[1];
    }
    return true;
}

// Empty input counts as whole and gives empty output; inflateGzip would reject it, having found no
// end of stream.
bool StringUtils::GunzipString(std::string_view compressed, std::string& out) {
    std::optional<std::string> bytes = compressed.empty() ? std::string() : inflateGzip(compressed);
    const bool isWhole = bytes.has_value();
    out = std::move(bytes).value_or("");
    return isWhole;
}
