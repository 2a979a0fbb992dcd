/*
 * Holds one XML document in a pugixml tree, which callers query by XPath, edit through node
 * handles and write out as text. A handle is the library's bare node pointer and owns nothing: it
 * is good until its node is deleted or its document is loaded again. Queries pass through
 * firstMatch or allMatches, where a failed expression becomes an empty result. The library treats
 * a prefix as plain part of a name, so carryNamespaces adds missing declarations to copies, and
 * keepWhatNamespacesRead strips what a reader of namespaces would refuse. Written text is gathered
 * in a TextWriter and cleared of forbidden characters before it is handed on.
 */
#include "utils/xml/XMLParser2.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

#include <pugixml.hpp>

#include "platform/system/Files.h"
#include "utils/files/WriteGuard.h"
#include "utils/xml/XMLText.h"

namespace FenwoUtils {
namespace {

// A null handle gives the library's null node, on which every operation is defined and does nothing.
pugi::xml_node nodeOf(XMLNodeHandle handle) {
    // The cast checks nothing, so the handle must come from internal_object() of a node that still
    // exists.
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(handle));
}

// Without a context the query starts at the document, above its root element, so "a/b" and "/a/b"
// find the same. With one, "b" means a child of the context, while a path that begins with "/"
// still starts at the top of the tree.
pugi::xpath_node firstMatch(const pugi::xml_document& document, const std::string& xpath, XMLNodeHandle context) {
    try {
        return (context ? nodeOf(context) : document.root()).select_node(xpath.c_str());
    } catch (const pugi::xpath_exception&) {
        // Reached for a malformed expression and also for one whose result is no node set, such as
        // count(a). To the caller both look like a query without a match.
        return {};
    }
}

// In document order: the library keeps the order in which its steps found them.
pugi::xpath_node_set allMatches(const pugi::xml_document& document, const std::string& xpath, XMLNodeHandle context) {
    try {
        pugi::xpath_node_set matches = (context ? nodeOf(context) : document.root()).select_nodes(xpath.c_str());
        // A reverse axis such as ancestor:: collects its nodes from the inside out; sorting puts
        // the outermost first.
        matches.sort();
        return matches;
    } catch (const pugi::xpath_exception&) {
        return {};
    }
}

// For a node this is its first direct text or CDATA child alone: <a>x<b>y</b>z</a> reads "x". An
// empty match gives "", not null.
const char* valueOf(const pugi::xpath_node& match) {
    return match.attribute() ? match.attribute().value() : match.node().child_value();
}

// An empty value gets a text child too, so the element is written <name></name>. A name that a reader of namespaces
// would refuse, or read with a prefix that nothing declares, makes no element.
XMLNodeHandle appendElement(pugi::xml_node parent, const std::string& name, const std::string& value) {
    if (!isXMLName(name))
        return nullptr;
    // A null parent, or one that takes no children such as a text, gives a null element here.
    // Setting its text then does nothing, and the handle returned is null.
    const pugi::xml_node element = parent.append_child(name.c_str());
    element.text().set(value.c_str());
    return element.internal_object();
}

// "p:a" gives "p" and "xmlns:p" gives "xmlns", but both "a" and plain "xmlns" give "". The result
// points into the argument and lives no longer than that text.
std::string_view prefixOf(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == name.npos ? std::string_view() : name.substr(0, colon);
}

// Each node below `top`, `top` too, without recursion.
template <class Visit>
void forEachElement(pugi::xml_node top, Visit visit) {
    // Only elements reach `visit`; texts are stepped over. The walk goes on from the visited node,
    // so `visit` must not remove it.
    for (pugi::xml_node node = top; node;) {
        if (node.type() == pugi::node_element)
            visit(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs until a node has a next sibling, but not beyond `top`, whose own siblings are
        // outside the walk. In <a><b/><c/></a> with `top` at a, b leads to c, and c climbs to a,
        // which ends it.
        while (node != top && !node.next_sibling())
            node = node.parent();
        node = node == top ? pugi::xml_node() : node.next_sibling();
    }
}

// One prefixed declaration on an ancestor is enough, whether the element uses that prefix or not.
// Declarations on the element itself do not count, as they are written with it.
bool hasPrefixesDeclaredAbove(pugi::xml_node element) {
    for (pugi::xml_node ancestor = element.parent(); ancestor; ancestor = ancestor.parent()) {
        for (const pugi::xml_attribute attribute : ancestor.attributes()) {
            if (prefixOf(attribute.name()) == "xmlns")
                return true;
        }
    }
    return false;
}

// A copy of an element gets the declarations of the prefixes that it uses and that only the original's ancestors
// declare, so that the copy reads alike in a reader that knows namespaces.
void carryNamespaces(pugi::xml_node source, pugi::xml_node copy) {
    std::set<std::string, std::less<>> prefixes;
    // Gathers prefixes without regard to where they are declared. One declared deeper in the copy
    // may so get a further declaration at the top, which the inner one overrides.
    forEachElement(copy, [&](pugi::xml_node element) {
        prefixes.emplace(prefixOf(element.name()));
        for (const pugi::xml_attribute attribute : element.attributes()) {
            if (prefixOf(attribute.name()) != "xmlns")
                prefixes.emplace(prefixOf(attribute.name()));
        }
    });
    for (const std::string& prefix : prefixes) {
        const std::string declaration = "xmlns:" + prefix;
        // The prefix xml is bound without a declaration, and one that the copy's top declares
        // itself must keep that meaning.
        if (prefix.empty() || prefix == "xml" || copy.attribute(declaration.c_str()))
            continue;
        for (pugi::xml_node ancestor = source.parent(); ancestor; ancestor = ancestor.parent()) {
            // The nearest ancestor decides, as it does for a reader: with xmlns:p="u" on the root
            // and xmlns:p="v" on the parent, the copy gets "v". A prefix found nowhere stays
            // undeclared.
            if (const pugi::xml_attribute declared = ancestor.attribute(declaration.c_str())) {
                copy.append_attribute(declaration.c_str()).set_value(declared.value());
                break;
            }
        }
    }
}

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// The names that a reader of namespaces binds while it walks down a tree: a stack of meanings for each prefix, "" for
// the default namespace.
class NamespaceScopes {
public:
    // This bottom entry is not recorded in declared_, so leave() does not take it away.
    NamespaceScopes() { meanings_["xml"].emplace_back(kXmlNamespace); }

    static bool isDeclaration(std::string_view name) { return name == "xmlns" || name.starts_with("xmlns:"); }

    // Takes the element's declarations, and leaves out those that no such reader takes, clearing `isWhole` then.
    // Gives the number taken, for leave().
    std::size_t enter(pugi::xml_node element, bool& isWhole) {
        // The prefixes taken from this element so far, by which a second declaration of the same
        // one is noticed and removed.
        std::set<std::string, std::less<>> prefixes;
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;) {
            const pugi::xml_attribute next = attribute.next_attribute();
            const std::string_view name = attribute.name();
            if (isDeclaration(name)) {
                // Plain "xmlns" is one character shorter than "xmlns:", and min keeps substr
                // within it: its prefix becomes "", while "xmlns:p" gives "p".
                const std::string prefix(name.substr(std::min(name.size(), std::string_view("xmlns:").size())));
                const std::string_view meaning = attribute.value();
                // The prefix xml may be bound to its own namespace only, and no other prefix to
                // that one; neither xmlns nor its namespace can be declared. An empty value is let
                // through for the default namespace, where it cancels an outer one.
                const bool isTaken =
                    prefix == "xml"
                        ? meaning == kXmlNamespace
                        : meaning != kXmlNamespace && meaning != kXmlnsNamespace && prefix != "xmlns" &&
                              (name == "xmlns" ? meaning.empty() || isNamespaceName(std::string(meaning))
                                               : isXMLName(prefix) && isNamespaceName(std::string(meaning)));
                // The prefix is recorded only when the declaration is acceptable, so a refused one
                // does not bar a later good one for the same prefix.
                if (isTaken && prefixes.insert(prefix).second) {
                    meanings_[prefix].emplace_back(meaning);
                    declared_.push_back(prefix);
                } else {
                    element.remove_attribute(attribute);
                    isWhole = false;
                }
            }
            attribute = next;
        }
        return prefixes.size();
    }

    // Pops the newest declarations first, so calls must mirror enter(): the innermost element
    // leaves before those around it, each with the number that its enter() gave. A prefix may stay
    // in the map with an empty list, which resolve() treats as unbound.
    void leave(std::size_t declared) {
        for (; declared > 0; --declared) {
            meanings_[declared_.back()].pop_back();
            declared_.pop_back();
        }
    }

    // The namespace and local part of a name; nothing when the name is no qualified name or its prefix is unbound.
    // A name without a prefix is in the default namespace when it is an element's, and in none when an attribute's.
    std::optional<std::pair<std::string, std::string>> resolve(std::string_view name, bool isElement) const {
        const std::size_t colon = name.find(':');
        const std::string prefix(colon == name.npos ? "" : name.substr(0, colon));
        const std::string local(colon == name.npos ? name : name.substr(colon + 1));
        // The colon is tested apart from the prefix, so ":b" has its empty prefix checked as a
        // name instead of passing as a name without one.
        if (!isXMLName(local) || (colon != name.npos && !isXMLName(prefix)))
            return std::nullopt;
        if (prefix.empty() && !isElement)
            return std::pair{std::string(), local};
        const auto found = meanings_.find(prefix);
        const bool isBound = found != meanings_.end() && !found->second.empty();
        // An unbound default namespace means no namespace, so a plain element name still resolves,
        // to {"", local}; an unbound prefix gives nothing.
        if (!isBound)
            return prefix.empty() ? std::optional(std::pair{std::string(), local}) : std::nullopt;
        return std::pair{found->second.back(), local};
    }

private:
    // The last entry of a list is the one in force. With "u" declared outside and "v" inside, a
    // prefix holds {u, v}, and "u" applies again once the inner element is left.
    std::map<std::string, std::vector<std::string>, std::less<>> meanings_;
    // The prefixes declared by the elements now open, in the order taken; its tail tells leave()
    // which lists to pop.
    std::vector<std::string> declared_;
};

// Collects the output, which the library may deliver in several pieces. Call carriableText() only
// when writing is done, as a reference could be split between two pieces.
struct TextWriter : pugi::xml_writer {
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }

    // The library writes a control character as a two-digit reference, which XML 1.0 forbids below a space but for
    // tab, line feed and carriage return, and any other byte as it stands.
    std::string carriableText() const {
        std::string carried;
        std::size_t copied = 0;
        for (std::size_t at = text.find("&#"); at != text.npos; at = text.find("&#", at + 2)) {
            // Five characters are the full length of such a reference, as in "&#11;". A value that
            // itself contains those characters is written as "&amp;#11;" and does not match.
            const std::string_view reference = std::string_view(text).substr(at, 5);
            const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
            if (reference.size() < 5 || !isDigit(reference[2]) || !isDigit(reference[3]) || reference[4] != ';')
                continue;
            // "&#11;" gives 11 and is replaced by a single U+FFFD; "&#10;" gives 10, a line feed,
            // and stays.
            const int code = (reference[2] - '0') * 10 + (reference[3] - '0');
            if (code >= ' ' || code == '\t' || code == '\n' || code == '\r')
                continue;
            // Takes over the stretch since the last replacement. When nothing is replaced, the
            // whole text is carried over at the end instead.
            carried.append(text, copied, at - copied).append("\uFFFD");
            copied = at + reference.size();
        }
        return xmlSafeText(carried.append(text, copied));
    }

    std::string text;
};

}  // namespace

XMLParser2::XMLParser2(Logger*) : document_(std::make_unique<pugi::xml_document>()) {}

// Stands where pugixml.hpp makes the document type complete, which a unique_ptr needs to delete
// it.
XMLParser2::~XMLParser2() = default;

// The text is read as UTF-8, whatever its declaration says, and up to the first null character.
// Loading discards the old tree first, so handles into it are dead even when the parse fails.
bool XMLParser2::initWithXMLString(const std::string& xml) {
    return document_->load_string(xml.c_str());
}

// A file that cannot be read counts as empty. An empty buffer has no document element, so the
// result is false, as for malformed text.
bool XMLParser2::initWithXMLPath(const std::string& path) {
    // Not load_file: it waits on a pipe, and takes a folder for a file of the largest size there is.
    return initWithXMLBytes(platform::readFile(path).value_or(""));
}

// Here the library works out the encoding from the bytes and converts the text to UTF-8. The old
// tree is discarded as in initWithXMLString.
bool XMLParser2::initWithXMLBytes(const std::string& bytes) {
    return document_->load_buffer(bytes.data(), bytes.size());
}

// An attribute match holds no node of its own, so "//a/@id" gives null here and false in
// nodeExistsXQuery; its value is read with stringValueForXQuery or text.
XMLNodeHandle XMLParser2::getNodeForXQuery(const std::string& xpath, XMLNodeHandle context) const {
    return firstMatch(*document_, xpath, context).node().internal_object();
}

bool XMLParser2::nodeExistsXQuery(const std::string& xpath, XMLNodeHandle context) const {
    return getNodeForXQuery(xpath, context) != nullptr;
}

// Without a match `out` keeps what it held, where text() gives "" instead. An element without text
// is a match and sets `out` to "".
bool XMLParser2::stringValueForXQuery(const std::string& xpath, std::string& out, XMLNodeHandle context) const {
    const pugi::xpath_node match = firstMatch(*document_, xpath, context);
    if (!match)
        return false;
    out = valueOf(match);
    return true;
}

std::string XMLParser2::text(const std::string& xpath, XMLNodeHandle context) const {
    return valueOf(firstMatch(*document_, xpath, context));
}

// Values go behind those already in `out`, while `count` gets the matches of this query alone.
bool XMLParser2::stringValueListForXQuery(const std::string& xpath, std::vector<std::string>& out, int* count,
                                          XMLNodeHandle context) const {
    if (!count)
        return false;
    const pugi::xpath_node_set matches = allMatches(*document_, xpath, context);
    for (const pugi::xpath_node& match : matches)
        out.emplace_back(valueOf(match));
    *count = static_cast<int>(matches.size());
    return true;
}

// Each match has its entry, so an attribute match stands in the list, and in the count, as null.
XMLParser2::NodeList XMLParser2::getNodeListForXQuery(const std::string& xpath, int* count,
                                                      XMLNodeHandle context) const {
    if (!count)
        return {};
    NodeList nodes;
    for (const pugi::xpath_node& match : allMatches(*document_, xpath, context))
        nodes.push_back(match.node().internal_object());
    *count = static_cast<int>(nodes.size());
    return nodes;
}

// An element's first text child is overwritten, or one is added, and its child elements stay.
// Without a match the null node's set does nothing and gives false.
bool XMLParser2::setValueForXQuery(const std::string& xpath, const std::string& value) {
    const pugi::xpath_node match = firstMatch(*document_, xpath, nullptr);
    return match.attribute() ? match.attribute().set_value(value.c_str()) : match.node().text().set(value.c_str());
}

// The default parse options drop the declaration, comments and doctype, so the first child of a
// loaded document is its root element.
bool XMLParser2::getRootNode(XMLNodeHandle& node) const {
    node = document_->first_child().internal_object();
    return node != nullptr;
}

// Texts are listed along with elements: <a>x<b/></a> gives two entries.
XMLParser2::NodeList XMLParser2::getChildrenNodeList(XMLNodeHandle node, int* count) const {
    if (!node || !count)
        return {};
    NodeList children;
    for (const pugi::xml_node child : nodeOf(node).children())
        children.push_back(child.internal_object());
    *count = static_cast<int>(children.size());
    return children;
}

XMLNodeHandle XMLParser2::getNodeAtIndexFromNodeList(const NodeList& list, int index) const {
    return index >= 0 && index < std::ssize(list) ? list[index] : nullptr;
}

bool XMLParser2::getNodeValueAtIndexFromNodeList(const NodeList& list, int index, std::string& out) const {
    XMLNodeHandle node = getNodeAtIndexFromNodeList(list, index);
    if (!node)
        return false;
    out = nodeOf(node).child_value();
    return true;
}

bool XMLParser2::getNodeTag(XMLNodeHandle node, std::string& out) const {
    if (!node)
        return false;
    out = nodeOf(node).name();
    return true;
}

// The first of a repeated name stays: <a><b>1</b><b>2</b></a> gives b = "1". A text directly below
// the node is entered under the name "".
XMLParser2::StringMap XMLParser2::getMapFromNode(XMLNodeHandle node) const {
    StringMap map;
    for (const pugi::xml_node child : nodeOf(node).children())
        map.emplace(child.name(), child.text().get());
    return map;
}

XMLParser2::StringMap XMLParser2::getMapOfNode(XMLNodeHandle node) const {
    if (!node)
        return {};
    return {{nodeOf(node).name(), nodeOf(node).child_value()}};
}

XMLParser2::StringMap XMLParser2::getAttrsMapOfNode(XMLNodeHandle node) const {
    StringMap map;
    for (const pugi::xml_attribute attribute : nodeOf(node).attributes())
        map.emplace(attribute.name(), attribute.value());
    return map;
}

bool XMLParser2::addChildToNode(const std::string& name, const std::string& value, XMLNodeHandle parent) {
    return appendElement(nodeOf(parent), name, value) != nullptr;
}

// On failure `newNode` is overwritten too, with null.
bool XMLParser2::addChildToNode(const std::string& name, const std::string& value, XMLNodeHandle parent,
                                XMLNodeHandle& newNode) {
    newNode = appendElement(nodeOf(parent), name, value);
    return newNode != nullptr;
}

// Adds a copy and leaves the source where it stands. `node` then names the copy, so changes
// through the old handle do not show in it; it becomes null when the parent cannot take such a
// node.
bool XMLParser2::addChildToNode(XMLNodeHandle& node, XMLNodeHandle parent) {
    if (!node || !parent)
        return false;
    const pugi::xml_node source = nodeOf(node);
    const pugi::xml_node copy = nodeOf(parent).append_copy(source);
    carryNamespaces(source, copy);
    node = copy.internal_object();
    return node != nullptr;
}

// Walks `top` and what is below it with the declarations of the current path in `scopes`.
// Declarations above `top` are not consulted, so a prefix has to be declared within it. The result
// is true only when nothing was removed. If the name of `top` itself does not resolve, `top` is
// deleted and its handle is dead.
bool XMLParser2::keepWhatNamespacesRead(XMLNodeHandle top) {
    const pugi::xml_node first = nodeOf(top);
    NamespaceScopes scopes;
    // For each element on the way down, the number of declarations that it made.
    std::vector<std::size_t> declaredOnThePath;
    bool isWhole = true;
    // From a node that is done to the next one in document order, up as far as need be.
    const auto after = [&](pugi::xml_node done) {
        // Each step up ends the subtree of one parent, whose count was pushed on the way down. The
        // node passed in has no entry there, so its own declarations must have been left before.
        while (done != first && !done.next_sibling()) {
            done = done.parent();
            scopes.leave(declaredOnThePath.back());
            declaredOnThePath.pop_back();
        }
        return done == first ? pugi::xml_node() : done.next_sibling();
    };
    for (pugi::xml_node node = first; node;) {
        if (node.type() != pugi::node_element) {
            node = after(node);
            continue;
        }
        // Comes before any name is resolved, as an element's declarations apply to its own name
        // and to its attributes in whatever order they stand: <p:a xmlns:p="u"> resolves to {"u",
        // "a"}.
        const std::size_t declared = scopes.enter(node, isWhole);
        if (!scopes.resolve(node.name(), true)) {
            scopes.leave(declared);
            isWhole = false;
            if (node == first) {
                deleteNode(top);
                return false;
            }
            const pugi::xml_node gone = node;
            // The successor is found first, because the way to it leads through the node that is
            // about to be freed.
            node = after(gone);
            deleteNode(gone.internal_object());
            continue;
        }
        // Attributes are compared by meaning, not as written: with p and q both bound to "u", p:id
        // and q:id are one name, and the second is removed.
        std::set<std::pair<std::string, std::string>> names;
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;) {
            const pugi::xml_attribute next = attribute.next_attribute();
            if (!NamespaceScopes::isDeclaration(attribute.name())) {
                const auto resolved = scopes.resolve(attribute.name(), false);
                if (!resolved || !names.insert(*resolved).second) {
                    node.remove_attribute(attribute);
                    isWhole = false;
                }
            }
            attribute = next;
        }
        // A count is pushed only when the walk goes down, to match the pops in `after`; an element
        // without children leaves its scope at once.
        if (node.first_child()) {
            declaredOnThePath.push_back(declared);
            node = node.first_child();
        } else {
            scopes.leave(declared);
            node = after(node);
        }
    }
    return isWhole;
}

// An element holds each name once, so a second value takes the place of the first.
bool XMLParser2::addAttributeToNode(XMLNodeHandle node, const std::string& name, const std::string& value) {
    if (!isXMLName(name))
        return false;
    pugi::xml_attribute attribute = nodeOf(node).attribute(name.c_str());
    // A node that can hold no attributes gives a null one, whose set_value returns false.
    return (attribute ? attribute : nodeOf(node).append_attribute(name.c_str())).set_value(value.c_str());
}

bool XMLParser2::addMapToNode(XMLNodeHandle parent, const StringMap& map) {
    bool added = parent != nullptr;
    // The call stands before `&& added`, so a refused entry makes the result false without keeping
    // later ones from being added. An empty map gives true for a parent that is not null.
    for (const auto& [name, value] : map)
        added = addChildToNode(name, value, parent) && added;
    return added;
}

// A node of this library has to live in a document, so new ones stand side by side in scratch_.
// addChildToNode copies such a node to its place, and the one here stays until it is deleted.
bool XMLParser2::createNodeWithNameAndValue(const std::string& name, const std::string& value, XMLNodeHandle& node) {
    if (!scratch_)
        scratch_ = std::make_unique<pugi::xml_document>();
    return addChildToNode(name, value, scratch_->internal_object(), node);
}

// A null handle and a document have no parent and are refused. Afterwards the handles to the node
// and to everything below it are dead.
bool XMLParser2::deleteNode(XMLNodeHandle node) {
    const pugi::xml_node top = nodeOf(node);
    if (!top.parent())
        return false;

    // Leaf by leaf, because the library frees a subtree by recursion.
    for (pugi::xml_node current = top; top.first_child();) {
        // Descends to a leaf, removes it and goes on from its parent rather than from the top. In
        // <a><b><c/></b></a>, c goes first, then b, and a itself after the loop.
        while (current.first_child())
            current = current.first_child();
        const pugi::xml_node leaf = current;
        current = leaf.parent();
        current.remove_child(leaf);
    }
    return top.parent().remove_child(top);
}

// Raw format adds no line breaks or indentation. Saving a document puts an XML declaration in
// front when the tree has none, which printing a single node does not.
bool XMLParser2::getXMLString(std::string& out) const {
    TextWriter writer;
    document_->save(writer, "", pugi::format_raw);
    out = writer.carriableText();
    return true;
}

// Written alone, an element takes along the declarations of the prefixes that only its ancestors declare.
bool XMLParser2::getXMLStringOfNode(XMLNodeHandle node, std::string& out) const {
    if (!node)
        return false;
    const pugi::xml_node source = nodeOf(node);
    // Owns the copy, so it has to live until the printing is done. The declarations are added to
    // that copy, and the parser's own tree stays unchanged.
    pugi::xml_document alone;
    pugi::xml_node written = source;
    if (source.type() == pugi::node_element && hasPrefixesDeclaredAbove(source)) {
        written = alone.append_copy(source);
        carryNamespaces(source, written);
    }
    TextWriter writer;
    written.print(writer, "", pugi::format_raw);
    out = writer.carriableText();
    return true;
}

// The first child may be a text. Without children the handle is null, so the result is false and
// `out` keeps its value.
bool XMLParser2::getNodeXMLString(XMLNodeHandle node, std::string& out) const {
    return getXMLStringOfNode(nodeOf(node).first_child().internal_object(), out);
}

bool XMLParser2::getNodeFirstChildString(XMLNodeHandle node, std::string& out) const {
    return getNodeXMLString(node, out);
}

// Indents by one tab for each level. The text is completed in memory first, as carriableText()
// needs all of it, and the result is that of writeWholeFile.
bool XMLParser2::writeXMLToFilePathInUTF8(const std::string& path, bool skipCheck) const {
    TextWriter writer;
    document_->save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
    return writeWholeFile(path, writer.carriableText(), skipCheck);
}

}  // namespace FenwoUtils
