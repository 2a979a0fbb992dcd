#include "utils/xml/XMLParser1Storage.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <new>
#include <utility>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>

#include "utils/strings/StringUtils.h"
#include "utils/xml/XMLText.h"

namespace FenwoUtils {
namespace {

// The library returns null from what makes an object only when memory has run out.
template <class T>
T* made(T* object) {
    if (!object)
        throw std::bad_alloc();
    return object;
}

template <class T, class Free>
std::unique_ptr<T, Free> own(T* object, Free free) {
    return {made(object), free};
}

const xmlChar* toLibrary(const std::string& text) {
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

std::string fromLibrary(const xmlChar* text) {
    return text ? reinterpret_cast<const char*>(text) : "";
}

std::string describe(const xmlError& error) {
    return error.message ? StringUtils::Trim(error.message, "\n") : "error " + std::to_string(error.code);
}

// Linked by hand: xmlAddChild would merge neighbouring texts and free one of them under its handle.
void append(xmlNode* node, xmlNode* parent) {
    xmlUnlinkNode(node);
    xmlSetTreeDoc(node, parent->doc);
    node->parent = parent;
    node->prev = parent->last;
    (parent->last ? parent->last->next : parent->children) = node;
    parent->last = node;
}

// What the library says while a query runs. It tells the calling thread's handlers, and the standard error stream
// when there are none; a failed query goes to the log alone. The thread's own handlers come back at the end.
class QueryComplaints {
public:
    QueryComplaints()
        : structured_(xmlStructuredError),
          structuredContext_(xmlStructuredErrorContext),
          generic_(xmlGenericError),
          genericContext_(xmlGenericErrorContext) {
        xmlSetStructuredErrorFunc(this, onError);
        xmlSetGenericErrorFunc(this, onText);
    }
    QueryComplaints(const QueryComplaints&) = delete;
    QueryComplaints& operator=(const QueryComplaints&) = delete;
    ~QueryComplaints() {
        xmlSetStructuredErrorFunc(structuredContext_, structured_);
        xmlSetGenericErrorFunc(genericContext_, generic_);
    }

    // The first error's own words, else whatever else was said.
    std::string reason() const { return StringUtils::Trim(error_.empty() ? text_ : error_, "\n"); }

private:
    static void onError(void* self, xmlError* error) {
        std::string& first = static_cast<QueryComplaints*>(self)->error_;
        if (first.empty() && error->message)
            first = error->message;
    }

    static void onText(void* self, const char* format, ...) {
        char text[256];
        std::va_list arguments;
        va_start(arguments, format);
        const int length = std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        if (length > 0)
            static_cast<QueryComplaints*>(self)->text_ += text;
    }

    xmlStructuredErrorFunc structured_;
    void* structuredContext_;
    xmlGenericErrorFunc generic_;
    void* genericContext_;
    std::string error_;
    std::string text_;
};

// The library measures an entity once, however often it is referred to, and expands every reference where a value
// is read: a few kilobytes could read as gigabytes. So a reference to an entity of the document's own reads as
// nothing; the predefined ones and character references are text already.
//
// The library writes a namespace's name between quotes as it stands, so a name with "<" or "&" in it would make the
// document unreadable once written: such a document is refused. Without recursion, as the tree may be deep.
bool settle(xmlNode* top) {
    std::vector<xmlNode*> unvisited{top};
    while (!unvisited.empty()) {
        xmlNode* node = unvisited.back();
        unvisited.pop_back();
        for (xmlNode* child = node->children; child;) {
            xmlNode* next = child->next;
            if (child->type == XML_ENTITY_REF_NODE) {
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            } else if (child->type == XML_ELEMENT_NODE) {
                unvisited.push_back(child);
            }
            child = next;
        }
        if (node->type != XML_ELEMENT_NODE)
            continue;
        for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
            unvisited.push_back(reinterpret_cast<xmlNode*>(attribute));
        for (const xmlNs* declared = node->nsDef; declared; declared = declared->next) {
            if (fromLibrary(declared->href).find_first_of("<&") != std::string::npos)
                return false;
        }
    }
    return true;
}

}  // namespace

namespace libxml {

std::string nameOf(XMLNodeHandle handle) {
    const xmlNode* node = nodeOf(handle);
    if (node->type == XML_PI_NODE)
        return fromLibrary(node->name);
    if (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE)
        return "";
    return (node->ns && node->ns->prefix ? fromLibrary(node->ns->prefix) + ":" : "") + fromLibrary(node->name);
}

std::optional<std::string> valueOf(XMLNodeHandle node) {
    xmlChar* value = xmlNodeGetContent(nodeOf(node));
    if (!value)
        return std::nullopt;
    return fromLibrary(own(value, xmlFree).get());
}

Nodes childrenOf(XMLNodeHandle handle) {
    const xmlNode* node = nodeOf(handle);
    if (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_NODE)
        return {};
    Nodes children;
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_DTD_NODE)
            children.push_back(child);
    }
    return children;
}

// Written alone, an element takes along the declarations of the namespaces that only its ancestors made: its copy in
// a document of its own declares them at its top.
std::string compactText(XMLNodeHandle handle) {
    xmlNode* node = nodeOf(handle);
    const auto alone = own(xmlNewDoc(nullptr), xmlFreeDoc);
    if (node->type == XML_ELEMENT_NODE && node->parent && node->parent->type == XML_ELEMENT_NODE) {
        if (xmlNode* copy = xmlDocCopyNode(node, alone.get(), 1)) {
            xmlDocSetRootElement(alone.get(), copy);
            node = copy;
        }
    }
    const auto buffer = own(xmlBufferCreate(), xmlBufferFree);
    xmlNodeDump(buffer.get(), node->doc, node, 0, 0);
    return fromLibrary(xmlBufferContent(buffer.get()));
}

bool moveUnder(XMLNodeHandle nodeHandle, XMLNodeHandle parentHandle) {
    xmlNode* node = nodeOf(nodeHandle);
    xmlNode* parent = nodeOf(parentHandle);
    if (parent->type != XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE || node->type == XML_DOCUMENT_NODE)
        return false;
    for (const xmlNode* ancestor = parent; ancestor; ancestor = ancestor->parent) {
        if (ancestor == node)
            return false;
    }
    append(node, parent);
    // Its prefixes may have been declared by the ancestors that it has left.
    xmlReconciliateNs(node->doc, node);
    return true;
}

bool setAttribute(XMLNodeHandle node, const std::string& name, const std::string& value) {
    return isXMLName(name) && isXMLText(value) && xmlSetProp(nodeOf(node), toLibrary(name), toLibrary(value));
}

}  // namespace libxml

XMLParser1::Storage::Storage() {
    static std::once_flag libraryIsReady;
    std::call_once(libraryIsReady, xmlInitParser);
    shelf_.reset(made(xmlNewDoc(nullptr)));
}

std::optional<std::string> XMLParser1::Storage::parse(std::string_view xml, const char* encoding) {
    if (!std::in_range<int>(xml.size()))
        return "the document is too large";

    // Without a dictionary each node owns its texts, and so can outlive the document that it came from.
    constexpr int kOptions =
        XML_PARSE_NONET | XML_PARSE_NODICT | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const auto parser = own(xmlNewParserCtxt(), xmlFreeParserCtxt);
    document_.reset(xmlCtxtReadMemory(parser.get(), xml.data(), static_cast<int>(xml.size()), nullptr, encoding,
                                      encoding ? kOptions | XML_PARSE_IGNORE_ENC : kOptions));
    if (!document_)
        return describe(parser->lastError);
    if (!settle(libxml::nodeOf(document_.get()))) {
        document_.reset();
        return "a namespace name holds \"<\" or \"&\"";
    }
    return std::nullopt;
}

std::string XMLParser1::Storage::indentedText() const {
    xmlChar* text = nullptr;
    int length = 0;
    xmlDocDumpFormatMemoryEnc(document(), &text, &length, "UTF-8", 1);
    return fromLibrary(own(text, xmlFree).get());
}

XMLParser1::Storage::Matches XMLParser1::Storage::query(const std::string& xpath) {
    const auto context = own(xmlXPathNewContext(document()), xmlXPathFreeContext);
    context->node = libxml::nodeOf(document());
    // No handler of the context's own: the library hands that one a code without its message.
    const QueryComplaints complaints;
    xmlXPathObject* evaluated = xmlXPathEval(toLibrary(xpath), context.get());
    if (!evaluated) {
        const std::string reason = complaints.reason();
        return {.error = reason.empty() ? "the query could not be evaluated" : reason};
    }

    const auto result = own(evaluated, xmlXPathFreeObject);
    if (result->type != XPATH_NODESET)
        return {.nodes = {makeText(own(xmlXPathCastToString(evaluated), xmlFree).get())}};

    Matches matches;
    for (int i = 0; i < xmlXPathNodeSetGetLength(result->nodesetval); ++i) {
        xmlNode* node = result->nodesetval->nodeTab[i];
        // A namespace is no real node, and is freed with the result.
        const bool isNamespace = node->type == XML_NAMESPACE_DECL;
        matches.nodes.push_back(isNamespace ? makeText(reinterpret_cast<xmlNs*>(node)->href) : node);
    }
    return matches;
}

XMLNodeHandle XMLParser1::Storage::makeElement(const std::string& name, const std::string& value) {
    if (!isXMLName(name) || !isXMLText(value))
        return nullptr;
    xmlNode* element = made(xmlNewDocRawNode(shelf_.get(), nullptr, toLibrary(name), toLibrary(value)));
    detach(element);
    return element;
}

XMLNodeHandle XMLParser1::Storage::makeText(const xmlChar* text) {
    xmlNode* node = made(xmlNewDocText(shelf_.get(), text));
    detach(node);
    return node;
}

bool XMLParser1::Storage::detach(XMLNodeHandle handle) {
    xmlNode* node = libxml::nodeOf(handle);
    if (node->type == XML_DOCUMENT_NODE)
        return false;
    // Each gets a holder of its own, where it cannot merge with a text or displace an attribute.
    xmlNode* holder = made(xmlNewChild(libxml::nodeOf(shelf_.get()), nullptr, toLibrary("holder"), nullptr));
    xmlUnlinkNode(node);
    xmlAddChild(holder, node);
    xmlReconciliateNs(shelf_.get(), holder);
    return true;
}

bool XMLParser1::Storage::setValue(XMLNodeHandle handle, const std::string& value) {
    xmlNode* node = libxml::nodeOf(handle);
    if (node->type == XML_DOCUMENT_NODE || !isXMLText(value))
        return false;
    if (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE) {
        xmlNodeSetContent(node, toLibrary(value));
        return true;
    }
    // Not xmlNodeSetContent: here it would free the children, and read "&" as markup.
    while (node->children)
        detach(node->children);
    append(made(xmlNewDocText(node->doc, toLibrary(value))), node);
    return true;
}

}  // namespace FenwoUtils
