// The query part of URLs. Nothing is percent-encoded here, and only "%20" is decoded.
#pragma once

#include <map>
#include <string>
#include <string_view>

// Splits "key=value" at its first "="; false when there is none.
bool parseSingleArgument(std::string_view argument, std::string& key, std::string& value);

namespace FenwoUtils {

class URLUtils {
public:
    URLUtils() = delete;

    // Adds the pairs after the first "?", or, in a URL without one, those after its leading `prefix` (such as
    // "hovi://"). A key that is already there keeps its value. False when the URL holds nothing to read.
    static bool parseURLArguments(std::string_view url, std::string_view prefix,
                                  std::map<std::string, std::string>& arguments);

    // Appends the pairs to the query, in front of the fragment. The caller encodes them.
    static std::string addQueryParamsToUrl(std::string_view url,
                                           const std::multimap<std::string, std::string>& parameters);
};

}  // namespace FenwoUtils
