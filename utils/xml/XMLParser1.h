// One XML document, held by a strict parser: what it accepts and what it writes is well-formed, and its output is
// indented. Queries are XPath 1.0, from the document. It never reads an external entity or the network.
//
// Every failure is logged, and leaves the output alone. It takes no lock. Nothing is freed before the parser is, so
// a handle stays good after its node is deleted or replaced; a node moved into another parser belongs to that one.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "utils/logging/Log.h"
#include "utils/xml/XMLNodeHandle.h"

namespace FenwoUtils {

// A list that its parser keeps; null for none.
using TovekNodeList = const std::vector<XMLNodeHandle>*;

class XMLParser1 {
public:
    using StringMap = std::map<std::string, std::string>;

    explicit XMLParser1(Logger* logger = nullptr);
    XMLParser1(const XMLParser1&) = delete;
    XMLParser1& operator=(const XMLParser1&) = delete;
    ~XMLParser1();

    void setLogger(Logger* logger);
    bool isInitialized() const;
    // Logs when there is no document.
    bool isInvalidAccess() const;

    // The first document that parses stays; later ones are refused.
    bool initWithXMLString(const std::string& xml);
    bool initWithXMLPath(const std::string& path);

    // The value of an element is all the text below it. A query for a number, text or truth value gives one text node.
    bool nodeExistsXQuery(const std::string& query);
    bool stringValueForXQuery(const std::string& query, std::string& out);
    // Appends to `out`. The `count` of a query may be null.
    bool stringValueListForXQuery(const std::string& query, std::vector<std::string>& out, int* count);
    XMLNodeHandle getNodeForXQuery(const std::string& query);
    TovekNodeList getNodeListForXQuery(const std::string& query, int* count);
    // Replaces everything below the first match.
    bool setValueForXQuery(const std::string& query, const std::string& value);

    bool getRootNode(XMLNodeHandle& node) const;
    // Without comments. Null when `count` is.
    TovekNodeList getChildrenNodeList(XMLNodeHandle node, int* count);
    XMLNodeHandle getNodeAtIndexFromNodeList(TovekNodeList list, int index) const;
    bool getNodeValueAtIndexFromNodeList(TovekNodeList list, int index, std::string& out) const;
    bool getNodeTag(XMLNodeHandle node, std::string& out) const;

    // Names and values: of the node's children, of the node itself, of its attributes. The first of a name wins.
    StringMap getMapFromNode(XMLNodeHandle node) const;
    StringMap getMapOfNode(XMLNodeHandle node) const;
    StringMap getAttrsMapOfNode(XMLNodeHandle node) const;

    // A name or a value that XML cannot hold is refused.
    bool createNodeWithNameAndValue(const std::string& name, const std::string& value, XMLNodeHandle& node);
    bool addChildToNode(const std::string& name, const std::string& value, XMLNodeHandle parent);
    bool addChildToNode(const std::string& name, const std::string& value, XMLNodeHandle parent, XMLNodeHandle& node);
    // Moves `node` from where it stands.
    bool addChildToNode(XMLNodeHandle node, XMLNodeHandle parent);
    // Replaces an attribute of the same name.
    bool addAttributeToNode(XMLNodeHandle node, const std::string& name, const std::string& value);
    // False for an empty map, and when an entry is refused.
    bool addMapToNode(XMLNodeHandle parent, const StringMap& map);
    bool deleteNode(XMLNodeHandle node);

    // The whole document is indented and declared as UTF-8; a single node is compact.
    bool getXMLString(std::string& out) const;
    bool getXMLStringOfNode(XMLNodeHandle node, std::string& out) const;
    // Writes the first child that is not a comment.
    bool getNodeXMLString(XMLNodeHandle node, std::string& out) const;
    bool getNodeFirstChildString(XMLNodeHandle node, std::string& out) const;
    // Replaces the file in one step. Unless `skipCheck` is set, a path below a linked folder is refused.
    bool writeXMLToFilePathInUTF8(const std::string& path, bool skipCheck) const;

private:
    class Storage;

    // Both log `complaint` when they are true.
    bool lacksDocument(const char* complaint) const;
    bool isNull(const void* handle, const char* complaint) const;

    FrameworkLog log_;
    std::unique_ptr<Storage> storage_;
};

}  // namespace FenwoUtils
