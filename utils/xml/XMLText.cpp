#include "utils/xml/XMLText.h"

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

}  // namespace FenwoUtils
