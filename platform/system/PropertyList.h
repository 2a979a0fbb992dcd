// One value of a property list, XML or binary, for reading. What is missing, malformed or of another kind reads as
// the empty value, so lookups can be chained:
//
//     PropertyList::load(path)["ProductVersion"].text().value_or("11.0.0")
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class PropertyList {
public:
    PropertyList() = default;

    // XML in UTF-8, with or without a byte-order mark, or in UTF-16; or binary. A list too large or too deep is
    // refused, and reported.
    static PropertyList parse(std::string_view bytes);
    static PropertyList load(const std::string& path);

    // Where refusals go, from any thread; null for nowhere.
    using RefusalReporter = void (*)(const char* reason);
    static void reportRefusalsTo(RefusalReporter report);

    explicit operator bool() const { return node_ != nullptr; }
    bool isDictionary() const;

    std::optional<std::string> text() const;
    // The elements of an array.
    std::vector<PropertyList> items() const;
    // An entry of a dictionary.
    PropertyList operator[](const std::string& key) const;
    // The entries of a dictionary whose values are texts.
    std::map<std::string, std::string> textEntries() const;

private:
    explicit PropertyList(std::shared_ptr<void> node) : node_(std::move(node)) {}
    PropertyList child(void* node) const { return PropertyList({node_, node}); }

    // Points at this value and keeps the whole list alive.
    std::shared_ptr<void> node_;
};

}  // namespace platform
