#pragma once

#include <string>
#include <string_view>

namespace fenwo {

// A URL, or a request that holds URLs, made fit for a log: the value of every parameter or element that carries a
// credential ("code", "access_token" and their kin) becomes "****", also inside a percent-encoded URL within the URL.
std::string maskTokens(std::string_view text);

}  // namespace fenwo
