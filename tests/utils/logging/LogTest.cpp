#include <algorithm>

#include <gmock/gmock.h>

#include "tests/support/LogRecorder.h"
#include "utils/logging/Log.h"
#include "utils/logging/LogText.h"
#include "utils/logging/MaskTokens.h"

namespace {

using support::LogLine;
using testing::ElementsAre;
using testing::ElementsAreArray;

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

// Every sink gets a line masked, as "%s" and the line, when its format or a text among its arguments holds a word that
// masking looks for; any other line, and one of numbers alone, as its caller wrote it.
TEST(Log, EverySinkGetsItsLineMasked) {
    const support::LogRecorder callback;
    ListLogger given, installed;
    // A word that masking looks for may also stand across a text and what touches it, the next text among them.
    const auto logEach = [](const auto& log) {
        log.info("proxy %s:%s@%s, code: %d%%", std::string("http://alice"), "S3cret", "proxy.example:3128", 7);
        log.warn("Exit code: %d, %s", 3, "errorCode=E50011");
        log.info("proxy %s%s@%s", "https:", "//alice:S3cret", "proxy.example:3128");
        log.info("%s=%s", "proxy-pass", "S3cret");
    };
    const std::string masked[] = {"proxy http://****@proxy.example:3128, code: 7%", "Exit code: 3, errorCode=E50011",
                                  "proxy https://****@proxy.example:3128", "proxy-pass=****"};

    logEach(ModuleLog("Module"));
    logEach(kLog);
    logEach(kLog.to(&given));
    FenwoUtils::SetLogger(nullptr, &installed);
    logEach(kLog);
    FenwoUtils::SetLogger(nullptr, nullptr);
    kLog.to(&given).info("code: %d%%", 100);
    kLog.to(&given).info("%s done", "copy");

    const auto linesOf = [&](const char* module, const char* component) {
        std::vector<LogLine> lines;
        for (const std::string& text : masked)
            lines.push_back({text.starts_with("Exit") ? 40 : 30, module, component, text});
        return lines;
    };
    std::vector<LogLine> expected = linesOf("HoviContainer", "Module");
    std::ranges::copy(linesOf("FenwoUtils", "FileUtils"), std::back_inserter(expected));
    EXPECT_THAT(callback.lines(), ElementsAreArray(expected));
    // A caller's logger gets "%s" and the line, and formats it itself.
    std::vector<LogLine> asText = linesOf("", "FileUtils");
    for (LogLine& line : asText)
        line.text = "%s";
    EXPECT_THAT(installed.lines, ElementsAreArray(asText));
    asText.push_back({30, "", "FileUtils", "code: %d%%"});
    asText.push_back({30, "", "FileUtils", "%s done"});
    EXPECT_THAT(given.lines, ElementsAreArray(asText));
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
         R"({"access_token": "****", "expires": 5, "code" :****, "token":****})"},
        // A secret member's array or object goes whole, however deep, and ends at its own bracket.
        {R"({"id_token":["a","b]"],"secret":{"a":{"b":"}"}},"next":1})", R"({"id_token":****,"secret":****,"next":1})"},
        {R"(<d>{\"token\":[\"a\\\"]\"],\"n\":1}</d>)", R"(<d>{\"token\":****,\"n\":1}</d>)"},
        {"<d>{&quot;access_token&quot;:&quot;a b&quot;,&quot;n&quot;:1,&quot;pwd&quot;:[1]}</d>",
         "<d>{&quot;access_token&quot;:&quot;****&quot;,&quot;n&quot;:1,&quot;pwd&quot;:****}</d>"},
        {"<d>{&#34;password&#34;:&#34;a b&#34;,&#34;n&#34;:1}</d><e>{&#x22;token&#x22;:[1],&#X22;n&#X22;:2}</e>",
         "<d>{&#34;password&#34;:&#34;****&#34;,&#34;n&#34;:1}</d><e>{&#x22;token&#x22;:****,&#X22;n&#X22;:2}</e>"},
        // JSON percent-encoded in an address, once or twice.
        {"https://a/?state=%7B%22password%22%3A%22p%20q%22%2C%22n%22%3A1%7D&d=%257B%2522token%2522%253A7%252C%2522n"
         "%2522%253A2%257D&x=1",
         "https://a/?state=%7B%22password%22%3A%22****%22%2C%22n%22%3A1%7D&d=%257B%2522token%2522%253A****%252C%2522n"
         "%2522%253A2%257D&x=1"},
        // Names match whole or by their ending or a part of theirs, not by a word that they merely contain.
        {"Exit code: 3; errorCode=E50011&countrycode=US&isEncoded=true&token_type=Bearer&secretary=1",
         "Exit code: 3; errorCode=E50011&countrycode=US&isEncoded=true&token_type=Bearer&secretary=1"},
        {"passwd=a&pwd=b&apikey=c&sessionid=d&JSESSIONID=e&secretKey=f&auth_code=g&Password_Hint=h",
         "passwd=****&pwd=****&apikey=****&sessionid=****&JSESSIONID=****&secretKey=****&auth_code=****&"
         "Password_Hint=****"},
        {"SAMLResponse=PHNhbWw&RelayState=1&passphrase=a&private_key=b&privateKeyId=c",
         "SAMLResponse=****&RelayState=1&passphrase=****&private_key=****&privateKeyId=c"},
        {"pass=a&db_pass=b&proxyPass=c&proxypass=d <proxy-pass>e</proxy-pass> bypass=f&passed=g&passes=h",
         "pass=****&db_pass=****&proxyPass=****&proxypass=**** <proxy-pass>****</proxy-pass> "
         "bypass=f&passed=g&passes=h"},
        {"state: 1\ncode: abc\nX-Api-Key: k1 and password: p2",
         "state: 1\ncode: ****\nX-Api-Key: **** and password: ****"},
        // An encoded value ends at the "&" encoded as often as its "=".
        {"https://a/?to=b%3Fcode%3Dabc%26x%3D2&y=1", "https://a/?to=b%3Fcode%3D****%26x%3D2&y=1"},
        {"https://a/?to=b%253Fcode%253Dabc%2526x%253D2", "https://a/?to=b%253Fcode%253D****%2526x%253D2"},
        {"https://a/?code=abc%26def&x=1", "https://a/?code=****&x=1"},
        // A URL's user and password; a signed web token that stands alone.
        {"proxy https://user:secret@proxy:8080/p?q=a@b, ssh://git@h and mailto:me@x.example",
         "proxy https://****@proxy:8080/p?q=a@b, ssh://****@h and mailto:me@x.example"},
        {"jwt eyJhbGciOi.eyJzdWIi.c2ln-_x end", "jwt **** end"},
        // A proxy's address without a scheme, as a user may write it, has its user and password before the host.
        {"--proxy=alice:S3cret@proxy.example:3128 <p>bob:p@ss@10.0.0.1:8080</p> mailto:me@x.example C:\\a@b:1x",
         "--proxy=****@proxy.example:3128 <p>****@10.0.0.1:8080</p> mailto:me@x.example C:\\a@b:1x"},
        // Cookies hold many values, to the end of their line.
        {"GET /\r\nCookie: a=b; sid=x y\r\nSet-Cookie: sid=abc; Path=/\r\nHost: h\ncookie=c; d=1",
         "GET /\r\nCookie: ****\r\nSet-Cookie: ****\r\nHost: h\ncookie=****; d=1"},
        // An element that a "key" or "name" attribute names as a secret; tags whatever their case; empty stays empty.
        {"<entry key=\"access_token\">abc</entry><entry key=\"id\">1</entry><param value=\"x\" name='Password'/>",
         "<entry key=\"access_token\">****</entry><entry key=\"id\">1</entry><param value=\"****\" name='Password'/>"},
        {"<PassWord>a</passworD ><code></code><users>u</users>",
         "<PassWord>****</passworD ><code></code><users>u</users>"},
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
        // An address within another keeps its user and password as well hidden, however often it was encoded.
        {"https://a/?r=https%3A%2F%2Fu%3Ap%40proxy%3A8080%2Fp%3Fq%3Da%2540b&x=2",
         "https://a/?r=https%3A%2F%2F****%40proxy%3A8080%2Fp%3Fq%3Da%2540b&x=2"},
        {"r=https%253A%252F%252Fu%253Ap%2540h%252F&s=http%3A%2F%2Fh%3Fa%3Db%40c",
         "r=https%253A%252F%252F****%2540h%252F&s=http%3A%2F%2Fh%3Fa%3Db%40c"},
        // A property list's value goes where its key names a secret.
        {"<dict><key>password</key>\n\t<string>hunter2</string><key>user</key><string>bob</string>"
         "<key> refresh_token </key><data>YQ==</data><key>errorCode</key><integer>7</integer></dict>",
         "<dict><key>password</key>\n\t<string>****</string><key>user</key><string>bob</string>"
         "<key> refresh_token </key><data>****</data><key>errorCode</key><integer>7</integer></dict>"},
        // A bearer's credential wherever it stands; a close tag within CDATA is content; blanks around "=".
        {"sent Bearer ab.c-d~e+f/g== to h; token_type=Bearer&n=1", "sent Bearer **** to h; token_type=Bearer&n=1"},
        {"<password><![CDATA[a</password>b]]></password><id>1</id><code><![CDATA[x",
         "<password>****</password><id>1</id><code>****"},
        {"<data password = \"hunter2\" code = 'c' /> Exit code = 3, secret = s",
         "<data password = \"****\" code = '****' /> Exit code = 3, secret = ****"},
        // An empty value stays empty, and a header that names the next one holds nothing.
        {"password=&x=1 {\"token\":\"\"} <code></code>", "password=&x=1 {\"token\":\"\"} <code></code>"},
        {"Error in getting device token: code: E50011", "Error in getting device token: code: E50011"},
        {"CEF_ERROR: code: -105, message: net, url: https://a/?code=x",
         "CEF_ERROR: code: -105, message: net, url: https://a/?code=****"},
        {"", ""},
    };
    for (const auto& [text, masked] : cases)
        EXPECT_EQ(fenwo::maskTokens(text), masked);
}

// Tags that begin within a tag are read once, and so is every other form: a long text of them is masked in one pass,
// not one pass for each.
TEST(Log, TokensAreMaskedInOnePass) {
    const auto repeated = [](const std::string& piece) {
        std::string text;
        while (text.size() < 4'000'000)
            text += piece;
        return text;
    };
    for (const std::string piece : {"<code/", "<code a='>' ", "<p:token ", "<e key='code' ", "://a:", "code%25",
                                    "</code ", "\"code\" ", "<key>code", "=a:@"}) {
        const std::string text = repeated(piece) + "/>";
        EXPECT_EQ(fenwo::maskTokens(text), text) << piece;
    }
    EXPECT_EQ(fenwo::maskTokens(repeated("{\"token\":[\"")), "{\"token\":****");
    EXPECT_EQ(fenwo::maskTokens(repeated("eyJ.")), "****");
    // Addresses within addresses, each encoded once more than the one before, and none with a user.
    std::string nested;
    for (std::string colon = "%3A", slash = "%2F"; nested.size() < 4'000'000;
         colon.insert(1, "25"), slash.insert(1, "25"))
        nested += "x" + colon + slash + slash + "h";
    EXPECT_EQ(fenwo::maskTokens(nested), nested);
    const std::string headers = repeated("\ncode:a");
    std::string maskedHeaders;
    for (std::size_t header = 0; header < headers.size() / 7; ++header)
        maskedHeaders += "\ncode:****";
    EXPECT_EQ(fenwo::maskTokens(headers), maskedHeaders);
}

}  // namespace
