#include "platform/system/PropertyList.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include <plist/plist.h>

#include "platform/system/ByteOrder.h"
#include "platform/system/Files.h"

namespace platform {
namespace {

using Allocation = std::unique_ptr<void, decltype(&std::free)>;

// The parser sets no limits of its own: it recurses as deep as a list nests, and makes a copy of an object for every
// reference to it. So a list is measured before it is handed over. The depth is one that a thread with a small stack
// can take.
constexpr std::size_t kMaxBytes = 64 << 20;
constexpr std::size_t kMaxXmlContainers = 20000;
constexpr int kMaxDepth = 256;

// Where the markup that begins at `at` ends, for the kinds that may hold tags that the parser never sees.
std::size_t endOfUnparsed(std::string_view text, std::size_t at) {
    for (const auto& [opening, closing] : {std::pair{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}}) {
        if (text.substr(at).starts_with(opening))
            return text.find(closing, at);
    }
    return at;
}

bool isModestXml(std::string_view text) {
    std::size_t containers = 0;
    int depth = 0;
    for (std::size_t at = text.find('<'); at != text.npos; at = text.find('<', at + 1)) {
        if (at = endOfUnparsed(text, at); at == text.npos)
            break;
        // A tag too long to end in sight counts as an opening one.
        const std::string_view tag = text.substr(at, 64);
        if (tag.starts_with("</array") || tag.starts_with("</dict")) {
            depth = std::max(depth - 1, 0);
        } else if (tag.starts_with("<array") || tag.starts_with("<dict")) {
            const std::size_t end = tag.find('>');
            const bool isEmpty = end != tag.npos && tag[end - 1] == '/';
            if (++containers > kMaxXmlContainers || (!isEmpty && ++depth > kMaxDepth))
                return false;
        }
    }
    return true;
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
    if (bytes.size() > kMaxBytes ||
        !(bytes.starts_with("bplist00") ? BinaryGauge::isModest(bytes) : isModestXml(bytes)))
        return {};
    // The parser counts on a zero byte after the text.
    const std::string terminated(bytes);
    plist_t root = nullptr;
    plist_from_memory(terminated.c_str(), static_cast<std::uint32_t>(terminated.size()), &root);
    return root ? PropertyList({root, plist_free}) : PropertyList();
}

PropertyList PropertyList::load(const std::string& path) {
    return parse(readFile(path, kMaxBytes + 1).value_or(""));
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
