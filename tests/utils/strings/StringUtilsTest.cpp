#include <cerrno>
#include <limits>
#include <tuple>

#include <gmock/gmock.h>

#include "tests/support/LogRecorder.h"
#include "utils/strings/StringUtils.h"

namespace {

using Strings = std::vector<std::string>;
using testing::ElementsAre;

TEST(StringUtils, ReadsNumbersAsFarAsTheDigitsGo) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"", 0},      {"abc", 0},   {" 42abc", 42},
        {"-7", -7},   {"010", 10},  {"0x1F", 31},
        {"0X1f", 31}, {" 0x1F", 0}, {"99999999999999999999", std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(StringUtils::NativeStringToLong(text), number) << text;

    EXPECT_EQ(StringUtils::UTF8ToLong("0x1F"), 0);
    EXPECT_EQ(StringUtils::UTF8ToLong("5000000000"), 5'000'000'000);
    EXPECT_EQ(StringUtils::NativeStringToInt(" -12px"), -12);
}

TEST(StringUtils, WritesNumbersAndPointers) {
    std::string text;
    StringUtils::DoubleToNativeString(-1.5, text);
    EXPECT_EQ(text, "-1.500000");
    StringUtils::DoubleToNativeString(std::numeric_limits<double>::lowest(), text);
    EXPECT_THAT(text, testing::MatchesRegex("-1[0-9]{308}\\.000000"));

    StringUtils::PtrToNativeStr(nullptr, text);
    EXPECT_EQ(text, "0x0");
    StringUtils::PtrToNativeStr(StringUtils::NativeStrToPtr("31"), text);
    EXPECT_EQ(text, "0x1f");
    StringUtils::PtrToNativeStr(&text, text);
    EXPECT_EQ(StringUtils::NativeStrToPtr(text), &text);
}

TEST(StringUtils, HandlesUnicode) {
    std::string text = "old";
    EXPECT_FALSE(StringUtils::UTF8ToNFCNative("\xff", text));
    EXPECT_EQ(text, "old");
    EXPECT_TRUE(StringUtils::UTF8ToNFCNative("Cafe\u0301 \uFB01", text));
    EXPECT_EQ(text, "Caf\u00E9 \uFB01");
    EXPECT_TRUE(StringUtils::UTF8ToNative(nullptr, text));
    EXPECT_EQ(text, "");

    EXPECT_EQ(StringUtils::ToLower("@AZ[É"), "@az[É");
    EXPECT_EQ(StringUtils::ToUpper("`az{é"), "`AZ{é");
    EXPECT_FALSE(StringUtils::IsMultiByte(L"a\u00FF"));
    EXPECT_TRUE(StringUtils::IsMultiByte(L"a\u0100"));
}

TEST(StringUtils, FormatsAndCopiesWithinBounds) {
    EXPECT_EQ(StringUtils::StdStringFromStringWithFormat("%d%s", 7, std::string(5000, 'x').c_str()),
              "7" + std::string(4094, 'x'));

    const support::LogRecorder log;
    char buffer[4] = "";
    EXPECT_TRUE(StringUtils::StringCopy(buffer, sizeof buffer, "xyz", 3));
    EXPECT_STREQ(buffer, "xyz");
    EXPECT_FALSE(StringUtils::StringCopy(buffer, sizeof buffer, "abcd", 4));
    EXPECT_FALSE(StringUtils::StringCopy(buffer, 0, "x", 1));
    EXPECT_FALSE(StringUtils::StringCopy(buffer, sizeof buffer, nullptr, 1));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_THAT(log.texts(fenwo::kLogWarn),
                ElementsAre("Failed to Copy SrcStr to DestStr, error: destination buffer is small",
                            "destination or source length is zero", "srcPtr or dstPtr is NULL"));
}

TEST(StringUtils, DescribesTheThreadsLastError) {
    errno = ENOENT;
    const std::string description = StringUtils::GetLastErrorString(-1);
    EXPECT_EQ(description, "Error 2 No such file or directory");
}

TEST(StringUtils, SplitsAtOneDelimiterAndKeepsEmptyItems) {
    const std::tuple<const char*, const char*, Strings> cases[] = {
        {",a,,b,", ",", {"", "a", "", "b", ""}},
        {"a", ",", {"a"}},
        {"", ",", {}},
        {"a:::b", "::", {"a", ":b"}},
        {"ab", "", {"ab"}},
    };
    for (const auto& [text, delimiter, expected] : cases) {
        Strings items{"old"};
        EXPECT_EQ(StringUtils::SplitStrings(items, text, delimiter), std::ssize(expected)) << text;
        EXPECT_EQ(items, expected);
        EXPECT_EQ(StringUtils::CombineStrings(items, delimiter), text);
    }
}

TEST(StringUtils, SplitsAtSeveralDelimitersInTheirOrder) {
    const std::tuple<const char*, Strings, Strings> cases[] = {
        {"a;b,c", {",", ";"}, {"old", "a;b", "c"}},
        {"a;b,c", {";", ","}, {"old", "a", "b", "c"}},
        {"a,b;", {";", ","}, {"old", "a", "b"}},
        {"", {","}, {"old", ""}},
        {"ab", {""}, {"old", "ab"}},
    };
    for (const auto& [text, delimiters, expected] : cases) {
        Strings items{"old"};
        EXPECT_EQ(StringUtils::SplitStrings(items, text, delimiters), std::ssize(expected) - 1) << text;
        EXPECT_EQ(items, expected);
    }
}

TEST(StringUtils, ReplacesTrimsAndQuotes) {
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"aaa", "a", "aa", "aaaaaa"}, {"abab", "ab", "", ""}, {"aaa", "aa", "b", "ba"}, {"ab", "", "x", "ab"}};
    for (const auto& [before, pattern, replacement, after] : cases) {
        std::string text = before;
        StringUtils::Replace(text, pattern, replacement);
        EXPECT_EQ(text, after);
    }

    EXPECT_EQ(StringUtils::Trim("\t x y ", " \t"), "x y");
    EXPECT_EQ(StringUtils::Trim("   ", " "), "");
    EXPECT_EQ(StringUtils::Trim(" a", ""), " a");

    std::string list;
    StringUtils::AppendQuotedString(list, "O'Brien");
    EXPECT_EQ(StringUtils::AppendQuotedString(list, "b"), "'O''Brien','b'");
}

TEST(StringUtils, ComparesVersionsByNumber) {
    const std::tuple<const char*, const char*, int> cases[] = {
        {"1.10", "1.9", 1}, {"1.2", "1.2.0", -1}, {"2", "1.9.9", 1}, {"0x10", "16", 0}, {"", "0", -1}};
    for (const auto& [a, b, order] : cases) {
        EXPECT_EQ(StringUtils::CompareNumericalVersionStrings(a, b), order) << a;
        EXPECT_EQ(StringUtils::CompareNumericalVersionStrings(b, a), -order) << a;
    }
}

TEST(StringUtils, ReadsAPackageVersionOverWhatItHeld) {
    StringUtils::PackageVersion version{};
    StringUtils::GetPackageVersionFromPackageVersionString("1.2.3.4.20260101120000.6", version);
    const StringUtils::PackageVersion first = version;
    StringUtils::GetPackageVersionFromPackageVersionString("7.1", version);

    std::string text;
    StringUtils::GetPackageVersionStringFromPackageVersion(version, text);
    EXPECT_EQ(text, "7.1.3.4.20260101120000");
    EXPECT_EQ(StringUtils::ComparePackageVersion(first, version), -1);
}

TEST(StringUtils, MatchesPatternsAndSurvivesBadOnes) {
    EXPECT_TRUE(StringUtils::MatchRegularExpression("hovi", "My Hovi App", false));
    EXPECT_FALSE(StringUtils::MatchRegularExpression("hovi", "My Hovi App", true));
    EXPECT_EQ(StringUtils::ReplaceRegularExpression("(a)(b)", "xabyAB", "$2$1", false), "xbayBA");

    EXPECT_FALSE(StringUtils::MatchRegularExpression("(", "(", true));
    EXPECT_EQ(StringUtils::ReplaceRegularExpression("(", "x", "y", true), "");
    EXPECT_FALSE(StringUtils::MatchRegularExpression("(x+x+)+y", std::string(200, 'x'), true));
}

}  // namespace
