/*
 * Pins the text that getHostNameWithPortFromURL() returns for whole, partial and malformed
 * addresses: a port survives, scheme, path and query go, and a scheme with nothing behind it gives
 * an empty string.
 */
#include <gtest/gtest.h>

#include "container/ApplicationContext.h"

namespace {

TEST(ApplicationContext, TheHostOfAnAddressKeepsItsPortAndLosesSchemeAndPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://proxy.example:8443/login?next=/a", "proxy.example:8443"},
        {"https://proxy.example", "proxy.example"},
        {"http://proxy.example/", "proxy.example"},
        {"proxy.example", "proxy.example"},
        {"", ""},
        {"host:8", ""},
        {"host:", ""},
        {"abc:", ""},
        {"abc://", ""},
        {"/path/to", "th"},
    };
    for (const auto& [url, host] : cases)
        EXPECT_EQ(ApplicationContext::getHostNameWithPortFromURL(url), host) << url;
}

}  // namespace
