#include "platform/system/PropertyList.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <plist/plist.h>
#include <pugixml.hpp>

#include "platform/system/Base64.h"
#include "platform/system/ByteOrder.h"
#include "platform/system/Files.h"

namespace platform {
namespace {

using Allocation = std::unique_ptr<void, decltype(&std::free)>;

// The library frees a list by recursion as deep as it nests, also when its own parser gives up halfway or a key
// comes twice, and its binary parser recurses as deep as a list nests and makes a copy of an object for every
// reference to it. So an XML list is read by a parser that keeps its own stack and is built no deeper than a thread
// with a small stack can free, and a binary one is measured before it is handed over.
constexpr std::size_t kMaxBytes = 64 << 20;
constexpr int kMaxDepth = 256;
// Each value of an XML list begins with a "<", and each attribute, which the parser keeps too, holds a "=", wherever
// the text has them.
constexpr std::size_t kMaxXmlNodes = 200000;

std::atomic<PropertyList::RefusalReporter> refusalReporter{nullptr};

// Where the list being read comes from, for the report; empty for bytes handed over.
thread_local std::string_view origin;

void refuse(const char* reason) {
    if (const PropertyList::RefusalReporter report = refusalReporter)
        report((std::string("A property list") + (origin.empty() ? "" : " at ") + std::string(origin) +
                " was refused: " + reason)
                   .c_str());
}

using PlistOwner = std::unique_ptr<void, decltype(&plist_free)>;

std::string textOf(pugi::xml_node element) {
    std::string text;
    for (const pugi::xml_node piece : element.children()) {
        if (piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata)
            text += piece.value();
    }
    return text;
}

// Seconds from 2001-01-01 of "YYYY-MM-DDTHH:MM:SSZ".
std::int32_t secondsOfDate(const std::string& text) {
    std::tm time{};
    if (!strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &time))
        return 0;
    constexpr std::int64_t kFrom1970To2001 = 978307200;
    return static_cast<std::int32_t>(timegm(&time) - kFrom1970To2001);
}

// A value that holds no others; null for an element that is none.
plist_t scalarOf(pugi::xml_node element) {
    const std::string_view name = element.name();
    if (name == "string")
        return plist_new_string(textOf(element).c_str());
    if (name == "true" || name == "false")
        return plist_new_bool(name == "true");
    if (name == "integer") {
        const std::string text = textOf(element);
        const bool isNegative = text.find('-') != text.npos;
        return plist_new_uint(isNegative ? static_cast<std::uint64_t>(std::strtoll(text.c_str(), nullptr, 0))
                                         : std::strtoull(text.c_str(), nullptr, 0));
    }
    if (name == "real")
        return plist_new_real(std::strtod(textOf(element).c_str(), nullptr));
    if (name == "date")
        return plist_new_date(secondsOfDate(textOf(element)), 0);
    if (name == "data") {
        const std::string bytes = *decodeBase64(textOf(element), Base64Reading::kLenient);
        return plist_new_data(bytes.data(), bytes.size());
    }
    return nullptr;
}

pugi::xml_node nextElement(pugi::xml_node node) {
    do
        node = node.next_sibling();
    while (node && node.type() != pugi::node_element);
    return node;
}

pugi::xml_node firstElement(pugi::xml_node node) {
    const pugi::xml_node first = node.first_child();
    return !first || first.type() == pugi::node_element ? first : nextElement(first);
}

// The list that the elements from `top` make, walked without recursion; null when they make none.
plist_t listOf(pugi::xml_node top) {
    struct Container {
        plist_t list;
        // The element after the container's own, and the key that waits for its value.
        pugi::xml_node after;
        std::optional<std::string> key;
    };
    PlistOwner root(nullptr, plist_free);
    std::vector<Container> open;
    // In a dictionary, each value follows its key; a later value of a key takes the place of the earlier, and a key
    // that no value follows is left out. Elsewhere a key is a text.
    const auto place = [&](plist_t value) {
        PlistOwner owned(value, plist_free);
        if (!value)
            return false;
        if (open.empty()) {
            root = std::move(owned);
            return true;
        }
        Container& container = open.back();
        if (PLIST_IS_ARRAY(container.list)) {
            plist_array_append_item(container.list, owned.release());
        } else if (container.key) {
            plist_dict_set_item(container.list, container.key->c_str(), owned.release());
            container.key.reset();
        } else {
            return false;
        }
        return true;
    };

    for (pugi::xml_node element = top;;) {
        if (!element) {
            if (open.empty())
                return root.release();
            element = open.back().after;
            open.pop_back();
            continue;
        }
        if (open.size() >= kMaxDepth) {
            refuse("it nests deeper than 256 levels");
            return nullptr;
        }
        const pugi::xml_node after = element == top ? pugi::xml_node() : nextElement(element);
        const std::string_view name = element.name();
        if (name == "array" || name == "dict") {
            plist_t list = name == "array" ? plist_new_array() : plist_new_dict();
            if (!place(list))
                return nullptr;
            open.push_back({list, after, std::nullopt});
            element = firstElement(element);
            continue;
        }
        if (name == "key" && !open.empty() && PLIST_IS_DICT(open.back().list)) {
            if (open.back().key)
                return nullptr;
            open.back().key = textOf(element);
        } else if (name == "key") {
            if (!place(plist_new_string(textOf(element).c_str())))
                return nullptr;
        } else if (!place(scalarOf(element))) {
            return nullptr;
        }
        element = after;
    }
}

// In any encoding that the text declares or marks; the list may stand in "plist" elements.
plist_t xmlList(std::string_view bytes) {
    // Counted in the bytes as they stand, where every "<" and "=" of UTF-16 is one too.
    if (static_cast<std::size_t>(std::ranges::count_if(bytes, [](char c) { return c == '<' || c == '='; })) >
        kMaxXmlNodes) {
        refuse("it holds more than 200000 values and attributes");
        return nullptr;
    }
    pugi::xml_document document;
    // A text keeps the white space beside a comment or a CDATA section.
    if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata))
        return nullptr;
    pugi::xml_node top = document.document_element();
    while (std::string_view(top.name()) == "plist")
        top = firstElement(top);
    return top ? listOf(top) : nullptr;
}

// Follows the references of a binary list, adding up what its objects would take in memory.
class BinaryGauge {
public:
    static bool isModest(std::string_view bytes) {
        if (bytes.size() < kTrailerSize)
            return false;
        const std::string_view trailer = bytes.substr(bytes.size() - kTrailerSize);
        return BinaryGauge(bytes, trailer).fits(bigEndian(trailer.substr(16, 8)), 0);
    }

private:
    static constexpr std::size_t kTrailerSize = 32;
    static constexpr std::size_t kBytesPerObject = 128;
    // An object's first byte holds its kind and its length, or a mark that the length follows as an integer object.
    enum Kind { kData = 0x4, kUid = 0x8, kArray = 0xA, kDictionary = 0xD };
    static constexpr std::uint64_t kLengthFollows = 0xF;

    BinaryGauge(std::string_view bytes, std::string_view trailer)
        : bytes_(bytes),
          offsetSize_(bigEndian(trailer.substr(6, 1))),
          referenceSize_(bigEndian(trailer.substr(7, 1))),
          offsetTable_(bigEndian(trailer.substr(24, 8))) {}

    // Zero outside the list; the parser refuses such a one by itself.
    std::uint64_t numberAt(std::uint64_t position, std::uint64_t width) const {
        return position < bytes_.size() ? bigEndian(bytes_.substr(position, width)) : 0;
    }

    bool fits(std::uint64_t object, int depth) {
        std::uint64_t position = numberAt(offsetTable_ + object * offsetSize_, offsetSize_);
        const std::uint64_t marker = numberAt(position++, 1);
        const std::uint64_t kind = marker >> 4;
        std::uint64_t length = kind < kData || kind == kUid ? 0 : marker & 0xF;
        if (length == kLengthFollows) {
            const std::uint64_t width = std::uint64_t{1} << (numberAt(position++, 1) & 0xF);
            if (width > sizeof length)
                return false;
            length = numberAt(position, width);
            position += width;
        }
        expandedSize_ += kBytesPerObject + length;
        if (length > bytes_.size() || expandedSize_ > kMaxBytes || depth > kMaxDepth)
            return false;

        const std::uint64_t references = kind < kArray ? 0 : kind == kDictionary ? 2 * length : length;
        for (std::uint64_t index = 0; index < references; ++index) {
            if (!fits(numberAt(position + index * referenceSize_, referenceSize_), depth + 1))
                return false;
        }
        return true;
    }

    std::string_view bytes_;
    std::uint64_t offsetSize_;
    std::uint64_t referenceSize_;
    std::uint64_t offsetTable_;
    std::uint64_t expandedSize_ = 0;
};

}  // namespace

PropertyList PropertyList::parse(std::string_view bytes) {
    const bool isBinary = bytes.starts_with("bplist00");
    if (bytes.size() > kMaxBytes || (isBinary && !BinaryGauge::isModest(bytes))) {
        refuse("it is damaged, larger than 64 MiB, or nests deeper than 256 levels");
        return {};
    }
    plist_t root = nullptr;
    if (isBinary)
        plist_from_bin(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    else
        root = xmlList(bytes);
    return root ? PropertyList({root, plist_free}) : PropertyList();
}

void PropertyList::reportRefusalsTo(RefusalReporter report) {
    refusalReporter = report;
}

PropertyList PropertyList::load(const std::string& path) {
    origin = path;
    PropertyList list = parse(readFile(path, kMaxBytes + 1).value_or(""));
    origin = {};
    return list;
}

bool PropertyList::isDictionary() const {
    return PLIST_IS_DICT(node_.get());
}

std::optional<std::string> PropertyList::text() const {
    const char* characters = PLIST_IS_STRING(node_.get()) ? plist_get_string_ptr(node_.get(), nullptr) : nullptr;
    return characters ? std::optional<std::string>(characters) : std::nullopt;
}

std::vector<PropertyList> PropertyList::items() const {
    std::vector<PropertyList> elements;
    for (std::uint32_t index = 0; index < plist_array_get_size(node_.get()); ++index)
        elements.push_back(child(plist_array_get_item(node_.get(), index)));
    return elements;
}

PropertyList PropertyList::operator[](const std::string& key) const {
    return child(plist_dict_get_item(node_.get(), key.c_str()));
}

std::map<std::string, std::string> PropertyList::textEntries() const {
    std::map<std::string, std::string> entries;
    if (!isDictionary())
        return entries;
    plist_dict_iter position = nullptr;
    plist_dict_new_iter(node_.get(), &position);
    const Allocation ownedPosition(position, std::free);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node_.get(), position, &key, &value);
        const Allocation ownedKey(key, std::free);
        if (!key || !value)
            return entries;
        if (const std::optional<std::string> valueText = child(value).text())
            entries[key] = *valueText;
    }
}

}  // namespace platform
