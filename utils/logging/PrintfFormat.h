// A printf format that is checked against its arguments while compiling. Beyond what printf takes, "%s" accepts a
// std::string and "%d" an enumeration; printfArgument() turns those into what a variadic function expects. It also
// knows, from then, whether it holds a word that the log's masking looks for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "utils/logging/MaskTokens.h"

namespace fenwo {

template <class T>
auto printfArgument(const T& value) {
    if constexpr (std::is_same_v<T, std::string>)
        return value.c_str();
    else if constexpr (std::is_enum_v<T>)
        return +static_cast<std::underlying_type_t<T>>(value);
    else
        return +value;
}

template <class... Args>
class BasicPrintfFormat {
public:
    consteval BasicPrintfFormat(const char* format)
        : text(format), mayHoldSecret(fenwo::mayHoldSecret(format) || textTouchesWord(format)) {
        std::string_view rest = format;
        if (!(takes<decltype(printfArgument(std::declval<Args>()))>(rest) && ...) || !nextConversion(rest).empty())
            formatDoesNotMatchItsArguments();
    }

    const char* text;
    bool mayHoldSecret;

private:
    // Not constexpr: reaching it is the compile error.
    static void formatDoesNotMatchItsArguments();

    // Whether a text that a conversion puts in touches what a word of masking's could go on with: a letter, a digit,
    // ":", "/", "-", "_", ".", "%" or the next conversion. Then the line may hold a word that neither the format nor
    // any one text holds ("https:" and "//alice:S3cret@proxy").
    static constexpr bool textTouchesWord(std::string_view format) {
        const auto joins = [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   std::string_view(":/-_.%").find(c) != std::string_view::npos;
        };
        for (std::size_t percent = format.find('%'); percent != format.npos; percent = format.find('%', percent)) {
            if (format.substr(percent, 2) == "%%") {
                percent += 2;
                continue;
            }
            const std::size_t end = format.find_first_of("sdiuoxXcfgp", percent + 1);
            if (end == format.npos)
                return false;
            const bool text = std::string_view("scxX").find(format[end]) != std::string_view::npos;
            if (text &&
                ((percent > 0 && joins(format[percent - 1])) || (end + 1 < format.size() && joins(format[end + 1]))))
                return true;
            percent = end + 1;
        }
        return false;
    }

    // Consumes `rest` through its next conversion and returns that without flags and width, such as "lld".
    static constexpr std::string_view nextConversion(std::string_view& rest) {
        std::size_t percent = rest.find('%');
        while (percent != rest.npos && rest.substr(percent, 2) == "%%")
            percent = rest.find('%', percent + 2);
        if (percent == rest.npos)
            return {};
        rest.remove_prefix(rest.find_first_not_of("-+ #.0123456789", percent + 1));
        const std::string_view conversion = rest.substr(0, rest.find_first_not_of("lz") + 1);
        rest.remove_prefix(conversion.size());
        return conversion;
    }

    template <class T>
    static constexpr bool takes(std::string_view& rest) {
        const std::string_view conversion = nextConversion(rest);
        if constexpr (std::is_convertible_v<T, const char*>)
            return conversion == "s";
        else if constexpr (std::is_integral_v<T>)
            return conversion.find_first_of("diuoxXc") != conversion.npos &&
                   (conversion.size() > 1) == (sizeof(T) > sizeof(int));
        else if constexpr (std::is_floating_point_v<T>)
            return conversion == "f" || conversion == "g";
        else
            return std::is_pointer_v<T> && conversion == "p";
    }
};

template <class... Args>
using PrintfFormat = BasicPrintfFormat<std::type_identity_t<Args>...>;

}  // namespace fenwo
