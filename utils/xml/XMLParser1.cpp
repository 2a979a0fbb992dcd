/*
 * Gives access to one XML document through opaque node handles and reports failure by return value
 * and log line. One of the two init methods fills the storage, and the other methods query, read,
 * change or print what it holds. Lookups by query go through Storage, while reads of a known node
 * go through helpers such as nameOf(), valueOf() and childrenOf(). Those helpers get the handle
 * unchecked, so the public methods test for null first.
 */
#include "utils/xml/XMLParser1.h"

#include <algorithm>

#include "platform/system/Files.h"
#include "utils/files/FileUtils.h"
#include "utils/files/WriteGuard.h"
#include "utils/xml/XMLParser1Storage.h"

namespace FenwoUtils {

using namespace libxml;

namespace {

constexpr FrameworkLog kLog{"XMLParser"};

// The node must not be null.
bool isComment(XMLNodeHandle node) {
    return nodeOf(node)->type == XML_COMMENT_NODE;
}

// Nodes without a name are left out, and a node without a value is entered with an empty string.
XMLParser1::StringMap namesAndValues(const Nodes& nodes) {
    XMLParser1::StringMap map;
    for (XMLNodeHandle node : nodes) {
        if (std::string name = nameOf(node); !name.empty())
            map.emplace(std::move(name), valueOf(node).value_or(""));
    }
    return map;
}

// Lets callers pass null when they do not want the count.
void report(int* count, std::size_t value) {
    if (count)
        *count = static_cast<int>(value);
}

}  // namespace

XMLParser1::XMLParser1(Logger* logger) : log_(kLog.to(logger)), storage_(std::make_unique<Storage>()) {}

// Defaulted here, where Storage is a complete type, as deleting it through the unique_ptr
// requires.
XMLParser1::~XMLParser1() = default;

void XMLParser1::setLogger(Logger* logger) {
    log_ = kLog.to(logger);
}

bool XMLParser1::isInitialized() const {
    return storage_->document() != nullptr;
}

// Unlike isInitialized(), this also writes a debug line when there is no document.
bool XMLParser1::isInvalidAccess() const {
    return isNull(storage_->document(), "XML Not initialized");
}

bool XMLParser1::lacksDocument(const char* complaint) const {
    // With a document the first test is false and nothing is logged. Without one, isNull(nullptr,
    // ...) is there to log the caller's complaint, and its result of true becomes the answer.
    return isInvalidAccess() && isNull(nullptr, complaint);
}

// Being true for null lets callers chain the checks with ||: the first one that fails logs its
// complaint and the rest are not evaluated.
bool XMLParser1::isNull(const void* handle, const char* complaint) const {
    if (!handle)
        log_.debug("%s", complaint);
    return !handle;
}

bool XMLParser1::initWithXMLString(const std::string& xml) {
    // A parser takes one document. A second call fails and leaves the first document as it is.
    if (isInitialized()) {
        log_.warn("Error Description : XML is already initialized, tring to initilize again.");
        return false;
    }
    // The text is passed on as UTF-8, whereas initWithXMLPath() names no encoding for the bytes of
    // a file.
    const std::optional<std::string> error = storage_->parse(xml, "UTF-8");
    if (error)
        log_.debug("Error in initWithXMLString, error description - %s", *error);
    return !error;
}

bool XMLParser1::initWithXMLPath(const std::string& path) {
    if (isInitialized()) {
        log_.warn("Error Description : XML is already initialized, trying to initilize again.");
        return false;
    }
    std::vector<char> bytes;
    if (!FileUtils::LoadContentOfFileAtPath(path, bytes)) {
        log_.warn("ERROR invalid xml file path. Could not read data from path %s", path);
        return false;
    }
    const std::optional<std::string> error = storage_->parse({bytes.data(), bytes.size()}, nullptr);
    if (error) {
        log_.warn("Error in initWithXMLPath %s", path);
        log_.warn("Error Description %s", *error);
    }
    return !error;
}

bool XMLParser1::nodeExistsXQuery(const std::string& query) {
    if (isInvalidAccess()) {
        log_.debug("Error in nodeExistsXQuery for query - %s", query);
        return false;
    }
    // Looks at the nodes alone; the error that a query may also return is not examined here.
    const bool exists = !storage_->query(query).nodes.empty();
    if (!exists)
        log_.debug("Node count < 0 in nodeExistsXQuery for query - %s", query);
    return exists;
}

// Reads the first match. `out` is written on success and keeps its old content on every failure.
bool XMLParser1::stringValueForXQuery(const std::string& query, std::string& out) {
    if (isInvalidAccess()) {
        log_.debug("Error in stringValueForXQuery for query - %s", query);
        return false;
    }
    const Nodes nodes = storage_->query(query).nodes;
    if (nodes.empty()) {
        log_.debug("Node count < 0 in stringValueForXQuery for query - %s", query);
        return false;
    }
    const std::optional<std::string> value = valueOf(nodes.front());
    if (!value) {
        log_.debug("Error is accessing property value in stringValueForXQuery for query - %s", query);
        return false;
    }
    out = *value;
    return true;
}

// Appends to `out` and keeps what is already in it. A query that matches nothing still succeeds,
// with a count of 0, whereas stringValueForXQuery() fails then. `count` is left alone when the
// result is false.
bool XMLParser1::stringValueListForXQuery(const std::string& query, std::vector<std::string>& out, int* count) {
    if (isInvalidAccess()) {
        log_.debug("Error in stringValueListForXQuery - %s", query);
        return false;
    }
    const auto [nodes, error] = storage_->query(query);
    if (!error.empty()) {
        log_.warn("Node count < 0 in getNodeForXQuery for query - %s. or got error %s", query, error);
        return false;
    }
    const std::size_t sizeBefore = out.size();
    for (int i = 0; i < std::ssize(nodes); ++i) {
        // A node without a value is skipped, so positions in `out` need not match positions among
        // the nodes.
        if (const std::optional<std::string> value = valueOf(nodes[i]))
            out.push_back(*value);
        else
            log_.warn("stringValueListForXQuery - %s - NULL at %d", query, i);
    }
    // Counts what this call appended: with 2 strings there before and 3 nodes of which one has no
    // value, `out` ends with 4 and the count is 2.
    report(count, out.size() - sizeBefore);
    return true;
}

// Gives the first match, or null when there is no document or no match.
XMLNodeHandle XMLParser1::getNodeForXQuery(const std::string& query) {
    if (isInvalidAccess()) {
        log_.debug("Error in getNodeForXQuery for query - %s", query);
        return nullptr;
    }
    const Nodes nodes = storage_->query(query).nodes;
    if (nodes.empty()) {
        log_.debug("Node count < 0 in getNodeForXQuery for query - %s", query);
        return nullptr;
    }
    return nodes.front();
}

TovekNodeList XMLParser1::getNodeListForXQuery(const std::string& query, int* count) {
    // Zeroed first, so that each early return leaves a count of 0.
    report(count, 0);
    if (isInvalidAccess()) {
        log_.debug("Error in getNodeListForXQuery for query - %s", query);
        return nullptr;
    }
    auto [nodes, error] = storage_->query(query);
    if (nodes.empty()) {
        log_.debug("Node Not found in getNodeListForXQuery for query - %s - err( %s )", query, error);
        return nullptr;
    }
    // Must come before the move below, after which the size of `nodes` no longer tells how many
    // were found.
    report(count, nodes.size());
    return storage_->keep(std::move(nodes));
}

bool XMLParser1::setValueForXQuery(const std::string& query, const std::string& value) {
    if (!isInitialized()) {
        log_.warn("setValueForXQuery...XMLParser not initialized");
        return false;
    }
    // An empty query and a value that the storage refuses both end at the warning at the bottom.
    if (!query.empty()) {
        XMLNodeHandle node = getNodeForXQuery(query);
        if (!node) {
            log_.warn("setValueForXQuery...no node for XQuery");
            return false;
        }
        if (storage_->setValue(node, value))
            return true;
    }
    log_.warn("setValueForXQuery...invalid arguments");
    return false;
}

bool XMLParser1::getRootNode(XMLNodeHandle& node) const {
    if (lacksDocument("Error in getRootNode"))
        return false;
    // `node` is overwritten even when the document has no root, and is null then. Without a
    // document it is not touched.
    node = xmlDocGetRootElement(storage_->document());
    return !isNull(node, "Error in getRootNode");
}

TovekNodeList XMLParser1::getChildrenNodeList(XMLNodeHandle node, int* count) {
    report(count, 0);
    // Here the count is required: a null `count` gives a null list, while getNodeListForXQuery()
    // accepts one.
    if (!count || !node)
        return nullptr;
    Nodes children = childrenOf(node);
    // Comments go before counting, so the indexes from 0 to count - 1 all lead to other kinds of
    // nodes.
    std::erase_if(children, isComment);
    report(count, children.size());
    return storage_->keep(std::move(children));
}

XMLNodeHandle XMLParser1::getNodeAtIndexFromNodeList(TovekNodeList list, int index) const {
    if (lacksDocument("Error in getNodeAtIndexFromNodeList") ||
        isNull(list, "Error in getNodeAtIndexFromNodeList, TovekNodeList is NULL"))
        return nullptr;
    // In a list of 3, the indexes 0 to 2 are valid; -1 and 3 give null.
    if (index < 0 || index >= std::ssize(*list)) {
        log_.debug("Error in getNodeAtIndexFromNodeList, invalid index - %d ", index);
        return nullptr;
    }
    return (*list)[index];
}

bool XMLParser1::getNodeValueAtIndexFromNodeList(TovekNodeList list, int index, std::string& out) const {
    XMLNodeHandle node = getNodeAtIndexFromNodeList(list, index);
    if (!node)
        return false;
    // The result tells whether there is a node at the index. A node without a value leaves `out`
    // as it was and still gives true.
    out = valueOf(node).value_or(out);
    return true;
}

bool XMLParser1::getNodeTag(XMLNodeHandle node, std::string& out) const {
    if (lacksDocument("Error in getMapOfNode") || isNull(node, "getMapFromNode ... node is null"))
        return false;
    out = nameOf(node);
    return true;
}

// Maps the children of the node, one level deep; getMapOfNode() maps the node itself and so gives
// at most one entry.
XMLParser1::StringMap XMLParser1::getMapFromNode(XMLNodeHandle node) const {
    if (lacksDocument("Error in getMapFromNode") || isNull(node, "getMapFromNode ... node is null"))
        return {};
    return namesAndValues(childrenOf(node));
}

XMLParser1::StringMap XMLParser1::getMapOfNode(XMLNodeHandle node) const {
    if (lacksDocument("Error in getMapOfNode") || isNull(node, "getMapFromNode ... node is null"))
        return {};
    return namesAndValues({node});
}

XMLParser1::StringMap XMLParser1::getAttrsMapOfNode(XMLNodeHandle node) const {
    if (lacksDocument("Error in getMapFromNode") || isNull(node, "getMapFromNode ... node is null") ||
        nodeOf(node)->type != XML_ELEMENT_NODE)
        return {};
    Nodes attributes;
    for (xmlAttr* attribute = nodeOf(node)->properties; attribute; attribute = attribute->next)
        attributes.push_back(attribute);
    return namesAndValues(attributes);
}

// `node` is written on success only. addChildToNode() uses this and then moves the element under
// its parent.
bool XMLParser1::createNodeWithNameAndValue(const std::string& name, const std::string& value, XMLNodeHandle& node) {
    XMLNodeHandle element = storage_->makeElement(name, value);
    if (isNull(element, "Error in createNodeWithNameAndValue, XML Not initialized."))
        return false;
    node = element;
    return true;
}

bool XMLParser1::addChildToNode(const std::string& name, const std::string& value, XMLNodeHandle parent) {
    XMLNodeHandle unused = nullptr;
    return addChildToNode(name, value, parent, unused);
}

bool XMLParser1::addChildToNode(const std::string& name, const std::string& value, XMLNodeHandle parent,
                                XMLNodeHandle& node) {
    if (isNull(parent, "Error in createNodeWithNameAndValue, node is null!"))
        return false;
    XMLNodeHandle element = nullptr;
    // The result can be ignored, since `element` stays null on failure and is tested next.
    createNodeWithNameAndValue(name, value, element);
    if (isNull(element, "createNodeWithNameAndValue fails inside addChildToNode!") || !addChildToNode(element, parent))
        return false;
    // Handed out only once the element has its place under the parent.
    node = element;
    return true;
}

bool XMLParser1::addChildToNode(XMLNodeHandle node, XMLNodeHandle parent) {
    if (!node || !parent) {
        log_.debug("Error in addChildToNode, newNode or node is null!");
        return false;
    }
    // The move can be refused even when both handles are there, so the result has to be looked at.
    const bool isMoved = moveUnder(node, parent);
    if (!isMoved)
        log_.debug("Error in addChildToNode, the node cannot be a child of this parent");
    return isMoved;
}

bool XMLParser1::addAttributeToNode(XMLNodeHandle node, const std::string& name, const std::string& value) {
    if (isNull(node, "Error in addAttributeToNode, node is null!"))
        return false;
    const bool isSet = setAttribute(node, name, value);
    if (!isSet)
        log_.debug("Error in addAttributeToNode, the node cannot carry this attribute");
    return isSet;
}

bool XMLParser1::addMapToNode(XMLNodeHandle parent, const StringMap& map) {
    // An empty map counts as a failure.
    bool allAdded = !map.empty();
    for (const auto& [name, value] : map)
        allAdded &= addChildToNode(name, value, parent);
    return allAdded;
}

bool XMLParser1::deleteNode(XMLNodeHandle node) {
    // The null test comes first, so the storage is never asked to detach a null node.
    return !isNull(node, "Error in deleteNode, node is null!") && storage_->detach(node);
}

bool XMLParser1::getXMLString(std::string& out) const {
    if (isNull(storage_->document(), "Error in getXMLString"))
        return false;
    // The whole document comes out indented; getXMLStringOfNode() gives a single node in compact
    // form.
    out = storage_->indentedText();
    return true;
}

bool XMLParser1::getXMLStringOfNode(XMLNodeHandle node, std::string& out) const {
    if (lacksDocument("Error invalid access in getNodeXMLStringOfNode") ||
        isNull(node, "Error in getNodeXMLString, node is null"))
        return false;
    out = compactText(node);
    return true;
}

// Gives the text of the first child that is not a comment, not that of the node itself: for
// <a><!--n--><b/></a> it is the text of b.
bool XMLParser1::getNodeXMLString(XMLNodeHandle node, std::string& out) const {
    if (lacksDocument("Error in getNodeXMLString") || isNull(node, "Error in getNodeXMLString, node is null"))
        return false;
    const Nodes children = childrenOf(node);
    if (children.empty())
        log_.debug("Error in getNodeXMLString, current node is null");
    const auto child = std::ranges::find_if_not(children, isComment);
    // Also covers a node without children, where the search ends at end() and `out` is not
    // written.
    return child != children.end() && getXMLStringOfNode(*child, out);
}

bool XMLParser1::getNodeFirstChildString(XMLNodeHandle node, std::string& out) const {
    if (lacksDocument("Error in getNodeFirstChildString") ||
        isNull(node, "Error in getNodeFirstChildString, node is null!"))
        return false;
    const Nodes children = childrenOf(node);
    if (children.empty()) {
        log_.debug("Error in getNodeFirstChildString, curNode is null!");
        return false;
    }
    // Takes the very first child, even a comment, where getNodeXMLString() would pass over it.
    return getXMLStringOfNode(children.front(), out);
}

bool XMLParser1::writeXMLToFilePathInUTF8(const std::string& path, bool skipCheck) const {
    // Without a document this stops before the write, so the file at `path` is not touched. The
    // text is the same as from getXMLString().
    return isInitialized() && writeWholeFile(path, storage_->indentedText(), skipCheck);
}

}  // namespace FenwoUtils
