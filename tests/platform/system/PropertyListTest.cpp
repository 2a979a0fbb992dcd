/*
 * Feeds property lists to the parser in both forms, XML and binary, and checks what it reads, what
 * it refuses and that it survives damaged input. binaryList, nestedArrays and utf16 build the
 * bytes in memory. Depth is tried through parseOnASmallStack, which tells a refusal for depth from
 * other failures by counting what the parser reports to a callback. That callback and its counter
 * are shared, so two such calls must not run at once.
 */
#include <atomic>
#include <tuple>

#include <gmock/gmock.h>

#include "platform/system/PropertyList.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/Sandbox.h"
#include "tests/support/SmallStack.h"

using namespace std::string_literals;

namespace platform {
namespace {

// A binary list of these objects, of which the first is the top. A reference is one byte, an offset two.
std::string binaryList(const std::vector<std::string>& objects) {
    // High byte first: 300 becomes 1 and 44. A list built here must therefore stay below 65536
    // bytes.
    const auto twoBytes = [](std::size_t number) { return std::string{char(number >> 8), char(number)}; };
    std::string bytes = "bplist00", offsets;
    for (const std::string& object : objects) {
        offsets += twoBytes(bytes.size());
        bytes += object;
    }
    // The trailer takes 32 bytes: six zeros, the sizes of an offset and a reference, then three
    // numbers of eight bytes for the count of objects, the top object and the place of the offset
    // table. The table follows the objects, so it starts at bytes.size().
    const std::string zeros(6, '\0');
    return bytes + offsets + zeros + "\2\1" + zeros + twoBytes(objects.size()) + zeros + twoBytes(0) + zeros +
           twoBytes(bytes.size());
}

// The same list in both forms.
const std::string kXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist SYSTEM "plist.dtd">
<plist version="1.0"><dict>
    <key>name</key><string>&#233;</string>
    <key>list</key><array><string>longer than fourteen</string><integer>7</integer></array>
</dict></plist>)";
// D2 is a dictionary of two: keys 1 and 2, values 3 and 4. Object 3 is a single UTF-16 unit, and
// its zero byte is why the literal needs the s. Object 5 is longer than the 14 that fit into a
// marker, so its length follows as 10 14, which is 20.
const std::string kBinary = binaryList(
    {"\xD2\1\2\3\4", "\x54name", "\x54list", "\x61\0\xE9"s, "\xA2\5\6", "\x5F\x10\x14longer than fourteen", "\x10\7"});

TEST(PropertyList, ReadsBothFormsAndTakesWhatIsMissingForEmpty) {
    for (const std::string& bytes : {kXml, kBinary}) {
        // The parsed list is a temporary and gone after this line, so its items have to live
        // without it.
        const std::vector<PropertyList> items = PropertyList::parse(bytes)["list"].items();
        ASSERT_EQ(items.size(), 2U);
        EXPECT_EQ(items[0].text(), "longer than fourteen");
        EXPECT_EQ(items[1].text(), std::nullopt);

        const PropertyList list = PropertyList::parse(bytes);
        EXPECT_THAT(list.textEntries(), testing::ElementsAre(testing::Pair("name", "é")));
        // A missing key, or a key asked of an array, gives an empty value that can be asked again.
        EXPECT_FALSE(list["missing"]["deeper"] || list["list"]["name"]);
        EXPECT_TRUE(list.items().empty() && list["list"].textEntries().empty());
    }
}

TEST(PropertyList, RefusesWhatWouldExhaustStackOrMemory) {
    std::string nested = "<plist>";
    for (const char* tag : {"<array>", "</array>"}) {
        for (int depth = 0; depth < 500000; ++depth)
            nested += tag;
    }
    // Each array holds the next one twice.
    std::vector<std::string> doubling;
    // Object 0 names object 1 twice, and so on down to object 59, the text: 60 small objects that
    // would unfold into 2 to the power of 59 texts.
    for (char next = 1; next < 60; ++next)
        doubling.push_back({'\xA2', next, next});
    doubling.push_back("\x51x");

    std::string wide = "<plist><array>";
    std::string attributes = "<plist><string";
    for (int value = 0; value < 300000; ++value) {
        wide += "<true/>";
        attributes += " a=''";
    }
    // The last two are an array that holds itself and a string whose stated length,
    // 0x7FFFFFFFFFFFFFFF, goes far beyond its bytes.
    for (const std::string& bytes :
         {nested + "</plist>", wide + "</array></plist>", attributes + ">x</string></plist>", binaryList(doubling),
          binaryList({"\xA1\0"s}), binaryList({"\x5F\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF"})})
        EXPECT_FALSE(PropertyList::parse(bytes)) << bytes.substr(0, 20);
}

// Arrays nested `depth` deep, with `filler` after each opening tag.
std::string nestedArrays(int depth, const std::string& filler = "") {
    std::string text = "<plist>";
    for (int level = 0; level < depth; ++level)
        text += "<array>" + filler;
    for (int level = 0; level < depth; ++level)
        text += "</array>";
    return text + "</plist>";
}

std::atomic<int> refusals;

// On a thread with a stack as small as a host may give one: whether the list was read, and how often it was refused
// for its depth.
std::pair<bool, int> parseOnASmallStack(const std::string& bytes) {
    PropertyList::reportRefusalsTo([](const char* reason) {
        EXPECT_THAT(reason, testing::StartsWith("A property list was refused: it nests deeper than 256 levels"));
        ++refusals;
    });
    const int refusedBefore = refusals;
    bool parsed = false;
    support::runOnASmallStack([&] { parsed = bool(PropertyList::parse(bytes)); });
    PropertyList::reportRefusalsTo(nullptr);
    return {parsed, refusals - refusedBefore};
}

TEST(PropertyList, TakesNoDeeperNestingThanASmallStackHolds) {
    // A list may fail without a report of its depth: that is how a malformed one differs from one
    // refused.
    const std::pair<bool, int> kRead{true, 0}, kRefused{false, 1}, kMalformed{false, 0};
    EXPECT_EQ(parseOnASmallStack(nestedArrays(200)), kRead);
    // The two empty elements at each level close at once and add no depth. Counting openings alone
    // would come to 600 and refuse this.
    EXPECT_EQ(parseOnASmallStack(nestedArrays(200, "<dict/><array />")), kRead);
    std::vector<std::string> deepBinary;
    // 249 arrays, each naming the next, and a text at the end: near the limit of 256 yet within
    // it, and within references of one byte.
    for (unsigned char next = 1; next < 250; ++next)
        deepBinary.push_back({'\xA1', static_cast<char>(next)});
    deepBinary.push_back("\x51x");
    EXPECT_EQ(parseOnASmallStack(binaryList(deepBinary)), kRead);

    // Markup that hides a closing tag from whatever reads the text other than the parser does.
    for (const char* filler : {"", "<!-- </array> -->", "<?note </dict>?>", "<dict><key>k</key><dict></dict></dict>"})
        EXPECT_EQ(parseOnASmallStack(nestedArrays(10000, filler)), kRefused) << filler;
    // In the first, a closing tag stands inside an attribute. The last two are not well-formed
    // XML, with a DOCTYPE inside an element and an instruction with no name, so they fail without
    // a report of depth.
    for (const auto& [opening, closing, outcome] : {std::tuple{"<array a=\"</array>\">", "</array>", kRefused},
                                                    {"<dict><key>k</key>", "</dict>", kRefused},
                                                    {"<array><!DOCTYPE x [</array>]>", "</array>", kMalformed},
                                                    {"<array><? \" ?></array>\" ?>", "</array>", kMalformed}}) {
        std::string text = "<plist>";
        for (int level = 0; level < 12000; ++level)
            text += opening;
        for (int level = 0; level < 12000; ++level)
            text += closing;
        EXPECT_EQ(parseOnASmallStack(text + "</plist>"), outcome) << opening;
    }
    // What a parser that gives up halfway, or that takes a second value of a key, would free as deep as it nests.
    std::string deep;
    std::string closed;
    for (int level = 0; level < 12000; ++level) {
        deep += "<array>";
        closed += "</array>";
    }
    // Only the failure is asked for, not whether the depth or the markup is its cause.
    for (const char* tail : {"", "<bogus/>", "</dict>", "<string>cut"})
        EXPECT_FALSE(parseOnASmallStack("<plist>" + deep + tail).first) << tail;
    EXPECT_EQ(parseOnASmallStack("<plist><dict><key>k</key>" + deep + closed + "<key>k</key><true/></dict></plist>"),
              kRefused);
}

// The list in UTF-16, each unit in the order asked for.
std::string utf16(std::u32string_view text, bool bigEndian) {
    std::string bytes;
    const auto add = [&](char32_t unit) {
        bytes += bigEndian ? std::string{char(unit >> 8), char(unit)} : std::string{char(unit), char(unit >> 8)};
    };
    for (const char32_t character : text) {
        // Characters above FFFF take two units: 1F600 less 10000 is F600, whose upper bits give
        // D83D and whose lower ten give DE00.
        if (character > 0xFFFF) {
            add(0xD800 + ((character - 0x10000) >> 10));
            add(0xDC00 + ((character - 0x10000) & 0x3FF));
        } else {
            add(character);
        }
    }
    return bytes;
}

TEST(PropertyList, ARefusedListIsLoggedWithItsPath) {
    const support::LogRecorder log;
    const support::Sandbox sandbox;
    const std::string path = sandbox.write("Info.plist", nestedArrays(300));
    EXPECT_FALSE(PropertyList::load(path));
    EXPECT_FALSE(PropertyList::parse(nestedArrays(300)));
    EXPECT_THAT(log.texts(fenwo::kLogWarn),
                testing::ElementsAre("A property list at " + path + " was refused: it nests deeper than 256 levels",
                                     "A property list was refused: it nests deeper than 256 levels"));
    EXPECT_EQ(
        log.count(fenwo::kLogWarn, "PropertyList", "A property list was refused: it nests deeper than 256 levels"), 1);
}

TEST(PropertyList, ReadsAByteOrderMarkAndUtf16AsThePlainForm) {
    constexpr std::u32string_view kWide =
        U"<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><dict><key>name</key><string>\u00E9\U0001F600</string>"
        U"</dict></plist>";
    const std::string plain = "<plist><dict><key>name</key><string>\u00E9\U0001F600</string></dict></plist>";
    // Without a byte order mark, the order has to be told from where the zero bytes stand next to
    // the first characters.
    for (const std::string& bytes :
         {plain, "\xEF\xBB\xBF" + plain, utf16(U"\uFEFF" + std::u32string(kWide), false),
          utf16(U"\uFEFF" + std::u32string(kWide), true), utf16(kWide, false), utf16(kWide, true)})
        EXPECT_EQ(PropertyList::parse(bytes)["name"].text(), "\u00E9\U0001F600") << bytes.substr(0, 8);
}

// What a hand-written list may hold, read as property-list readers have always read it: the text of a value is all
// of its text, a key that waits for no value is left out, and a key outside a dictionary is a text.
TEST(PropertyList, ReadsLooseListsAsTheyHaveAlwaysBeenRead) {
    const std::pair<std::string, std::string> cases[] = {
        {"<dict><key>v</key><string> <![CDATA[x]]> </string></dict>", " x "},
        {"<dict><key>v</key><string> <!-- c --> </string></dict>", "  "},
        {"<dict><key>v</key><string>\n</string><key>dangling</key></dict>", "\n"},
        {"<dict><key>v</key><array><key>x</key></array><key>dangling</key></dict>", "x"},
        {"<plist><dict><key>v</key><string>x</string></dict></plist>", "x"},
    };
    for (const auto& [list, value] : cases) {
        const PropertyList read = PropertyList::parse("<plist>" + list + "</plist>")["v"];
        // The one case with an array is judged by its first item, the key that stands in it as a
        // text.
        EXPECT_EQ(read.items().empty() ? read.text() : read.items()[0].text(), value) << list;
    }
}

TEST(PropertyList, SurvivesEveryTruncationAndEveryDamagedByte) {
    const auto readAll = [](const std::string& bytes) {
        const PropertyList list = PropertyList::parse(bytes);
        // Each entry and each item takes up at least one byte of the input, so more of them than
        // bytes would mean that some were made up.
        EXPECT_LE(list.textEntries().size() + list["list"].items().size(), bytes.size());
    };
    for (const std::string& whole : {kXml, kBinary}) {
        for (std::size_t at = 0; at < whole.size(); ++at) {
            readAll(whole.substr(0, at));
            for (int byte = 0; byte < 256; ++byte)
                readAll(std::string(whole).replace(at, 1, 1, static_cast<char>(byte)));
        }
    }
}

}  // namespace
}  // namespace platform
