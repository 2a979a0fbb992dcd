#include "utils/logging/MaskTokens.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "utils/logging/LogText.h"
#include "utils/strings/StringUtils.h"

namespace fenwo {
namespace {

constexpr std::string_view kMask = "****";
// What a name ends with, once lower-cased and rid of "-", "_" and ".", when it names a credential.
constexpr std::string_view kSecretEndings[] = {"token",      "secret",    "password",  "passwd",        "passphrase",
                                               "pwd",        "proxypass", "assertion", "authorization", "apikey",
                                               "privatekey", "sessionid", "sessid",    "cookie",        "samlresponse"};
// A part of a name that is enough on its own: "secretKey", "password_confirmation", "db_pass"; but not "bypass".
constexpr std::string_view kSecretParts[] = {"password", "passwd", "pass", "pwd", "secret"};
// The quotes that JSON may stand in: plain, escaped within a string, escaped for XML, or percent-encoded once or twice.
constexpr std::string_view kJsonQuotes[] = {"&quot;", "&#34;", "&#x22;", "&#X22;", "%22", "%2522", "\\\"", "\""};
// "code" is a secret only as the code that signs in: "errorCode" and "countrycode" are none.
constexpr std::string_view kSignInCodes[] = {"code", "authcode", "authorizationcode", "devicecode", "usercode"};
// Where the value of a parameter or a header ends.
constexpr std::string_view kValueEnds = "&;#<\"' \t\r\n";
// Where a JSON value that is no string ends.
constexpr std::string_view kJsonValueEnds = ",}]<& \t\r\n";
// Where the part of a URL that may hold a user and a password ends.
constexpr std::string_view kAuthorityEnds = "/?#\\ \t\r\n\"'<>";
// Where an address without a scheme ends, also as a parameter's value.
constexpr std::string_view kUserInfoWithoutSchemeEnds = "/?#\\ \t\r\n\"'<>&;,";

bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

std::size_t lengthOfName(std::string_view text) {
    return std::ranges::find_if_not(text, isNameCharacter) - text.begin();
}

// Lower case, without "-", "_" and ".", so that "X-Api-Key" is "xapikey".
std::string compactName(std::string_view name) {
    std::string compact;
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            compact += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return compact;
}

// The parts of a name are split at "-", "_", "." and where a small letter meets a capital one.
bool hasSecretPart(std::string_view name) {
    std::string part;
    for (std::size_t at = 0; at <= name.size(); ++at) {
        const auto c = at < name.size() ? static_cast<unsigned char>(name[at]) : '\0';
        const bool boundary =
            !std::isalnum(c) || (std::isupper(c) && at > 0 && std::islower(static_cast<unsigned char>(name[at - 1])));
        if (boundary) {
            if (std::ranges::find(kSecretParts, part) != std::end(kSecretParts))
                return true;
            part.clear();
        }
        if (std::isalnum(c))
            part += static_cast<char>(std::tolower(c));
    }
    return false;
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

// The length of the percent-escape that `text` starts with, however often its "%" was encoded; 0 when there is none.
std::size_t escapeLength(std::string_view text) {
    if (!text.starts_with('%'))
        return 0;
    std::size_t length = 1;
    while (text.substr(length, 2) == "25")
        length += 2;
    const auto isHex = [&](std::size_t at) {
        return at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at]));
    };
    if (isHex(length) && isHex(length + 1))
        return length + 2;
    return length > 1 ? length : 0;  // "%25" is an escape of its own.
}

// How often the "%" of the percent-escape that `text` starts with was encoded once more: 1 for "%253A".
std::size_t escapeDepth(std::string_view text) {
    std::size_t depth = 0;
    while (text.substr(1 + 2 * depth, 2) == "25")
        ++depth;
    return depth;
}

// The length of the escape of `byte` that `text` starts with, its "%" encoded `depth` times more; else 0.
std::size_t escapeOf(std::string_view text, char byte, std::size_t depth) {
    const std::size_t length = 3 + 2 * depth;
    if (text.size() < length || !text.starts_with('%') || escapeDepth(text) != depth)
        return 0;
    constexpr std::string_view kHex = "0123456789ABCDEF";
    const auto digit = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
    const auto value = static_cast<unsigned char>(byte);
    return digit(text[length - 2]) == kHex[value >> 4] && digit(text[length - 1]) == kHex[value & 0xF] ? length : 0;
}

// The length of the "://" that `text` starts with, percent-encoded once or more; 0 when there is none.
std::size_t encodedSchemeEndLength(std::string_view text) {
    if (!text.starts_with('%'))
        return 0;
    const std::size_t depth = escapeDepth(text);
    const std::size_t colon = escapeOf(text, ':', depth);
    const std::size_t slash = colon ? escapeOf(text.substr(colon), '/', depth) : 0;
    return slash && escapeOf(text.substr(colon + slash), '/', depth) ? colon + 2 * slash : 0;
}

// The length of the credential of an authorization scheme that `text` starts with: "a.b-c~d+e/f==".
std::size_t lengthOfCredential(std::string_view text) {
    const std::size_t length =
        std::ranges::find_if_not(text,
                                 [](char c) {
                                     return std::isalnum(static_cast<unsigned char>(c)) ||
                                            std::string_view("-._~+/").find(c) != std::string_view::npos;
                                 }) -
        text.begin();
    return length == 0 ? 0 : length + std::min(text.find_first_not_of('=', length), text.size()) - length;
}

// The length of the blanks that `text` starts with.
std::size_t blanksLength(std::string_view text) {
    return std::min(text.find_first_not_of(kBlanks), text.size());
}

// The same within one line.
std::size_t spacesLength(std::string_view text) {
    return std::min(text.find_first_not_of(" \t"), text.size());
}

// Each of the first two parts of a signed web token is a JSON object in Base64, and so starts with "eyJ".
bool isWebToken(std::string_view name) {
    return name.starts_with("eyJ") && name.find(".eyJ") != name.npos;
}

// A credential's value is hidden in every form; a code's or a user name's as a header only at the start of a line,
// so that "Exit code: 3" stays.
enum class Secret { kNone, kCredential, kPlainName };

Secret secretNamedBy(std::string_view name) {
    const std::string compact = compactName(name);
    if (hasSecretPart(name) ||
        std::ranges::any_of(kSecretEndings, [&](std::string_view word) { return compact.ends_with(word); }))
        return Secret::kCredential;
    if (std::ranges::find(kSignInCodes, compact) != std::end(kSignInCodes))
        return Secret::kPlainName;
    return Secret::kNone;
}

// Reads the text once, from the start to the end, and copies it with every secret value made "****".
class Masker {
public:
    Masker(std::string_view text, std::span<const std::string> alsoHidden)
        : text_(text), lowered_(StringUtils::ToLower(text)) {
        for (const std::string& name : alsoHidden)
            alsoHidden_.push_back(compactName(name));
    }

    std::string run() {
        while (at_ < text_.size()) {
            if (at_ >= contentFrom_) {
                maskContent();
                continue;
            }
            if (rest().starts_with("://")) {
                copy(3);
                maskUserInfo();
                continue;
            }
            // An address within another: "https%3A%2F%2Fuser%3Apassword%40host".
            if (const std::size_t schemeEnd = encodedSchemeEndLength(rest())) {
                const std::size_t depth = escapeDepth(rest());
                copy(schemeEnd);
                maskEncodedUserInfo(depth);
                continue;
            }
            // "%3Fcode" is "?code", also when encoded twice: "%253Fcode".
            if (const std::size_t escape = escapeLength(rest())) {
                copy(escape);
                continue;
            }
            const std::size_t nameLength = lengthOfName(rest());
            if (nameLength == 0) {
                masked_ += text_[at_++];
                continue;
            }
            const std::string_view name = text_.substr(at_, nameLength);
            if (const std::size_t userInfoEnd = endOfUserInfoWithoutScheme(nameLength)) {
                maskUntil(userInfoEnd);
                continue;
            }
            if (isWebToken(name)) {
                maskUntil(at_ + nameLength);
                continue;
            }
            const std::size_t nameStart = at_;
            copy(nameLength);
            const Secret secret = secretOf(name);
            if (opensTag(nameStart))
                openElement(name, secret != Secret::kNone);
            else if (secret != Secret::kNone)
                maskValueOf(nameStart, secret);
            else if (const std::size_t spaces = spacesLength(rest()); spaces > 0 && compactName(name) == "bearer")
                maskBearerCredential(spaces);
            else if (nameStart < keyedTagEnd_ && StringUtils::ToLower(name) == "value")
                maskValueOf(nameStart, Secret::kPlainName);
        }
        return std::move(masked_);
    }

private:
    std::string_view rest() const { return text_.substr(at_); }

    Secret secretOf(std::string_view name) const {
        const Secret secret = secretNamedBy(name);
        if (secret == Secret::kNone && std::ranges::find(alsoHidden_, compactName(name)) != alsoHidden_.end())
            return Secret::kPlainName;
        return secret;
    }

    void copy(std::size_t length) {
        masked_ += text_.substr(at_, length);
        at_ += length;
    }

    // Two values that touch show as one; an empty value stays empty.
    void maskUntil(std::size_t end) {
        end = std::min(end, text_.size());
        if (end > at_ && !masked_.ends_with(kMask))
            masked_ += kMask;
        at_ = std::max(end, at_);
    }

    // A quoted value keeps its quotes; any other ends where its form ends.
    void maskValue(bool encoded) {
        if (rest().starts_with('"') || rest().starts_with('\'')) {
            const char quote = text_[at_];
            copy(1);
            maskUntil(text_.find(quote, at_));
        } else {
            maskUntil(endOfValue(encoded));
        }
    }

    // The value of a parameter whose "=" was percent-encoded also ends at the "&" encoded as often: "%26", "%2526".
    std::size_t endOfValue(bool encoded) const {
        for (std::size_t at = at_; at < text_.size(); ++at) {
            if (kValueEnds.find(text_[at]) != kValueEnds.npos)
                return at;
            if (encoded && text_[at] == '%') {
                std::size_t code = at + 1;
                while (text_.substr(code, 2) == "25")
                    code += 2;
                if (text_.substr(code, 2) == "26")
                    return at;
            }
        }
        return text_.size();
    }

    // The secret's name ends at `at_`, and the text around it tells where its value is.
    void maskValueOf(std::size_t nameStart, Secret secret) {
        const std::string_view before = text_.substr(0, nameStart);
        const std::string_view name = text_.substr(nameStart, at_ - nameStart);
        if (const std::size_t sign = equalsSignLength(rest())) {
            copy(sign);
            maskValue(sign > 1);
        } else if (const std::size_t spaced = spacedEqualsSignLength(secret)) {
            copy(spaced);
            maskValue(false);
        } else if (const std::string_view quote = quoteBefore(before); !quote.empty() && isJsonMember(quote)) {
            maskJsonValue(quote);
        } else if (rest().starts_with(':') && isHeaderName(before, name, secret)) {
            copy(1 + spacesLength(rest().substr(1)));
            // "device token: code: 3" names a code and holds none; that name is read next.
            const std::size_t next = lengthOfName(rest());
            if (next == 0 || !rest().substr(next).starts_with(':') || spacesLength(rest().substr(next + 1)) == 0)
                maskHeaderValue(name);
        }
    }

    // "name = value", as an attribute may be written: the length up to the value, when the value is quoted or the name
    // a credential's, else 0. "Exit code = 3" stays.
    std::size_t spacedEqualsSignLength(Secret secret) const {
        const std::size_t before = blanksLength(rest());
        if (rest().substr(before, 1) != "=")
            return 0;
        const std::size_t length = before + 1 + blanksLength(rest().substr(before + 1));
        const std::string_view value = rest().substr(length);
        const bool quoted = value.starts_with('"') || value.starts_with('\'');
        return quoted || (secret == Secret::kCredential && !value.empty()) ? length : 0;
    }

    // The quote that a JSON name stands in.
    static std::string_view quoteBefore(std::string_view before) {
        for (const std::string_view quote : kJsonQuotes) {
            if (before.ends_with(quote))
                return quote;
        }
        return {};
    }

    // `"name": value`, with blanks anywhere between.
    bool isJsonMember(std::string_view quote) const {
        std::string_view after = rest();
        if (!after.starts_with(quote))
            return false;
        after.remove_prefix(quote.size());
        after.remove_prefix(blanksLength(after));
        return colonLength(after, quote) > 0;
    }

    // The ":" that `text` starts with, percent-encoded as often as the quote; 0 when there is none.
    static std::size_t colonLength(std::string_view text, std::string_view quote) {
        if (!quote.starts_with('%'))
            return text.starts_with(':') ? 1 : 0;
        return escapeOf(text, ':', escapeDepth(quote));
    }

    // Where a value of percent-encoded JSON that is no string ends: at an end of the address's value, or at a ",", "}"
    // or "]" encoded as often as the quote.
    std::size_t endOfEncodedJsonValue(std::string_view quote) const {
        const std::size_t depth = escapeDepth(quote);
        for (std::size_t at = at_; at < text_.size(); ++at) {
            const std::string_view here = text_.substr(at);
            if (kValueEnds.find(text_[at]) != kValueEnds.npos ||
                std::ranges::any_of(std::string_view(",}]"), [&](char end) { return escapeOf(here, end, depth); }))
                return at;
        }
        return text_.size();
    }

    void maskJsonValue(std::string_view quote) {
        copy(quote.size());
        copy(blanksLength(rest()));
        copy(colonLength(rest(), quote));
        copy(blanksLength(rest()));
        if (rest().starts_with('{') || rest().starts_with('[')) {
            maskUntil(endOfContainer(quote));
        } else if (!rest().starts_with(quote)) {
            maskUntil(quote.starts_with('%') ? endOfEncodedJsonValue(quote) : text_.find_first_of(kJsonValueEnds, at_));
        } else {
            copy(quote.size());
            maskUntil(endOfString(quote));
        }
    }

    // The length of the quote of the JSON's own level that starts at `at`, after a run of `backslashes`; else 0.
    // Within a string, a quote is escaped by an odd run of backslashes; a string within a string has its backslashes
    // and quotes escaped once more.
    std::size_t quoteAt(std::size_t at, std::string_view quote, std::size_t backslashes) const {
        if (quote.starts_with('&') || quote.starts_with('%'))
            return backslashes % 2 == 0 && text_.substr(at).starts_with(quote) ? quote.size() : 0;
        if (text_[at] != '"')
            return 0;
        return (quote.size() > 1 ? backslashes % 4 == 1 : backslashes % 2 == 0) ? 1 : 0;
    }

    // Where the string that starts at `at_` ends: the place of its closing quote, the escaped one's backslash.
    std::size_t endOfString(std::string_view quote) const {
        std::size_t backslashes = 0;
        for (std::size_t at = at_; at < text_.size(); ++at) {
            if (quoteAt(at, quote, backslashes))
                return quote == "\\\"" ? at - 1 : at;
            backslashes = text_[at] == '\\' ? backslashes + 1 : 0;
        }
        return text_.npos;
    }

    // Just past the "}" or "]" that closes the array or object that starts at `at_`; the text's end when none does.
    std::size_t endOfContainer(std::string_view quote) const {
        std::size_t depth = 0;
        std::size_t backslashes = 0;
        bool inString = false;
        for (std::size_t at = at_; at < text_.size(); ++at) {
            if (const std::size_t length = quoteAt(at, quote, backslashes)) {
                inString = !inString;
                at += length - 1;
                backslashes = 0;
                continue;
            }
            backslashes = text_[at] == '\\' ? backslashes + 1 : 0;
            if (inString)
                continue;
            if (text_[at] == '{' || text_[at] == '[')
                ++depth;
            else if ((text_[at] == '}' || text_[at] == ']') && --depth == 0)
                return at + 1;
        }
        return text_.size();
    }

    // "host:443" after "//", or "a.example:443", is a place on the network and no header; and a name that is no
    // credential is a header's only where a line starts.
    static bool isHeaderName(std::string_view before, std::string_view name, Secret secret) {
        if (before.ends_with("//") || name.find('.') != name.npos)
            return false;
        if (secret == Secret::kCredential)
            return true;
        const std::size_t lineEnd = before.find_last_not_of(" \t");
        return lineEnd == before.npos || before[lineEnd] == '\n' || before[lineEnd] == '\r';
    }

    // "Authorization: Bearer …" keeps the word that names the scheme; a cookie header holds many values to its end.
    void maskHeaderValue(std::string_view name) {
        const std::string compact = compactName(name);
        if (compact.ends_with("cookie")) {
            maskUntil(text_.find_first_of("\r\n", at_));
            return;
        }
        if (compact.ends_with("authorization")) {
            const std::size_t word = lengthOfName(rest());
            if (const std::size_t blanks = spacesLength(rest().substr(word)); word > 0 && blanks > 0)
                copy(word + blanks);
        }
        maskValue(false);
    }

    // "Bearer" and a credential, wherever they stand; "token_type=Bearer" holds none.
    void maskBearerCredential(std::size_t spaces) {
        if (const std::size_t length = lengthOfCredential(rest().substr(spaces))) {
            copy(spaces);
            maskUntil(at_ + length);
        }
    }

    // "scheme://user:password@host": all before the last "@" of the part that names the host.
    void maskUserInfo() {
        const std::string_view authority = text_.substr(at_, text_.find_first_of(kAuthorityEnds, at_) - at_);
        if (const std::size_t at = authority.rfind('@'); at != authority.npos && at > 0)
            maskUntil(at_ + at);
    }

    // "user:password@host:port" that starts with the name at `at_` and stands on its own: where its "@" is; else 0. The
    // port tells it from "mailto:me@x.example" and a path. An address that is no such one is read once: any name
    // within it has the same last "@" and the same host.
    std::size_t endOfUserInfoWithoutScheme(std::size_t nameLength) {
        if (at_ < notUserInfoUntil_ ||
            (at_ > 0 && std::string_view(" \t\r\n=>\"'(,;").find(text_[at_ - 1]) == std::string_view::npos))
            return 0;
        if (!rest().substr(nameLength).starts_with(':'))
            return 0;
        const std::string_view authority = rest().substr(0, rest().find_first_of(kUserInfoWithoutSchemeEnds));
        notUserInfoUntil_ = at_ + authority.size();
        const std::size_t userInfoEnd = authority.rfind('@');
        if (userInfoEnd == authority.npos || userInfoEnd <= nameLength)
            return 0;
        const std::string_view hostAndPort = authority.substr(userInfoEnd + 1);
        const std::size_t host = lengthOfName(hostAndPort);
        const std::string_view port = hostAndPort.substr(std::min(host + 1, hostAndPort.size()));
        const bool hasPort = host > 0 && hostAndPort.substr(host).starts_with(':') && !port.empty() &&
                             std::ranges::all_of(port, [](char c) { return c >= '0' && c <= '9'; });
        return hasPort ? at_ + userInfoEnd : 0;
    }

    // The same in an address whose bytes are percent-encoded `depth` + 1 times: its "@" and the "/", "?", "#" and "&"
    // that end the part before the host are encoded as often. The next address ends it too, so that the text is still
    // read once, however many addresses of how many depths it holds.
    void maskEncodedUserInfo(std::size_t depth) {
        std::size_t userInfoEnd = 0;
        for (std::size_t at = at_; at < text_.size(); ++at) {
            const std::string_view here = text_.substr(at);
            if (kAuthorityEnds.find(text_[at]) != kAuthorityEnds.npos || text_[at] == '&' ||
                encodedSchemeEndLength(here) ||
                std::ranges::any_of(std::string_view("/?#&"), [&](char end) { return escapeOf(here, end, depth); }))
                break;
            if (escapeOf(here, '@', depth))
                userInfoEnd = at;
        }
        if (userInfoEnd > at_)
            maskUntil(userInfoEnd);
    }

    // Whether the name that ends at `at_` is that of a tag: after "<", or after "<prefix:".
    bool opensTag(std::size_t nameStart) const {
        const std::string_view before = text_.substr(0, nameStart);
        if (before.ends_with('<'))
            return true;
        if (!before.ends_with(':'))
            return false;
        const std::size_t prefixStart = before.size() - 1 - lengthOfPrefix(before.substr(0, before.size() - 1));
        return prefixStart > 0 && prefixStart < before.size() - 1 && before[prefixStart - 1] == '<';
    }

    // The length of the name that `text` ends with.
    static std::size_t lengthOfPrefix(std::string_view text) {
        return std::find_if_not(text.rbegin(), text.rend(), isNameCharacter) - text.rbegin();
    }

    // The content of an element is masked from the end of its open tag, when its name is a secret's or one of its
    // attributes "key" or "name" names one. The attributes are read as they come.
    void openElement(std::string_view name, bool secret) {
        const std::string_view tag = rest();
        // Within a tag that has been read, or after one that nothing ends, a "<" opens no element.
        if (contentFrom_ != tag.npos || at_ < readTagsTo_ ||
            (!tag.starts_with('>') && !tag.starts_with('/') && blanksLength(tag) == 0))
            return;
        const std::size_t end = endOfTag(tag);
        // So that the text is read once, however many tags begin within this one.
        readTagsTo_ = end == tag.npos ? text_.size() : at_ + end;
        if (end == tag.npos)
            return;
        std::size_t tagNameStart = at_ - name.size();
        if (text_[tagNameStart - 1] == ':')
            tagNameStart -= 1 + lengthOfPrefix(text_.substr(0, tagNameStart - 1));
        // The element after a property list's <key> that names a secret holds the secret's value.
        const bool keyed = namesASecret(tag.substr(0, end)) || tagNameStart - 1 == valueOfKeyAt_;
        if (keyed)
            keyedTagEnd_ = at_ + end;
        if (end == 0 && StringUtils::ToLower(name) == "key")
            noteKey(at_ + 1);
        // An element that ends with "/>" has no content.
        if ((secret || keyed) && (end == 0 || tag[end - 1] != '/')) {
            contentFrom_ = at_ + end + 1;
            closeTag_ = "</" + lowered_.substr(tagNameStart, at_ - tagNameStart);
        }
    }

    // When the content of the <key> element that starts at `contentStart` is a secret's name, the next element is
    // where its value stands. Nothing but the content is read, so the text is still read once.
    void noteKey(std::size_t contentStart) {
        const std::size_t contentEnd = text_.find('<', contentStart);
        if (contentEnd == text_.npos || !std::string_view(lowered_).substr(contentEnd).starts_with("</key"))
            return;
        std::string_view content = text_.substr(contentStart, contentEnd - contentStart);
        content.remove_prefix(blanksLength(content));
        content = content.substr(0, content.find_last_not_of(kBlanks) + 1);
        const std::string_view after = text_.substr(contentEnd + 5);
        const std::size_t closeLength = blanksLength(after);
        if (lengthOfName(content) != content.size() || secretOf(content) == Secret::kNone ||
            !after.substr(closeLength).starts_with('>'))
            return;
        const std::size_t next = contentEnd + 5 + closeLength + 1;
        valueOfKeyAt_ = next + blanksLength(text_.substr(next));
    }

    // Whether an attribute "key" or "name" of the tag's attributes holds a secret's name.
    bool namesASecret(std::string_view attributes) const {
        for (std::size_t at = 0; at < attributes.size();) {
            const std::size_t length = lengthOfName(attributes.substr(at));
            if (length == 0) {
                const char c = attributes[at];
                const std::size_t quoteEnd = c == '"' || c == '\'' ? attributes.find(c, at + 1) : at;
                at = quoteEnd == attributes.npos ? attributes.size() : quoteEnd + 1;
                continue;
            }
            const std::string attribute = StringUtils::ToLower(attributes.substr(at, length));
            at += length;
            std::string_view value = attributes.substr(at);
            value.remove_prefix(blanksLength(value));
            if ((attribute != "key" && attribute != "name") || !value.starts_with('='))
                continue;
            value.remove_prefix(1);
            value.remove_prefix(blanksLength(value));
            if (value.empty() || (value.front() != '"' && value.front() != '\''))
                continue;
            const std::size_t valueEnd = value.find(value.front(), 1);
            if (secretOf(value.substr(1, valueEnd == value.npos ? value.npos : valueEnd - 1)) != Secret::kNone)
                return true;
        }
        return false;
    }

    // Up to the close tag, whatever the case of its name and with blanks before its ">"; an empty element stays so.
    // A close tag within a CDATA section is its text.
    void maskContent() {
        const std::string_view lowered = lowered_;
        std::size_t from = at_;
        std::size_t close = lowered.find(closeTag_, from);
        for (; close != lowered.npos; close = lowered.find(closeTag_, from)) {
            if (const std::size_t section = lowered.substr(from, close - from).rfind("<![cdata[");
                section != lowered.npos) {
                const std::size_t sectionEnd = lowered.find("]]>", from + section);
                if (sectionEnd == lowered.npos) {
                    close = lowered.npos;
                    break;
                }
                if (sectionEnd > close) {
                    from = sectionEnd + 3;
                    continue;
                }
            }
            from = close + 1;
            const std::string_view after = lowered.substr(close + closeTag_.size());
            if (after.substr(blanksLength(after)).starts_with('>'))
                break;
        }
        contentFrom_ = text_.npos;
        if (close == at_)
            return;
        maskUntil(close);
    }

    std::string_view text_;
    std::string lowered_;
    std::vector<std::string> alsoHidden_;
    std::size_t at_ = 0;
    std::string masked_;
    // Where the content of an element that holds a secret starts, and the tag that ends it, lower-cased.
    std::size_t contentFrom_ = std::string_view::npos;
    std::string closeTag_;
    // Where the last address ends that was read for a user and a password without a scheme, and held none.
    std::size_t notUserInfoUntil_ = 0;
    // Where the last tag that was read ends: the text's end when nothing ends it.
    std::size_t readTagsTo_ = 0;
    // Where the last tag ends that names a secret in its "key" or "name" attribute.
    std::size_t keyedTagEnd_ = 0;
    // Where the "<" stands of the element that follows a <key> that names a secret.
    std::size_t valueOfKeyAt_ = std::string_view::npos;
};

}  // namespace

bool namesSecret(std::string_view name) {
    return secretNamedBy(name) != Secret::kNone;
}

std::string maskTokens(std::string_view text, std::span<const std::string> alsoHidden) {
    if (alsoHidden.empty() && !mayHoldSecret(text))
        return std::string(text);
    return Masker(text, alsoHidden).run();
}

}  // namespace fenwo
