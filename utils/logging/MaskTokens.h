#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fenwo {

// The words without which maskTokens changes nothing, as it compares names (lower case, with any "-", "_" and "."
// passed over): a secret's name, "code" or "bearer", a web token's "eyj", an address's "://", also encoded ("2f"), and
// the "@" after a user.
inline constexpr std::string_view kTellingWords[] = {
    "token",  "secret",       "pass", "pwd",    "assertion", "authorization", "apikey", "privatekey", "sessi",
    "cookie", "samlresponse", "code", "bearer", "eyj",       "://",           "2f",     "@"};

namespace telling {

constexpr char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool startsWithWord(std::string_view text, std::string_view word) {
    std::size_t at = 0;
    for (const char wanted : word) {
        while (at < text.size() && (text[at] == '-' || text[at] == '_' || text[at] == '.'))
            ++at;
        if (at == text.size() || lowered(text[at]) != wanted)
            return false;
        ++at;
    }
    return true;
}

// For each byte, the telling words that start with it, one bit each.
static_assert(std::size(kTellingWords) <= 32, "one bit for each telling word");
inline constexpr auto kWordsByFirstLetter = [] {
    std::array<std::uint32_t, 256> words{};
    for (std::size_t word = 0; word < std::size(kTellingWords); ++word) {
        const char first = kTellingWords[word].front();
        words[static_cast<unsigned char>(first)] |= 1U << word;
        if (first >= 'a' && first <= 'z')
            words[static_cast<unsigned char>(first - 'a' + 'A')] |= 1U << word;
    }
    return words;
}();

}  // namespace telling

// Whether maskTokens could change the text without names of its own: whether the text holds a telling word. Most log
// lines hold none, and so cost one look instead of a reading. A format is looked at while compiling.
constexpr bool mayHoldSecret(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (unsigned words = telling::kWordsByFirstLetter[static_cast<unsigned char>(text[at])]; words != 0;
             words &= words - 1) {
            if (telling::startsWithWord(text.substr(at), kTellingWords[std::countr_zero(words)]))
                return true;
        }
    }
    return false;
}

// A URL, a request, a reply or a command line made fit for a log: every value whose name tells of a credential
// becomes "****", and so do a URL's user and password (also in an address percent-encoded within another), the
// credential after "Bearer" and a signed web token that stands alone; so do the user and password of a proxy's address
// written without a scheme ("alice:S3cret@proxy.example:3128", with its port). The rest stays as it was, an empty value
// too. The text is read once, so the time grows with its length alone.
//
// A name tells of a credential when, lower-cased and without its "-", "_" and ".", it ends with "token", "secret",
// "password", "passwd", "passphrase", "pwd", "proxypass", "assertion", "authorization", "apikey", "privatekey",
// "sessionid", "sessid", "cookie" or "samlresponse"; when one of its parts is "password", "passwd", "pass", "pwd" or
// "secret" ("secretKey", "db_pass"); or when it is a code that signs in: "code", "authCode", "authorization_code",
// "device_code", "user_code". So "errorCode", "countrycode" and "isEncoded" stay.
// `alsoHidden` adds names that count when they are the whole name ("user" hides "user=" and "USER", not "users").
//
// A value is found where its form puts it, and ends where its form ends:
// - a parameter "name=value", also with its "=" percent-encoded once or more, in an address within another; the value
//   ends at "&", ";", a quote, a blank, "#", "<", or, when its "=" was encoded, at the encoded "&"; blanks may stand
//   around the "=" of a quoted value or of a credential's;
// - an attribute, and the content of an element of the name, with any prefix, attributes and blanks in its tags; and
//   the content and "value" attribute of an element that a "key" or "name" attribute names: <entry key="code">; the
//   element after a property list's <key>code</key>; a close tag within CDATA is content;
// - a JSON member of any value (strings, numbers, arrays and objects), also in JSON that stands in a string ("\"") or
//   in XML ("&quot;", "&#34;", "&#x22;") or in an address ("%22");
// - a header "Name: value" at the start of a line, or anywhere for a name that is no code and no user name; an
//   "Authorization" header keeps the word of its scheme, a cookie header is hidden to the end of its line, and a
//   header whose value is the next header's name ("device token: code: 3") holds nothing.
std::string maskTokens(std::string_view text, std::span<const std::string> alsoHidden = {});

// Whether maskTokens hides the value of a parameter of this name: for a line that names a value in a form of its own.
bool namesSecret(std::string_view name);

}  // namespace fenwo
