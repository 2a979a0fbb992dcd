// One XML document: parsed, queried with XPath 1.0, built and written. Messages and configuration files go through it.
//
// It never logs and takes no lock; keep one as a local. No depth of nesting overflows the stack. An operation that
// fails leaves its output alone, so a default set before a query survives it. A handle lives until its document is
// parsed again or destroyed, or the node is deleted; an operation on a handle acts on that node's own document.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "utils/xml/XMLNodeHandle.h"

namespace pugi {
class xml_document;
}

namespace FenwoUtils {

class Logger;

class XMLParser2 {
public:
    using NodeList = std::vector<XMLNodeHandle>;
    using StringMap = std::map<std::string, std::string>;

    explicit XMLParser2(Logger* = nullptr);
    XMLParser2(const XMLParser2&) = delete;
    XMLParser2& operator=(const XMLParser2&) = delete;
    ~XMLParser2();

    void setLogger(Logger*) {}
    bool isInitialized() const { return true; }

    // Declarations, comments and text of white space alone are dropped. After a failure the document holds what came
    // before the error.
    bool initWithXMLString(const std::string& xml);
    bool initWithXMLPath(const std::string& path);
    // The bytes as a file holds them, in the encoding that their start shows.
    bool initWithXMLBytes(const std::string& bytes);

    // A relative expression starts at `context`, or at the document when that is null; one that begins with "/"
    // searches the context's whole document. An expression that does not compile matches nothing. The value of an
    // element is its first piece of text. An attribute has a value but no handle.
    XMLNodeHandle getNodeForXQuery(const std::string& xpath, XMLNodeHandle context = nullptr) const;
    bool nodeExistsXQuery(const std::string& xpath, XMLNodeHandle context = nullptr) const;
    bool stringValueForXQuery(const std::string& xpath, std::string& out, XMLNodeHandle context = nullptr) const;
    // The value of the first match; "" when there is none.
    std::string text(const std::string& xpath, XMLNodeHandle context = nullptr) const;
    // Appends to `out`. Wherever there is a `count`, a null one makes the operation fail.
    bool stringValueListForXQuery(const std::string& xpath, std::vector<std::string>& out, int* count,
                                  XMLNodeHandle context = nullptr) const;
    NodeList getNodeListForXQuery(const std::string& xpath, int* count, XMLNodeHandle context = nullptr) const;
    bool setValueForXQuery(const std::string& xpath, const std::string& value);

    // Sets `node` to null when the document is empty.
    bool getRootNode(XMLNodeHandle& node) const;
    // Text children are among them.
    NodeList getChildrenNodeList(XMLNodeHandle node, int* count) const;
    XMLNodeHandle getNodeAtIndexFromNodeList(const NodeList& list, int index) const;
    bool getNodeValueAtIndexFromNodeList(const NodeList& list, int index, std::string& out) const;
    bool getNodeTag(XMLNodeHandle node, std::string& out) const;

    // Names and values: of the node's children, of the node itself, of its attributes. The first of a name wins.
    StringMap getMapFromNode(XMLNodeHandle node) const;
    StringMap getMapOfNode(XMLNodeHandle node) const;
    StringMap getAttrsMapOfNode(XMLNodeHandle node) const;

    // Values are escaped when written, and what XML cannot carry is written as U+FFFD. Names are neither escaped nor
    // checked.
    bool addChildToNode(const std::string& name, const std::string& value, XMLNodeHandle parent);
    // Sets `newNode` to null on failure.
    bool addChildToNode(const std::string& name, const std::string& value, XMLNodeHandle parent,
                        XMLNodeHandle& newNode);
    // Appends a deep copy of `node`, which may belong to any document, and points `node` at the copy. The copy
    // declares the prefixes that it uses and that the original's ancestors declared.
    bool addChildToNode(XMLNodeHandle& node, XMLNodeHandle parent);
    // Leaves out of the subtree what a reader that knows namespaces refuses: a name that is no qualified name or whose
    // prefix nothing declares (an element with all below it), a declaration that such a reader does not take, and a
    // second attribute of a name. Whether nothing was left out.
    bool keepWhatNamespacesRead(XMLNodeHandle top);
    // An attribute of the same name stays.
    bool addAttributeToNode(XMLNodeHandle node, const std::string& name, const std::string& value);
    bool addMapToNode(XMLNodeHandle parent, const StringMap& map);
    // An element outside the document, to be copied into one. It lives as long as this object.
    bool createNodeWithNameAndValue(const std::string& name, const std::string& value, XMLNodeHandle& node);
    bool deleteNode(XMLNodeHandle node);

    // No white space is added. Only the whole document starts with <?xml version="1.0"?>.
    bool getXMLString(std::string& out) const;
    bool getXMLStringOfNode(XMLNodeHandle node, std::string& out) const;
    // Both write the node's first child.
    bool getNodeXMLString(XMLNodeHandle node, std::string& out) const;
    bool getNodeFirstChildString(XMLNodeHandle node, std::string& out) const;
    // Indented with tabs. Unless `skipCheck` is set, it does not write through a symbolic link.
    bool writeXMLToFilePathInUTF8(const std::string& path, bool skipCheck) const;

private:
    std::unique_ptr<pugi::xml_document> document_;
    std::unique_ptr<pugi::xml_document> scratch_;
};

}  // namespace FenwoUtils
