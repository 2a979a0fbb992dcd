// What an XMLParser1 owns, and the libxml2 calls behind it. For XMLParser1's own files only.
#pragma once

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <libxml/tree.h>

#include "utils/xml/XMLParser1.h"

namespace FenwoUtils {

namespace libxml {

using Nodes = std::vector<XMLNodeHandle>;

inline xmlNode* nodeOf(XMLNodeHandle handle) {
    return static_cast<xmlNode*>(handle);
}

// With its prefix; "" for text and comments.
std::string nameOf(XMLNodeHandle node);
std::optional<std::string> valueOf(XMLNodeHandle node);
Nodes childrenOf(XMLNodeHandle node);
std::string compactText(XMLNodeHandle node);

// False when `parent` is no element, or `node` cannot be a child of it.
bool moveUnder(XMLNodeHandle node, XMLNodeHandle parent);
bool setAttribute(XMLNodeHandle node, const std::string& name, const std::string& value);

}  // namespace libxml

class XMLParser1::Storage {
public:
    struct Matches {
        libxml::Nodes nodes;
        // Empty when the query could be evaluated.
        std::string error;
    };

    Storage();

    xmlDoc* document() const { return document_.get(); }
    // A null `encoding` is taken from the text. Gives the reason when it fails.
    std::optional<std::string> parse(std::string_view xml, const char* encoding);
    std::string indentedText() const;
    Matches query(const std::string& xpath);

    TovekNodeList keep(libxml::Nodes nodes) { return &lists_.emplace_back(std::move(nodes)); }
    XMLNodeHandle makeElement(const std::string& name, const std::string& value);
    // Takes the node out of its tree without freeing it.
    bool detach(XMLNodeHandle node);
    bool setValue(XMLNodeHandle node, const std::string& value);

private:
    using Document = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

    XMLNodeHandle makeText(const xmlChar* text);

    Document document_{nullptr, xmlFreeDoc};
    // Owns the nodes that stand in no document.
    Document shelf_{nullptr, xmlFreeDoc};
    std::list<libxml::Nodes> lists_;
};

}  // namespace FenwoUtils
