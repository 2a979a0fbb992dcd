#include "utils/logging/MaskTokens.h"

#include <algorithm>
#include <cctype>

#include "utils/logging/LogText.h"
#include "utils/strings/StringUtils.h"

namespace fenwo {
namespace {

constexpr std::string_view kSecretWords[] = {"token", "code", "secret", "password", "assertion", "authorization"};
// Where the value of a parameter or a header ends.
constexpr std::string_view kValueEnds = "&#<\"' \t\r\n";
// Where a JSON value that is no string ends.
constexpr std::string_view kJsonValueEnds = ",}]< \t\r\n";

bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

bool isSecretName(std::string_view name) {
    const std::string lowered = StringUtils::ToLower(name);
    return std::ranges::any_of(kSecretWords, [&](std::string_view word) { return lowered.find(word) != word.npos; });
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

std::size_t lengthOfName(std::string_view text) {
    return std::ranges::find_if_not(text, isNameCharacter) - text.begin();
}

// The length of the blanks that `text` starts with.
std::size_t blanksLength(std::string_view text) {
    return std::min(text.find_first_not_of(kBlanks), text.size());
}

// Reads the text once, from the start to the end, and copies it with every secret value made "****".
class Masker {
public:
    explicit Masker(std::string_view text) : text_(text) {}

    std::string run() {
        while (at_ < text_.size()) {
            if (at_ >= contentFrom_) {
                maskUntil(text_.find(closeTag_, at_));
                contentFrom_ = text_.npos;
                continue;
            }
            const std::size_t nameLength = lengthOfName(rest());
            if (nameLength == 0) {
                masked_ += text_[at_++];
                continue;
            }
            const std::size_t nameStart = at_;
            copy(nameLength);
            if (isSecretName(text_.substr(nameStart, nameLength)))
                maskValueOf(nameStart);
        }
        return std::move(masked_);
    }

private:
    std::string_view rest() const { return text_.substr(at_); }

    void copy(std::size_t length) {
        masked_ += text_.substr(at_, length);
        at_ += length;
    }

    // Two values that touch show as one.
    void maskUntil(std::size_t end) {
        if (!masked_.ends_with("****"))
            masked_ += "****";
        at_ = std::min(end, text_.size());
    }

    // A quoted value keeps its quotes; any other ends at one of `ends`.
    void maskValue(std::string_view ends) {
        if (rest().starts_with('"') || rest().starts_with('\'')) {
            const char quote = text_[at_];
            copy(1);
            maskUntil(text_.find(quote, at_));
        } else {
            maskUntil(text_.find_first_of(ends, at_));
        }
    }

    // The secret's name ends at `at_`, and the text around it tells where its value is.
    void maskValueOf(std::size_t nameStart) {
        const std::string_view before = text_.substr(0, nameStart);
        if (const std::size_t sign = equalsSignLength(rest())) {
            copy(sign);
            maskValue(kValueEnds);
        } else if (const std::string_view quote = before.ends_with("\\\"") ? "\\\"" : "\"";
                   before.ends_with('"') && isJsonMember(quote)) {
            maskJsonValue(quote);
        } else if (rest().starts_with(':') && isHeaderName(before, text_.substr(nameStart, at_ - nameStart))) {
            copy(1 + blanksLength(rest().substr(1)));
            maskHeaderValue(text_.substr(nameStart, at_ - nameStart));
        } else if (const std::string prefix = elementPrefix(before); before.ends_with('<' + prefix)) {
            openElement("</" + prefix + std::string(text_.substr(nameStart, at_ - nameStart)));
        }
    }

    // `"name": value`, with blanks anywhere between; the quotes are escaped when the member stands in a string.
    bool isJsonMember(std::string_view quote) const {
        std::string_view after = rest();
        if (!after.starts_with(quote))
            return false;
        after.remove_prefix(quote.size());
        after.remove_prefix(blanksLength(after));
        return after.starts_with(':');
    }

    void maskJsonValue(std::string_view quote) {
        copy(quote.size());
        copy(blanksLength(rest()));
        copy(1 + blanksLength(rest().substr(1)));
        if (rest().starts_with('{') || rest().starts_with('['))
            return;  // Its members are read one by one.
        if (!rest().starts_with(quote)) {
            maskUntil(text_.find_first_of(kJsonValueEnds, at_));
            return;
        }
        copy(quote.size());
        maskUntil(endOfString(quote.size() > 1));
    }

    // Where the closing quote of the string that starts at `at_` stands. Within a string, a quote is escaped by an
    // odd run of backslashes; a string within a string has its backslashes and quotes escaped once more.
    std::size_t endOfString(bool withinString) const {
        for (std::size_t quote = text_.find('"', at_); quote != text_.npos; quote = text_.find('"', quote + 1)) {
            std::size_t backslashes = 0;
            while (quote - backslashes > at_ && text_[quote - backslashes - 1] == '\\')
                ++backslashes;
            if (!withinString && backslashes % 2 == 0)
                return quote;
            if (withinString && backslashes % 4 == 1)
                return quote - 1;
        }
        return text_.npos;
    }

    // "host:443" after "//", or "a.example:443", is a place on the network and no header.
    static bool isHeaderName(std::string_view before, std::string_view name) {
        return !before.ends_with("//") && name.find('.') == name.npos;
    }

    // "Authorization: Bearer …" keeps the word that names the scheme.
    void maskHeaderValue(std::string_view nameAndColon) {
        if (StringUtils::ToLower(nameAndColon).find("authorization") != std::string::npos) {
            const std::size_t word = lengthOfName(rest());
            if (const std::size_t blanks = blanksLength(rest().substr(word)); word > 0 && blanks > 0)
                copy(word + blanks);
        }
        maskValue(kValueEnds);
    }

    // "p:" when `before` ends with "<p:", else "".
    static std::string elementPrefix(std::string_view before) {
        if (!before.ends_with(':'))
            return "";
        const auto start = std::find_if_not(before.rbegin() + 1, before.rend(), isNameCharacter).base();
        return std::string(start, before.end());
    }

    // The content of an element is masked from the end of its open tag, whose attributes are read as they come.
    void openElement(std::string closeTag) {
        const std::string_view tag = rest();
        // Within a tag that has been read, or after one that nothing ends, a "<" opens no element.
        if (contentFrom_ != tag.npos || at_ < readTagsTo_ ||
            (!tag.starts_with('>') && !tag.starts_with('/') && blanksLength(tag) == 0))
            return;
        const std::size_t end = endOfTag(tag);
        // So that the text is read once, however many tags begin within this one.
        readTagsTo_ = end == tag.npos ? text_.size() : at_ + end;
        // An element that ends with "/>" has no content.
        if (end != tag.npos && (end == 0 || tag[end - 1] != '/')) {
            contentFrom_ = at_ + end + 1;
            closeTag_ = std::move(closeTag);
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string masked_;
    // Where the content of an element that holds a secret starts, and the tag that ends it.
    std::size_t contentFrom_ = std::string_view::npos;
    std::string closeTag_;
    // Where the last tag that was read ends: the text's end when nothing ends it.
    std::size_t readTagsTo_ = 0;
};

}  // namespace

std::string maskTokens(std::string_view text) {
    return Masker(text).run();
}

}  // namespace fenwo
