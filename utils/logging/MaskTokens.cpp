#include "utils/logging/MaskTokens.h"

#include <algorithm>
#include <cctype>

#include "utils/strings/StringUtils.h"

namespace fenwo {
namespace {

constexpr std::string_view kSecretWords[] = {"token", "code", "secret", "password", "assertion"};

bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

// The length of the "=" that `text` starts with, however often it was percent-encoded; 0 when there is none.
std::size_t equalsSignLength(std::string_view text) {
    if (text.starts_with('='))
        return 1;
    if (!text.starts_with('%'))
        return 0;
    std::size_t length = 1;
    while (text.substr(length, 2) == "25")
        length += 2;
    return text.substr(length, 2) == "3D" || text.substr(length, 2) == "3d" ? length + 2 : 0;
}

bool isSecretName(std::string_view name) {
    const std::string lowered = StringUtils::ToLower(name);
    return std::ranges::any_of(kSecretWords, [&](std::string_view word) { return lowered.find(word) != word.npos; });
}

}  // namespace

std::string maskTokens(std::string_view text) {
    std::string masked;
    while (!text.empty()) {
        const std::size_t nameLength = std::ranges::find_if_not(text, isNameCharacter) - text.begin();
        const std::size_t signLength = equalsSignLength(text.substr(nameLength));
        const std::string_view name = text.substr(0, nameLength);
        const bool isElement = masked.ends_with('<') && text.substr(nameLength).starts_with('>');
        const bool isSecret = (signLength > 0 || isElement) && isSecretName(name);

        const std::string_view kept = text.substr(0, nameLength + std::max<std::size_t>(signLength, 1));
        masked += kept;
        text.remove_prefix(kept.size());
        if (isSecret) {
            masked += "****";
            const std::size_t end =
                isElement ? text.find("</" + std::string(name)) : text.find_first_of("&#<\" \t\r\n");
            text.remove_prefix(std::min(end, text.size()));
        }
    }
    return masked;
}

}  // namespace fenwo
