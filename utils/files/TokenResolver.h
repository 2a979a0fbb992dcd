// Replaces the names of folders in a text: "[Library]/Fonts" becomes "/Library/Fonts". A token that is not known stays
// as it is. Each value is worked out once for the resolver's life. One thread at a time.
#pragma once

#include <map>
#include <string>

namespace FenwoUtils {

class TokenResolver {
public:
    TokenResolver(bool, char open, char close) : open_(open), close_(close) {}

    // Innermost tokens first. It gives up after 30 of them, so that no value can keep it going for ever.
    std::string ResolveToken(const std::string& text);

    // A value seen for the first time may still hold tokens.
    bool GetTokenValue(const std::string& token, std::string& value);
    void AddTokenValue(const std::string& token, const std::string& value);
    // From the built-in table alone.
    bool ComputeTokenValue(const std::string& token, std::string& value) const;

private:
    std::map<std::string, std::string> resolved_;
    char open_;
    char close_;
};

}  // namespace FenwoUtils
