/*
 * Parses the text in memory with libxml2, network access off and the library's own printing
 * silenced, and turns the outcome into an optional complaint.
 */
#include "tests/support/StrictXml.h"

#include <memory>

#include <libxml/parser.h>

namespace support {

std::optional<std::string> strictXmlComplaint(const std::string& xml) {
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(), xmlFreeParserCtxt);
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlCtxtReadMemory(parser.get(), xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    // An unbound prefix clears only nsWellFormed and still yields a document, so all three are
    // asked.
    if (document && parser->wellFormed && parser->nsWellFormed)
        return std::nullopt;
    // Copied into the result before the parser, which owns the message, is freed.
    return parser->lastError.message ? parser->lastError.message : "not well-formed";
}

}  // namespace support
