#include <gtest/gtest.h>

#include "platform/system/Base64.h"

namespace platform {
namespace {

// A text, and what each reading makes of it; nothing when it is refused.
struct Reading {
    std::string text;
    std::string lenient;
    std::optional<std::string> inGroups;
};

TEST(Base64, ReadsLenientlyOrInWholeGroups) {
    const Reading cases[] = {
        {"YWJj", "abc", "abc"},      {" YW\nJj\t", "abc", "abc"},      {"YQ==YQ==", "a", "aa"},
        {"YQ", "a", std::nullopt},   {"YWJjZA", "abcd", std::nullopt}, {"Y_Q=", "a", "`\x04"},
        {"YQ=Q", "a", std::nullopt}, {"=YWJj", "", std::nullopt},      {"", "", ""},
    };
    for (const auto& [text, lenient, inGroups] : cases) {
        EXPECT_EQ(decodeBase64(text, Base64Reading::kLenient), lenient) << text;
        EXPECT_EQ(decodeBase64(text, Base64Reading::kGroups), inGroups) << text;
    }
}

}  // namespace
}  // namespace platform
