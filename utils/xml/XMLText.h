// The small pieces of XML that messages are made of. Values are escaped, and what XML cannot carry is replaced; a
// field or element whose name is no XML name without a prefix is left out.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace FenwoUtils {

using XMLFields = std::vector<std::pair<std::string, std::string>>;

// A whole document with one child for each field, in order: <?xml version="1.0"?><root><name>value</name></root>
std::string xmlRecord(const std::string& rootName, const XMLFields& fields);

// <name>text</name>, without a declaration.
std::string xmlElement(const std::string& name, std::string_view text);

// Whether XML can hold this as the name of an element or attribute without a prefix, and as a value.
bool isXMLName(const std::string& name);
bool isXMLText(std::string_view text);
// Whether a reader that knows namespaces takes this as the name of a namespace that a prefix stands for.
bool isNamespaceName(const std::string& name);
// The text with U+FFFD in place of each character that XML cannot carry, and of each byte that is not UTF-8.
std::string xmlSafeText(std::string_view text);
// A document read into UTF-8 from another encoding, with a declaration that says so.
std::string declaredAsUTF8(std::string xml);

constexpr const char* xmlBool(bool value) {
    return value ? "true" : "false";
}

}  // namespace FenwoUtils
