/*
 * Checks that query parameters are added in front of a fragment, and how arguments are read back
 * out of a URL.
 */
#include <gmock/gmock.h>

#include "utils/strings/URLUtils.h"

namespace {

using FenwoUtils::URLUtils;
using Arguments = std::map<std::string, std::string>;

TEST(URLUtils, AddsToTheOneQueryInFrontOfTheFragment) {
    const std::pair<const char*, const char*> cases[] = {
        {"x", "x?a=1&b=2"},
        {"x?", "x?a=1&b=2"},
        {"x?flag", "x?flag&a=1&b=2"},
        {"x?q=why?", "x?q=why?&a=1&b=2"},
        {"x#top?c=3", "x?a=1&b=2#top?c=3"},
    };
    for (const auto& [url, expected] : cases) {
        // The call lists b first, yet a leads in each result.
        EXPECT_EQ(URLUtils::addQueryParamsToUrl(url, {{"b", "2"}, {"a", "1"}}), expected);
        EXPECT_EQ(URLUtils::addQueryParamsToUrl(url, {}), url);
    }
}

TEST(URLUtils, ReadsArgumentsAndKeepsTheFirstValue) {
    // The first of two equal names wins, b without an equals sign is dropped, and a value may hold
    // further equals signs.
    const std::pair<const char*, Arguments> cases[] = {
        {"hovi://open?a=1&a=2&b&&c=x=y", {{"a", "1"}, {"c", "x=y"}}},
        {"hovi://open?name=Jo%20Ek%21/", {{"name", "Jo Ek%21"}}},
        {"hovi://a=1/&b=2/&c=", {{"a", "1"}, {"b", "2/"}, {"c", ""}}},
        {"x?u=hovi://y", {{"u", "hovi://y"}}},
        {"hovi://open?/", {}},
        {"hovi://", {}},
        {"", {}},
    };
    for (const auto& [url, expected] : cases) {
        Arguments arguments;
        // The result is true just when something was found.
        EXPECT_EQ(URLUtils::parseURLArguments(url, "hovi://", arguments), !expected.empty()) << url;
        EXPECT_EQ(arguments, expected);
    }
}

}  // namespace
