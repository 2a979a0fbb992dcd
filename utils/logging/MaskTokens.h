#pragma once

#include <string>
#include <string_view>

namespace fenwo {

// A URL, a request or a reply made fit for a log: every value whose name tells of a credential ("code",
// "access_token", "Authorization" and their kin) becomes "****". That is a parameter's value, also in a URL that is
// percent-encoded within another, an attribute's, an element's content, a JSON member's, and a header's, after the
// scheme of an "Authorization" header. The rest stays as it was.
std::string maskTokens(std::string_view text);

}  // namespace fenwo
