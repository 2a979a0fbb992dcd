#pragma once

#include <span>
#include <string>
#include <string_view>

namespace fenwo {

// A URL, a request, a reply or a command line made fit for a log: every value whose name tells of a credential
// becomes "****", and so do a URL's user and password (also in an address percent-encoded within another), the
// credential after "Bearer" and a signed web token that stands alone. The rest stays as it was, an empty value too.
// The text is read once, so the time grows with its length alone.
//
// A name tells of a credential when, lower-cased and without its "-", "_" and ".", it ends with "token", "secret",
// "password", "passwd", "pwd", "assertion", "authorization", "apikey", "sessionid", "sessid" or "cookie"; when one of
// its parts is "password", "passwd", "pwd" or "secret" ("secretKey"); or when it is a code that signs in: "code",
// "authCode", "authorization_code", "device_code", "user_code". So "errorCode", "countrycode" and "isEncoded" stay.
// `alsoHidden` adds names that count when they are the whole name ("user" hides "user=" and "USER", not "users").
//
// A value is found where its form puts it, and ends where its form ends:
// - a parameter "name=value", also with its "=" percent-encoded once or more, in an address within another; the value
//   ends at "&", ";", a quote, a blank, "#", "<", or, when its "=" was encoded, at the encoded "&"; blanks may stand
//   around the "=" of a quoted value or of a credential's;
// - an attribute, and the content of an element of the name, with any prefix, attributes and blanks in its tags; and
//   the content and "value" attribute of an element that a "key" or "name" attribute names: <entry key="code">; the
//   element after a property list's <key>code</key>; a close tag within CDATA is content;
// - a JSON member of any value (strings, numbers, arrays and objects), also in JSON that stands in a string ("\"") or
//   in XML ("&quot;");
// - a header "Name: value" at the start of a line, or anywhere for a name that is no code and no user name; an
//   "Authorization" header keeps the word of its scheme, a cookie header is hidden to the end of its line, and a
//   header whose value is the next header's name ("device token: code: 3") holds nothing.
std::string maskTokens(std::string_view text, std::span<const std::string> alsoHidden = {});

}  // namespace fenwo
