// Small text helpers. Text is UTF-8 throughout, and "native" text is UTF-8 too. Nothing here keeps state or depends on
// the process's locale, so any thread may call it. An operation that fails leaves its output alone unless it says so.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace FenwoUtils {
class Logger;
}

class StringUtils {
    using Logger = FenwoUtils::Logger;

public:
    StringUtils() = delete;

    // Unicode. A null pointer is the empty text.
    static bool NativeToUTF8(const char* text, std::string& out, Logger* = nullptr);
    static bool NativeToUTF8(const std::string& text, std::string& out, Logger* = nullptr);
    static std::string NativeToUTF8(const std::string& text, Logger* = nullptr);
    static bool UTF8ToNative(const char* text, std::string& out, Logger* = nullptr);
    static bool UTF8ToNative(const std::string& text, std::string& out, Logger* = nullptr);
    static std::string UTF8ToNative(const std::string& text, Logger* = nullptr);
    // Normalization form C; false for text that is not UTF-8.
    static bool UTF8ToNFCNative(const char* text, std::string& out, Logger* = nullptr);
    static bool UTF8ToNFCNative(const std::string& text, std::string& out, Logger* = nullptr);
    static bool isValidUTF8(std::string_view text);
    // Whether any character lies beyond Latin-1.
    static bool IsMultiByte(std::wstring_view text);

    // Numbers are read as atoi reads them: as far as the digits go, and 0 when there are none.
    static std::int32_t UTF8ToInt(const std::string& text, Logger* = nullptr);
    static std::int32_t NativeStringToInt(const std::string& text, Logger* = nullptr);
    static std::int64_t UTF8ToLong(const std::string& text, Logger* = nullptr);
    // These two read hexadecimal after a leading "0x" or "0X".
    static std::int64_t NativeStringToLong(const std::string& text, Logger* = nullptr);
    static void* NativeStrToPtr(const std::string& text, Logger* = nullptr);

    static bool IntToNativeString(std::int32_t value, std::string& out, Logger* = nullptr);
    static std::string IntToNativeString(std::int32_t value);
    static std::string IntToUTF8(std::int32_t value);
    static bool LongToNativeString(std::int64_t value, std::string& out);
    static std::string LongToUTF8(std::int64_t value);
    // Six digits after the point.
    static bool DoubleToNativeString(double value, std::string& out);
    // Such as "0x7f3a10"; null is "0x0".
    static bool PtrToNativeStr(const void* pointer, std::string& out, Logger* = nullptr);

    // Only ASCII letters change.
    static std::string ToLower(std::string_view text);
    static std::string ToUpper(std::string_view text);
    // Cut to 4095 bytes.
    [[gnu::format(printf, 1, 2)]] static std::string StdStringFromStringWithFormat(const char* format, ...);
    // Copies `source` up to its NUL and always terminates the copy. False when it had to be cut.
    static bool StringCopy(char* destination, std::ptrdiff_t destinationSize, const char* source,
                           std::ptrdiff_t sourceLength, Logger* logger = nullptr);
    // Such as "Error 2 No such file or directory"; -1 stands for errno.
    static std::string GetLastErrorString(int errorNumber = -1);

    // Inserted text is not searched again. An empty pattern matches nothing.
    static void Replace(std::string& text, std::string_view pattern, std::string_view replacement);
    // Replaces `out`. Empty items are kept, but an empty text has none. An empty delimiter splits nothing.
    static int SplitStrings(std::vector<std::string>& out, std::string_view text, std::string_view delimiter);
    // Appends to `out` and returns how many it added. It cuts at the first delimiter of the list that occurs, and only
    // what follows a cut is cut again: "a;b,c" with "," and ";" gives "a;b" and "c".
    static int SplitStrings(std::vector<std::string>& out, std::string_view text,
                            const std::vector<std::string>& delimiters);
    static std::string CombineStrings(const std::vector<std::string>& items, std::string_view separator);
    static std::string Trim(std::string_view text, std::string_view characters);
    // Grows a list such as 'O''Brien','b'.
    static std::string& AppendQuotedString(std::string& list, std::string_view value);

    // Perl syntax. A pattern that does not compile, or is too costly to match, gives false and "".
    static bool MatchRegularExpression(const std::string& pattern, const std::string& text, bool caseSensitive);
    static std::string ReplaceRegularExpression(const std::string& pattern, const std::string& text,
                                                const std::string& format, bool caseSensitive);

    // A new random UUID in upper case, without braces.
    static bool GUIDString(std::string& out);
    static std::string GUIDString();
    // Turns a GUID into its 22 URL-safe characters.
    static bool GUIDToBase64(std::string& guid, Logger* logger = nullptr);

    // Appends to `out`.
    static bool EncodeDataInBase64(const void* data, std::ptrdiff_t length, std::string& out, Logger* logger = nullptr);
    // The text runs to its NUL; `length` only must not be 0. The decoder is lenient: it skips white space and most
    // punctuation, and goes on after padding.
    static bool DecodeBase64Data(const char* text, std::size_t length, std::string& out, Logger* logger = nullptr);
    // `buffer` may be null, and is written only when there are bytes.
    static bool DecodeBase64Data(const char* text, std::size_t length, std::unique_ptr<unsigned char[]>* buffer,
                                 std::size_t& bufferLength, Logger* logger = nullptr);

    // Escapes all but letters, digits and -_.!~*'(). False for text that is not UTF-8.
    static bool GetURLEncodedString(std::string& text);
    // "+" stays. False for a broken escape, and when the text is not UTF-8 before or after.
    static bool GetURLDecodedString(std::string& text);
    // Adds the pairs after the first "?", undecoded. The last value of a key wins, and a value ends at a second "=".
    static bool GetURLQueryParamsList(std::string_view url, std::map<std::string, std::string>& params);

    // Inflates the first gzip member. Input that is corrupt or cut short gives false and an empty `out`.
    static bool GunzipString(std::string_view compressed, std::string& out);

    // The most significant field comes first. Comparisons give -1, 0 or 1.
    using PackageVersion = std::array<std::int64_t, 5>;
    // Fields that the text does not reach keep their values.
    static bool GetPackageVersionFromPackageVersionString(std::string_view text, PackageVersion& version);
    static bool GetPackageVersionStringFromPackageVersion(const PackageVersion& version, std::string& out);
    static int ComparePackageVersion(const PackageVersion& a, const PackageVersion& b);
    // "1.10" is above "1.9", and "1.2.0" is above "1.2".
    static int CompareNumericalVersionStrings(std::string_view a, std::string_view b);
};

// The components of a dotted version, each read by StringUtils::NativeStringToLong.
std::vector<std::int64_t> GetVersionAsArray(std::string_view text);
