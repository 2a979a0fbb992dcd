#include "utils/xml/XMLText.h"

#include <algorithm>

#include <libxml/tree.h>

#include "utils/strings/StringUtils.h"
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

bool isXMLName(const std::string& name) {
    return isXMLText(name) && xmlValidateName(reinterpret_cast<const xmlChar*>(name.c_str()), 0) == 0;
}

bool isXMLText(std::string_view text) {
    const auto isForbiddenControl = [](unsigned char c) { return c < ' ' && c != '\t' && c != '\n' && c != '\r'; };
    return StringUtils::isValidUTF8(text) && std::ranges::none_of(text, isForbiddenControl) &&
           text.find("\uFFFE") == text.npos && text.find("\uFFFF") == text.npos;
}

}  // namespace FenwoUtils
