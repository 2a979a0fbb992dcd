// What a strict, namespace-aware reader makes of a text that the module writes for a peer.
#pragma once

#include <optional>
#include <string>

namespace support {

// Nothing when the text is one well-formed document whose every prefix is bound; else the reader's first complaint.
std::optional<std::string> strictXmlComplaint(const std::string& xml);

}  // namespace support
