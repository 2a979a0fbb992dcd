#include "container/Dictionary.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <json/json.h>

#include "utils/strings/StringUtils.h"

namespace {

// A text's value is never nested; this much still fits a worker's stack of 256 KiB.
constexpr int kDeepestValue = 64;

// Steps through the top level of a JSON text. jsoncpp reads each name and value, but a whole object from it would
// have lost the order of its members.
class JsonCursor {
public:
    struct Item {
        Json::Value value;
        std::string_view source;
    };

    explicit JsonCursor(std::string_view json) : rest_(json) {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        builder["skipBom"] = false;
        // The reader recurses once for each level, and its own limit lies deeper than a small stack reaches.
        builder["stackLimit"] = kDeepestValue;
        reader_.reset(builder.newCharReader());
    }

    bool skip(std::string_view token) {
        skipBlanksAndComments();
        if (!rest_.starts_with(token))
            return false;
        rest_.remove_prefix(token.size());
        return true;
    }

    std::optional<Item> read() try {
        skipBlanksAndComments();
        Item item;
        if (!reader_->parse(rest_.data(), rest_.data() + rest_.size(), &item.value, nullptr))
            return std::nullopt;
        item.source = rest_.substr(0, item.value.getOffsetLimit());
        rest_.remove_prefix(item.source.size());
        return item;
    } catch (const Json::Exception&) {
        return std::nullopt;  // nested too deeply
    }

private:
    void skipBlanksAndComments() {
        for (;;) {
            rest_.remove_prefix(std::min(rest_.find_first_not_of(" \t\r\n"), rest_.size()));
            if (!rest_.starts_with("//") && !rest_.starts_with("/*"))
                return;
            const std::string_view terminator = rest_[1] == '/' ? "\n" : "*/";
            const std::size_t end = rest_.find(terminator, 2);
            rest_.remove_prefix(end == rest_.npos ? rest_.size() : end + terminator.size());
        }
    }

    std::string_view rest_;
    std::unique_ptr<Json::CharReader> reader_;
};

}  // namespace

bool parseDictionary(std::string_view json, Dictionary& dictionary) {
    JsonCursor cursor(json);
    cursor.skip("\xEF\xBB\xBF");
    if (!cursor.skip("{"))
        return false;

    std::unordered_map<std::string, std::string> firstSpellings;
    for (;;) {
        const auto name = cursor.read();
        const auto member = name && name->value.isString() && cursor.skip(":") ? cursor.read() : std::nullopt;
        if (!member)
            return false;

        const std::string spelling = name->value.asString();
        const std::string& key = firstSpellings.try_emplace(StringUtils::ToLower(spelling), spelling).first->second;
        if (!key.empty() && !member->value.isArray() && !member->value.isObject())
            dictionary[key] = member->value.isNumeric() ? std::string(member->source) : member->value.asString();

        const bool separated = cursor.skip(",");
        if (cursor.skip("}"))
            return true;
        if (!separated)
            return false;
    }
}
