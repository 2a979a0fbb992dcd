#include <algorithm>

#include <gmock/gmock.h>

#include "tests/support/LogRecorder.h"
#include "utils/logging/Log.h"
#include "utils/logging/LogText.h"
#include "utils/logging/MaskTokens.h"

namespace {

using support::LogLine;
using testing::ElementsAre;

constexpr FenwoUtils::FrameworkLog kLog{"FileUtils"};

struct ListLogger : FenwoUtils::Logger {
    void logMessage(int level, const char* module, const char* component, const char* format, ...) override {
        lines.push_back({level, module, component, format});
    }
    std::vector<LogLine> lines;
};

TEST(Log, FrameworkLineGoesToTheFirstSinkThereIs) {
    const support::LogRecorder callback;
    ListLogger given, installed;
    FenwoUtils::SetLogger(callback.callback(), &installed);

    kLog.to(&given).warn("given");
    kLog.to(nullptr).info("%s %d %lld%%", std::string("100%s"), true, 1LL << 40);
    FenwoUtils::SetLogger(nullptr, &installed);
    kLog.error("installed");
    FenwoUtils::SetLogger(nullptr, nullptr);
    kLog.error("nowhere");

    EXPECT_THAT(given.lines, ElementsAre(LogLine{40, "", "FileUtils", "given"}));
    EXPECT_THAT(callback.lines(), ElementsAre(LogLine{30, "FenwoUtils", "FileUtils", "100%s 1 1099511627776%"}));
    EXPECT_THAT(installed.lines, ElementsAre(LogLine{50, "", "FileUtils", "installed"}));
}

// The buffer afterwards, with "#" where nothing was written, and the result.
std::string formattedInto(std::size_t size, const char* format, ...) {
    std::string buffer(6, '#');
    std::va_list arguments;
    va_start(arguments, format);
    const int length = fenwo::getLogMessage(buffer.data(), size, format, &arguments);
    va_end(arguments);
    std::ranges::replace(buffer, '\0', '.');
    return buffer + std::to_string(length);
}

TEST(Log, AMessageLeavesTheLastByteOfItsBufferAlone) {
    EXPECT_EQ(formattedInto(6, "%d", 12), "12.###2");
    EXPECT_EQ(formattedInto(6, "%s", "abcdefg"), "abcd.#7");
    EXPECT_EQ(formattedInto(0, "%s", "abc"), "######3");
}

TEST(Log, TokensAreMaskedAndEverythingElseStays) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://a/?state=1&code=abc=d&x=2", "https://a/?state=1&code=****&x=2"},
        {"https://a/#Access_Token=e.y.J", "https://a/#Access_Token=****"},
        {"<u>https://a/?id_token=1&amp;b=2</u><v>c</v>", "<u>https://a/?id_token=****&amp;b=2</u><v>c</v>"},
        {"https://a/?to=b%3Fcode%3Dabc&x=2", "https://a/?to=b%3Fcode%3D****&x=2"},
        {"https://a/?to=b%253Fcode%253dabc", "https://a/?to=b%253Fcode%253d****"},
        {"<r><AccessToken><![CDATA[a b]]></AccessToken><id>1</id>", "<r><AccessToken>****</AccessToken><id>1</id>"},
        {"<code>cut off", "<code>****"},
        {"<Password type=\"x\">a b</Password><code/>c<code\n>d</code>",
         "<Password type=\"x\">****</Password><code/>c<code\n>****</code>"},
        {"<p:Assertion a='>' token=\"1\">x<b/></p:Assertion>", "<p:Assertion a='>' token=\"****\">****</p:Assertion>"},
        {"<user code='2'/><id>3</id>", "<user code='****'/><id>3</id>"},
        {R"({"access_token": "a\"b", "expires": 5, "code" :7, "token":{"id_token":"c"}})",
         R"({"access_token": "****", "expires": 5, "code" :****, "token":{"id_token":"****"}})"},
        {R"(<d>{\"refresh_token\":\"a b\"}</d>)", R"(<d>{\"refresh_token\":\"****\"}</d>)"},
        {"Authorization: Bearer a.b-c\r\nproxy-authorization:Basic YTpi==\nrefresh_token: d e",
         "Authorization: Bearer ****\r\nproxy-authorization:Basic ****\nrefresh_token: **** e"},
        {"Authorization: abc", "Authorization: ****"},
        {"https://a/?code=\"x y\"&state=1", "https://a/?code=\"****\"&state=1"},
        {"<a href='https://a/?code=abc'>t</a>", "<a href='https://a/?code=****'>t</a>"},
        // Every quote of a JSON string is weighed by the backslashes before it, also in a string within a string.
        {R"({"access_token": "a\\", "user": "bob"})", R"({"access_token": "****", "user": "bob"})"},
        {R"(<d>{\"refresh_token\":\"a\\\"b\", \"user\":\"bob\"}</d>)",
         R"(<d>{\"refresh_token\":\"****\", \"user\":\"bob\"}</d>)"},
        // A host before its port is no header.
        {"https://token.a.example:8443/p?state=1&code=x", "https://token.a.example:8443/p?state=1&code=****"},
        {"https://token:8443/p?state=1", "https://token:8443/p?state=1"},
        {"https://a/ says: no code", "https://a/ says: no code"},
        {"https://a/token?a=code&100%", "https://a/token?a=code&100%"},
        {"", ""},
    };
    for (const auto& [text, masked] : cases)
        EXPECT_EQ(fenwo::maskTokens(text), masked);
}

// Tags that begin within a tag are read once: a long text of them is masked in one pass, not one pass for each.
TEST(Log, TokensAreMaskedInOnePass) {
    for (const std::string piece : {"<code/", "<code a='>' ", "<p:token "}) {
        std::string text;
        while (text.size() < 4'000'000)
            text += piece;
        EXPECT_EQ(fenwo::maskTokens(text + "/>"), text + "/>") << piece;
    }
}

}  // namespace
