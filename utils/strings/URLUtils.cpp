/*
 * Reads the pairs of a query into a map, and writes pairs back into a query. Both ways cut the URL
 * with string views first and copy it only once the part they need is known.
 */
#include "utils/strings/URLUtils.h"

#include <vector>

#include "utils/strings/StringUtils.h"

bool parseSingleArgument(std::string_view argument, std::string& key, std::string& value) {
    const std::size_t equals = argument.find('=');
    if (equals == argument.npos)
        return false;
    key = argument.substr(0, equals);
    value = argument.substr(equals + 1);
    return true;
}

namespace FenwoUtils {

bool URLUtils::parseURLArguments(std::string_view url, std::string_view prefix,
                                 std::map<std::string, std::string>& arguments) {
    if (url.starts_with(prefix))
        url.remove_prefix(prefix.size());
    if (url.ends_with('/'))
        url.remove_suffix(1);
    if (const std::size_t question = url.find('?'); question != url.npos)
        url.remove_prefix(question + 1);

    std::string query(url);
    StringUtils::Replace(query, "%20", " ");
    std::vector<std::string> items;
    if (StringUtils::SplitStrings(items, query, "&") == 0)
        return false;
    if (items.front().ends_with('/'))
        items.front().pop_back();

    for (const std::string& item : items) {
        // An item without "=" is skipped and does not change the result.
        if (std::string key, value; parseSingleArgument(item, key, value))
            arguments.emplace(key, value);
    }
    return true;
}

std::string URLUtils::addQueryParamsToUrl(std::string_view url,
                                          const std::multimap<std::string, std::string>& parameters) {
    // Without a "#", find() gives npos, so the whole URL is copied and the fragment is empty.
    std::string result(url.substr(0, url.find('#')));
    const std::string_view fragment = url.substr(result.size());
    for (const auto& [key, value] : parameters) {
        // Looked up for each pair, since the first one may have added the "?". Adding a=2 turns
        // "p?x=1#top" into "p?x=1&a=2#top".
        const std::size_t question = result.find('?');
        if (question == result.npos)
            result += '?';
        else if (question + 1 < result.size())
            result += '&';
        result.append(key).append("=").append(value);
    }
    return result.append(fragment);
}

}  // namespace FenwoUtils
