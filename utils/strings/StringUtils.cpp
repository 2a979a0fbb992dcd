// Case, formatting, copying, splitting and joining.
#include "utils/strings/StringUtils.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <system_error>

#include "utils/logging/Log.h"

namespace {

constexpr FenwoUtils::FrameworkLog kLog{"StringUtils"};

// Shifts the 26 letters from `fromA` onwards by the distance between the two bases: 'C' with 'A'
// and 'a' becomes 'c'. Bytes of multi-byte characters lie outside the range, so UTF-8 stays
// intact.
std::string withLettersMoved(std::string_view text, char fromA, char toA) {
    std::string result(text);
    for (char& c : result) {
        if (c >= fromA && c < fromA + 26)
            c = static_cast<char>(c - fromA + toA);
    }
    return result;
}

// find reports an empty delimiter at position 0, where a splitting loop would cut nothing and
// never advance. Reporting npos ends it.
std::size_t findDelimiter(std::string_view text, std::string_view delimiter) {
    return delimiter.empty() ? text.npos : text.find(delimiter);
}

}  // namespace

std::string StringUtils::ToLower(std::string_view text) {
    return withLettersMoved(text, 'A', 'a');
}

std::string StringUtils::ToUpper(std::string_view text) {
    return withLettersMoved(text, 'a', 'A');
}

std::string StringUtils::StdStringFromStringWithFormat(const char* format, ...) {
    char text[4096];
    std::va_list arguments;
    va_start(arguments, format);
    // The result is the length the whole text would have had, which may exceed the buffer, so only
    // its sign is used. vsnprintf has already terminated what fits.
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return length < 0 ? "" : text;
}

bool StringUtils::StringCopy(char* destination, std::ptrdiff_t destinationSize, const char* source,
                             std::ptrdiff_t sourceLength, Logger* logger) {
    if (!destination || !source) {
        kLog.to(logger).warn("srcPtr or dstPtr is NULL");
        return false;
    }
    if (destinationSize <= 0 || sourceLength <= 0) {
        kLog.to(logger).warn("destination or source length is zero");
        return false;
    }
    const std::string_view text = source;
    // `sourceLength` takes no part here: the NUL in `source` sets how much is copied. One byte is
    // held back for the terminator, so "hello" into 4 bytes leaves "hel" and gives false, with the
    // cut copy in place.
    const std::size_t copied = text.copy(destination, destinationSize - 1);
    destination[copied] = '\0';
    if (copied < text.size()) {
        kLog.to(logger).warn("Failed to Copy SrcStr to DestStr, error: destination buffer is small");
        return false;
    }
    return true;
}

std::string StringUtils::GetLastErrorString(int errorNumber) {
    // errno is read before any string is built, since an allocation may change it.
    const int number = errorNumber == -1 ? errno : errorNumber;
    return "Error " + std::to_string(number) + " " + std::generic_category().message(number);
}

// Splits at the pattern and joins with the replacement, so matches are taken from the left without
// overlap: in "aaa", replacing "aa" with "b" gives "ba". A single piece means no match, and the
// text stays untouched.
void StringUtils::Replace(std::string& text, std::string_view pattern, std::string_view replacement) {
    std::vector<std::string> pieces;
    if (SplitStrings(pieces, text, pattern) > 1)
        text = CombineStrings(pieces, replacement);
}

int StringUtils::SplitStrings(std::vector<std::string>& out, std::string_view text, std::string_view delimiter) {
    // Gathered aside, because `text` may be one of the items of `out`.
    std::vector<std::string> items;
    if (!text.empty()) {
        for (std::size_t cut = 0; (cut = findDelimiter(text, delimiter)) != text.npos;) {
            items.emplace_back(text.substr(0, cut));
            text.remove_prefix(cut + delimiter.size());
        }
        // What follows the last cut is an item even when empty: "a," gives "a" and "".
        items.emplace_back(text);
    }
    out = std::move(items);
    return static_cast<int>(out.size());
}

int StringUtils::SplitStrings(std::vector<std::string>& out, std::string_view text,
                              const std::vector<std::string>& delimiters) {
    std::vector<std::string> items;
    // The body runs at least once, so an empty text adds one empty item here, unlike in the
    // overload above.
    do {
        std::string_view item = text;
        std::string_view rest;
        for (const std::string& delimiter : delimiters) {
            const std::size_t cut = findDelimiter(text, delimiter);
            if (cut == text.npos)
                continue;
            item = text.substr(0, cut);
            rest = text.substr(cut + delimiter.size());
            // A delimiter that ends the text leaves nothing to go on with, so the next one is
            // tried on the same text. With "," and ";", "a;b," is first cut at its final comma,
            // then at ";" instead, and gives "a" and "b".
            if (!rest.empty())
                break;
        }
        items.emplace_back(item);
        text = rest;
    } while (!text.empty());
    // Added only now, because `text` may point into an item of `out`, and growing the vector could
    // move it.
    out.insert(out.end(), items.begin(), items.end());
    return static_cast<int>(items.size());
}

std::string StringUtils::CombineStrings(const std::vector<std::string>& items, std::string_view separator) {
    std::string combined;
    for (const std::string& item : items) {
        // Compares addresses, not contents, so a later item equal to the first still gets its
        // separator.
        if (&item != &items.front())
            combined += separator;
        combined += item;
    }
    return combined;
}

std::string StringUtils::Trim(std::string_view text, std::string_view characters) {
    const std::size_t first = text.find_first_not_of(characters);
    if (first == text.npos)
        return "";
    // Some character lies outside the set, so find_last_not_of succeeds as well. For "  ab " and a
    // space, first is 2, last is 3 and the length is 2.
    return std::string(text.substr(first, text.find_last_not_of(characters) - first + 1));
}

// Quotes within the value are doubled before the outer ones go on, so they can't end the item
// early. The comma depends on `list` being empty, so start with an empty string; the returned
// reference is `list` itself.
std::string& StringUtils::AppendQuotedString(std::string& list, std::string_view value) {
    std::string escaped(value);
    Replace(escaped, "'", "''");
    return list += (list.empty() ? "'" : ",'") + escaped + "'";
}
