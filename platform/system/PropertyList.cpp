#include "platform/system/PropertyList.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include <iconv.h>
#include <plist/plist.h>

#include "platform/system/ByteOrder.h"
#include "platform/system/Files.h"

namespace platform {
namespace {

using Allocation = std::unique_ptr<void, decltype(&std::free)>;

// The XML parser keeps its own stack, but the library frees a list by recursion, and its binary parser recurses as
// deep as a list nests and makes a copy of an object for every reference to it. So a binary list is measured before
// it is handed over, and every list is measured again as built. The depth is one that a thread with a small stack
// can take.
constexpr std::size_t kMaxBytes = 64 << 20;
constexpr int kMaxDepth = 256;
// Each value that the XML parser builds begins with a "<", wherever the text has it.
constexpr std::size_t kMaxXmlValues = 200000;

std::atomic<PropertyList::RefusalReporter> refusalReporter{nullptr};

// Where the list being read comes from, for the report; empty for bytes handed over.
thread_local std::string_view origin;

void refuse(const char* reason) {
    if (const PropertyList::RefusalReporter report = refusalReporter)
        report((std::string("A property list") + (origin.empty() ? "" : " at ") + std::string(origin) +
                " was refused: " + reason)
                   .c_str());
}

// The values that a container holds; none for any other value.
std::vector<plist_t> childrenOf(plist_t node) {
    std::vector<plist_t> children;
    if (PLIST_IS_ARRAY(node)) {
        for (std::uint32_t index = 0; index < plist_array_get_size(node); ++index)
            children.push_back(plist_array_get_item(node, index));
    } else if (PLIST_IS_DICT(node)) {
        plist_dict_iter position = nullptr;
        plist_dict_new_iter(node, &position);
        const Allocation ownedPosition(position, std::free);
        for (plist_t value = nullptr;; children.push_back(value)) {
            char* key = nullptr;
            plist_dict_next_item(node, position, &key, &value);
            std::free(key);
            if (!value)
                break;
        }
    }
    return children;
}

bool isShallow(plist_t root) {
    std::vector<std::pair<plist_t, int>> unvisited{{root, 1}};
    while (!unvisited.empty()) {
        const auto [node, depth] = unvisited.back();
        unvisited.pop_back();
        if (depth > kMaxDepth)
            return false;
        for (plist_t child : childrenOf(node))
            unvisited.emplace_back(child, depth + 1);
    }
    return true;
}

// Leaf by leaf, from the last value up, so that the library's own free never goes deeper than one level.
void freeFromTheLeaves(plist_t root) {
    for (plist_t node = root;;) {
        if (const std::vector<plist_t> children = childrenOf(node); !children.empty()) {
            node = children.back();
            continue;
        }
        if (node == root)
            return plist_free(root);
        const plist_t parent = plist_get_parent(node);
        if (PLIST_IS_ARRAY(parent)) {
            plist_array_remove_item(parent, plist_array_get_size(parent) - 1);
        } else {
            char* key = nullptr;
            plist_dict_get_item_key(node, &key);
            const Allocation ownedKey(key, std::free);
            plist_dict_remove_item(parent, key);
        }
        node = parent;
    }
}

// The text as UTF-8 without a byte-order mark; UTF-16 is told by its mark or by how its first "<" is written.
std::optional<std::string> asUtf8(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return std::string(bytes.substr(3));
    const char* encoding = bytes.starts_with("\xFF\xFE") || bytes.starts_with("<\0"sv)   ? "UTF-16LE"
                           : bytes.starts_with("\xFE\xFF") || bytes.starts_with("\0<"sv) ? "UTF-16BE"
                                                                                         : nullptr;
    if (!encoding)
        return std::string(bytes);
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        bytes.remove_prefix(2);
    const iconv_t converter = iconv_open("UTF-8", encoding);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // A unit of two bytes takes at most three in UTF-8, a pair of them four.
    std::string input(bytes), text(bytes.size() / 2 * 3, '\0');
    char* from = input.data();
    char* to = text.data();
    std::size_t unread = input.size(), unused = text.size();
    const bool isConverted = iconv(converter, &from, &unread, &to, &unused) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    text.resize(text.size() - unused);
    return isConverted && unread == 0 ? std::optional(std::move(text)) : std::nullopt;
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
    // The parser counts on a zero byte after the text.
    const std::optional<std::string> terminated = isBinary ? std::string(bytes) : asUtf8(bytes);
    if (!terminated)
        return {};
    if (!isBinary && static_cast<std::size_t>(std::ranges::count(*terminated, '<')) > kMaxXmlValues) {
        refuse("it holds more than 200000 values");
        return {};
    }
    plist_t root = nullptr;
    plist_from_memory(terminated->c_str(), static_cast<std::uint32_t>(terminated->size()), &root);
    if (root && !isShallow(root)) {
        freeFromTheLeaves(root);
        refuse("it nests deeper than 256 levels");
        return {};
    }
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
