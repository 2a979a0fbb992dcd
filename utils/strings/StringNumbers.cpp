// Numbers, pointers and versions, to and from text.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cinttypes>
#include <cstdlib>
#include <limits>

#include "utils/strings/StringUtils.h"

namespace {

// The base is chosen here because strtoll's own detection, base 0, would read a leading zero as
// octal: "010" has to be 10. The prefix must come first, so "-0x10" is read in base 10 and stops
// after the zero.
int baseOf(std::string_view number) {
    return number.starts_with("0x") || number.starts_with("0X") ? 16 : 10;
}

// Orders arrays and vectors field by field, where the first difference decides. If one vector is
// the start of the other, the shorter is lower.
template <class Version>
int compare(const Version& a, const Version& b) {
    return (a > b) - (a < b);
}

}  // namespace

// Reads 64 bits and keeps the low 32, so "4294967297" gives 1.
std::int32_t StringUtils::UTF8ToInt(const std::string& text, Logger*) {
    return static_cast<std::int32_t>(UTF8ToLong(text));
}

// Decimal only, unlike NativeStringToLong: "0x1F" gives 0.
std::int32_t StringUtils::NativeStringToInt(const std::string& text, Logger*) {
    return UTF8ToInt(text);
}

// strtoll skips leading white space, accepts a sign and clamps at the limits of the 64-bit range.
std::int64_t StringUtils::UTF8ToLong(const std::string& text, Logger*) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

std::int64_t StringUtils::NativeStringToLong(const std::string& text, Logger*) {
    return std::strtoll(text.c_str(), nullptr, baseOf(text));
}

// Read as unsigned because a signed read would clamp addresses in the upper half of the range.
void* StringUtils::NativeStrToPtr(const std::string& text, Logger*) {
    return std::bit_cast<void*>(static_cast<std::uintptr_t>(std::strtoull(text.c_str(), nullptr, baseOf(text))));
}

bool StringUtils::IntToNativeString(std::int32_t value, std::string& out, Logger*) {
    return LongToNativeString(value, out);
}

std::string StringUtils::IntToNativeString(std::int32_t value) {
    return std::to_string(value);
}

std::string StringUtils::IntToUTF8(std::int32_t value) {
    return std::to_string(value);
}

bool StringUtils::LongToNativeString(std::int64_t value, std::string& out) {
    out = std::to_string(value);
    return true;
}

std::string StringUtils::LongToUTF8(std::int64_t value) {
    return std::to_string(value);
}

bool StringUtils::DoubleToNativeString(double value, std::string& out) {
    // Not printf: the host may have set a locale whose decimal point is a comma.
    char digits[std::numeric_limits<double>::max_exponent10 + 16];
    // The buffer has 324 characters; the longest result takes 317: a sign, 309 digits, the point
    // and six decimals. to_chars writes no NUL, so the end it returns marks the text's length.
    out.assign(digits, std::to_chars(digits, std::end(digits), value, std::chars_format::fixed, 6).ptr);
    return true;
}

bool StringUtils::PtrToNativeStr(const void* pointer, std::string& out, Logger*) {
    out = StdStringFromStringWithFormat("0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(pointer));
    return true;
}

// "1.2" sets the first two fields only, and components past the fifth are ignored. An empty text
// has no components and changes nothing.
bool StringUtils::GetPackageVersionFromPackageVersionString(std::string_view text, PackageVersion& version) {
    std::vector<std::string> components;
    SplitStrings(components, text, ".");
    for (std::size_t i = 0; i < std::min(components.size(), version.size()); ++i)
        version[i] = UTF8ToLong(components[i]);
    return true;
}

// Writes all five fields, so a version read from "1.2" into zeroed fields comes back as
// "1.2.0.0.0".
bool StringUtils::GetPackageVersionStringFromPackageVersion(const PackageVersion& version, std::string& out) {
    std::vector<std::string> components(version.size());
    std::ranges::transform(version, components.begin(), LongToUTF8);
    out = CombineStrings(components, ".");
    return true;
}

int StringUtils::ComparePackageVersion(const PackageVersion& a, const PackageVersion& b) {
    return compare(a, b);
}

// Compares components as numbers, so leading zeros don't count: "1.02" equals "1.2".
int StringUtils::CompareNumericalVersionStrings(std::string_view a, std::string_view b) {
    return compare(GetVersionAsArray(a), GetVersionAsArray(b));
}

std::vector<std::int64_t> GetVersionAsArray(std::string_view text) {
    std::vector<std::string> components;
    // SplitStrings fills `components` and returns their number, which sizes `version` so that the
    // transform below has room for each one.
    std::vector<std::int64_t> version(StringUtils::SplitStrings(components, text, "."));
    std::ranges::transform(components, version.begin(),
                           [](const std::string& component) { return StringUtils::NativeStringToLong(component); });
    return version;
}
