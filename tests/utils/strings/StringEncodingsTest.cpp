#include <optional>

#include <gmock/gmock.h>

#include "tests/support/LogRecorder.h"
#include "utils/strings/StringUtils.h"

namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::Pair;

// An input and what it becomes; nothing when it is refused.
using Conversion = std::pair<std::string, std::optional<std::string>>;

TEST(Base64, EncodesBehindWhatTheOutputHolds) {
    const std::pair<std::string, const char*> cases[] = {
        {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"\xfb\xff\xfe\0"s, "+//+AA=="}};
    for (const auto& [bytes, encoded] : cases) {
        std::string text = "x";
        EXPECT_TRUE(StringUtils::EncodeDataInBase64(bytes.data(), std::ssize(bytes), text));
        EXPECT_EQ(text, "x"s + encoded);
        EXPECT_TRUE(StringUtils::DecodeBase64Data(encoded, 1, text));
        EXPECT_EQ(text, bytes);
    }
}

TEST(Base64, DecodesLenientlyButRefusesBrokenGroups) {
    const Conversion cases[] = {
        {"YW J\n-j\xff", "abc"}, {"YQ==YQ==", "aa"},     {"Y_==", "`"},          {" ", ""},
        {"YQ", std::nullopt},    {"Y===", std::nullopt}, {"=QQQ", std::nullopt}, {"YQ=Q", std::nullopt},
    };
    for (const auto& [text, bytes] : cases) {
        const support::LogRecorder log;
        std::string out = "old";
        EXPECT_EQ(StringUtils::DecodeBase64Data(text.c_str(), text.size(), out), bytes.has_value()) << text;
        EXPECT_EQ(out, bytes.value_or("old"));
        EXPECT_EQ(log.count(fenwo::kLogWarn, "StringUtils", "Failed to decode from base 64."), bytes ? 0 : 1);
    }
}

TEST(Base64, MakesABufferOnlyForBytes) {
    std::unique_ptr<unsigned char[]> buffer;
    std::size_t length = 9;
    EXPECT_FALSE(StringUtils::DecodeBase64Data("YWI=", 0, &buffer, length));
    EXPECT_TRUE(StringUtils::DecodeBase64Data("", 1, &buffer, length));
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(buffer);

    EXPECT_TRUE(StringUtils::DecodeBase64Data("YWI=", 4, nullptr, length));
    ASSERT_TRUE(StringUtils::DecodeBase64Data("YWI=", 4, &buffer, length));
    EXPECT_EQ(std::string(buffer.get(), buffer.get() + length), "ab");
}

TEST(Guids, AreRandomAndHaveAShortForm) {
    std::string guid;
    EXPECT_TRUE(StringUtils::GUIDString(guid));
    EXPECT_THAT(guid, testing::MatchesRegex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"));
    EXPECT_NE(guid, StringUtils::GUIDString());

    guid = "{FBFF19FF-8B86-D011-B42D-00C04FC964FF}";
    EXPECT_TRUE(StringUtils::GUIDToBase64(guid));
    EXPECT_EQ(guid, "-_8Z_4uG0BG0LQDAT8lk_w");

    guid = "{-}";
    EXPECT_FALSE(StringUtils::GUIDToBase64(guid));
    EXPECT_EQ(guid, "{-}");
}

TEST(PercentEscapes, CoverAllButTheUnreservedCharacters) {
    const Conversion cases[] = {
        {"a b/c?d=€", "a%20b%2Fc%3Fd%3D%E2%82%AC"},
        {"%&+#\"\0"s, "%25%26%2B%23%22%00"},
        {"AZaz09-_.!~*'()", "AZaz09-_.!~*'()"},
        {"a \xc3", std::nullopt},
    };
    for (const auto& [plain, encoded] : cases) {
        std::string text = plain;
        EXPECT_EQ(StringUtils::GetURLEncodedString(text), encoded.has_value()) << plain;
        EXPECT_EQ(text, encoded.value_or(plain));
    }
}

TEST(PercentEscapes, AreDecodedOnceOrNotAtAll) {
    const Conversion cases[] = {
        {"", ""},
        {"a+b%2fc%E2%82%AC%2541", "a+b/c€%41"},
        {"%20%2", std::nullopt},
        {"%2g", std::nullopt},
        {"%-1", std::nullopt},
        {"%C0%AF", std::nullopt},
        {"\xc3%A9", std::nullopt},
    };
    for (const auto& [encoded, plain] : cases) {
        std::string text = encoded;
        EXPECT_EQ(StringUtils::GetURLDecodedString(text), plain.has_value()) << encoded;
        EXPECT_EQ(text, plain.value_or(encoded));
    }
}

TEST(QueryParameters, AreTakenAsTheyStandAndTheLastWins) {
    std::map<std::string, std::string> params{{"old", "0"}};
    EXPECT_FALSE(StringUtils::GetURLQueryParamsList("", params));
    EXPECT_TRUE(StringUtils::GetURLQueryParamsList("x=1", params));
    EXPECT_TRUE(StringUtils::GetURLQueryParamsList("x?a=1&b&a=2&c=x=y&d=&e=%20#f", params));
    EXPECT_THAT(params,
                ElementsAre(Pair("a", "2"), Pair("c", "x"), Pair("d", ""), Pair("e", "%20#f"), Pair("old", "0")));
}

TEST(Gunzip, GivesTheWholeFirstMemberOrNothing) {
    const std::string plain(40'000, 'a');
    const std::string packed =
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xed\xc1\x31\x01\x00\x00\x00\xc2\xa0\xac\xeb\x5f\xc2\xcb\x16\x40\x01"s +
        std::string(38, '\0') + "\x37\xf7\xb8\xdd\xf3\x40\x9c\x00\x00"s;
    std::string badChecksum = packed;
    badChecksum[packed.size() - 8] ^= 1;

    const Conversion cases[] = {
        {packed, plain},
        {packed + packed, plain},
        {"", ""},
        {packed.substr(0, packed.size() - 1), std::nullopt},
        {badChecksum, std::nullopt},
        {"not gzip", std::nullopt},
    };
    for (const auto& [compressed, bytes] : cases) {
        std::string out = "old";
        EXPECT_EQ(StringUtils::GunzipString(compressed, out), bytes.has_value()) << compressed.size();
        EXPECT_EQ(out, bytes.value_or(""));
    }
}

}  // namespace
