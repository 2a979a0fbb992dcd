#include "utils/xml/XMLText.h"

#include <libxml/tree.h>
#include <libxml/uri.h>
#include <utf8proc.h>

#include "utils/xml/XMLParser2.h"

namespace FenwoUtils {

std::string xmlRecord(const std::string& rootName, const XMLFields& fields) {
    XMLParser2 document;
    document.initWithXMLString("<" + rootName + "/>");
    XMLNodeHandle root = nullptr;
    document.getRootNode(root);
    for (const auto& [name, value] : fields)
        document.addChildToNode(name, value, root);

    std::string xml;
    document.getXMLString(xml);
    return xml;
}

std::string xmlElement(const std::string& name, std::string_view text) {
    XMLParser2 document;
    XMLNodeHandle element = nullptr;
    document.createNodeWithNameAndValue(name, std::string(text), element);

    std::string xml;
    document.getXMLStringOfNode(element, xml);
    return xml;
}

namespace {

constexpr char kReplacement[] = "\uFFFD";

bool isXMLCharacter(utf8proc_int32_t c) {
    return c == '\t' || c == '\n' || c == '\r' || (c >= ' ' && c < 0xFFFE && (c < 0xD800 || c > 0xDFFF)) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Calls `take` with each character that XML can carry, and with the length of each piece that it cannot.
template <class Take, class Refuse>
void readCharacters(std::string_view text, Take take, Refuse refuse) {
    while (!text.empty()) {
        utf8proc_int32_t character = 0;
        const utf8proc_ssize_t length =
            utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), std::ssize(text), &character);
        const std::size_t read = length > 0 ? length : 1;
        if (length > 0 && isXMLCharacter(character))
            take(text.substr(0, read));
        else
            refuse();
        text.remove_prefix(read);
    }
}

}  // namespace

bool isXMLName(const std::string& name) {
    return isXMLText(name) && xmlValidateNCName(reinterpret_cast<const xmlChar*>(name.c_str()), 0) == 0;
}

// A strict reader may check the name as the document holds it, where each "&" is written as a reference.
bool isNamespaceName(const std::string& name) {
    const bool isPlain = !name.empty() && name.find_first_of("<&") == name.npos && isXMLText(name);
    xmlURI* reference = isPlain ? xmlParseURI(name.c_str()) : nullptr;
    xmlFreeURI(reference);
    return reference != nullptr;
}

bool isXMLText(std::string_view text) {
    bool isCarried = true;
    readCharacters(
        text, [](std::string_view) {}, [&] { isCarried = false; });
    return isCarried;
}

std::string xmlSafeText(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    readCharacters(
        text, [&](std::string_view character) { safe += character; }, [&] { safe += kReplacement; });
    return safe;
}

std::string declaredAsUTF8(std::string xml) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const std::size_t end = xml.find("?>");
    if (!xml.starts_with("<?xml") || xml.size() < 6 || !isSpace(xml[5]) || end == xml.npos)
        return xml;
    std::size_t at = xml.find("encoding", 5);
    if (at > end)
        return xml;
    for (at += std::string_view("encoding").size(); isSpace(xml[at]);)
        ++at;
    if (xml[at++] != '=')
        return xml;
    while (isSpace(xml[at]))
        ++at;
    const std::size_t close = xml[at] == '"' || xml[at] == '\'' ? xml.find(xml[at], at + 1) : xml.npos;
    if (close < end)
        xml.replace(at + 1, close - at - 1, "UTF-8");
    return xml;
}

}  // namespace FenwoUtils
