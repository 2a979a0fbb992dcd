#include "platform/system/PropertyList.h"

#include <cstdint>
#include <cstdlib>

#include <plist/plist.h>

#include "platform/system/Files.h"

namespace platform {
namespace {

constexpr std::size_t kMaxBytes = 64 << 20;

using Allocation = std::unique_ptr<void, decltype(&std::free)>;

}  // namespace

PropertyList PropertyList::parse(std::string_view bytes) {
    if (bytes.size() > kMaxBytes)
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
