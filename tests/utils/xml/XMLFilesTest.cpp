// What both parsers promise about files.
#include <filesystem>

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "tests/support/Sandbox.h"
#include "tests/support/SmallStack.h"
#include "tests/support/StrictXml.h"
#include "utils/xml/XMLParser1.h"
#include "utils/xml/XMLParser2.h"

namespace {

using FenwoUtils::XMLNodeHandle;
using FenwoUtils::XMLParser1;
using FenwoUtils::XMLParser2;

// The text expected from writing the same small document. This general form, used for XMLParser2,
// indents with tabs, puts a space before the closing slash and names no encoding.
template <class Parser>
constexpr const char* kWritten = "<?xml version=\"1.0\"?>\n<r>\n\t<a>é</a>\n\t<b />\n</r>\n";
// XMLParser1 indents with two spaces and declares UTF-8.
template <>
constexpr const char* kWritten<XMLParser1> =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n  <a>é</a>\n  <b/>\n</r>\n";

template <class Parser>
class XMLFiles : public testing::Test {};

using Parsers = testing::Types<XMLParser1, XMLParser2>;
// The empty last argument fills the macro's variadic part, which some compilers warn about when it
// is left out.
TYPED_TEST_SUITE(XMLFiles, Parsers, );

TYPED_TEST(XMLFiles, AreReadInTheirEncodingAndWrittenAsIndentedUTF8) {
    const support::Sandbox sandbox;
    TypeParam parser;
    EXPECT_FALSE(parser.initWithXMLPath(sandbox.path("missing.xml")));
    EXPECT_FALSE(parser.initWithXMLPath(sandbox.makeFolder("folder")));
    // Opening a pipe that has no writer blocks a plain reader, so a parser has to turn it down
    // without waiting for data.
    ASSERT_EQ(mkfifo(sandbox.path("pipe").c_str(), S_IRWXU), 0);
    EXPECT_FALSE(parser.initWithXMLPath(sandbox.path("pipe")));
    // None of these failures may use up the parser, as the same object has to load a real file
    // next.
    EXPECT_FALSE(parser.initWithXMLPath(sandbox.write("empty.xml", "")));

    // The byte E9 is é in ISO-8859-1. The file is then written over itself and must hold the two
    // UTF-8 bytes of é instead.
    const std::string path =
        sandbox.write("a.xml", "<?xml version='1.0' encoding='ISO-8859-1'?><r><a>\xe9</a><b/></r>");
    ASSERT_TRUE(parser.initWithXMLPath(path));
    EXPECT_TRUE(parser.writeXMLToFilePathInUTF8(path, false));
    EXPECT_EQ(support::readFile(path), kWritten<TypeParam>);

    EXPECT_FALSE(parser.writeXMLToFilePathInUTF8("", true));
    EXPECT_FALSE(parser.writeXMLToFilePathInUTF8(sandbox.path("missing/a.xml"), true));
}

TYPED_TEST(XMLFiles, HoldOnlyWhatAStrictReaderTakes) {
    const support::Sandbox sandbox;
    TypeParam parser;
    XMLNodeHandle root = nullptr;
    ASSERT_TRUE(parser.initWithXMLString("<r/>") && parser.getRootNode(root));
    // The results are not checked, because a parser may refuse a value or store a replacement.
    // What counts is that the file stays well formed. The first literal is split so that the b is
    // not read as part of the hex escape.
    for (const char* value : {"a\x01"
                              "b",
                              "cut\xC3", "\uFFFE", "\x1B[pw"})
        parser.addChildToNode("v", value, root);
    const std::string path = sandbox.path("a.xml");
    ASSERT_TRUE(parser.writeXMLToFilePathInUTF8(path, false));
    const std::string written = support::readFile(path);
    EXPECT_EQ(support::strictXmlComplaint(written), std::nullopt) << written;
}

TYPED_TEST(XMLFiles, AreNotWrittenThroughLinks) {
    const support::Sandbox sandbox;
    TypeParam parser;
    ASSERT_TRUE(parser.initWithXMLString("<r><a>é</a><b/></r>"));
    const std::string victim = sandbox.write("real/a.xml", "precious");
    std::filesystem::create_symlink(victim, sandbox.path("link.xml"));
    std::filesystem::create_directory_symlink(sandbox.path("real"), sandbox.path("linked"));

    // With false, a link at the end of the path is not followed: the write succeeds and the target
    // keeps its text. A linked folder on the way makes the write fail.
    EXPECT_TRUE(parser.writeXMLToFilePathInUTF8(sandbox.path("link.xml"), false));
    EXPECT_FALSE(parser.writeXMLToFilePathInUTF8(sandbox.path("linked/a.xml"), false));
    EXPECT_EQ(support::readFile(victim), "precious");

    // With true the same path through the linked folder is accepted, and the real file changes.
    EXPECT_TRUE(parser.writeXMLToFilePathInUTF8(sandbox.path("linked/a.xml"), true));
    EXPECT_EQ(support::readFile(victim), kWritten<TypeParam>);
}

TYPED_TEST(XMLFiles, OfAnyDepthAreReadWrittenAndFreedOnASmallStack) {
    for (const int depth : {250, 100'000}) {
        std::string xml;
        for (int level = 0; level < depth; ++level)
            xml += "<a x='1'>";
        xml += "<leaf>&lt;&#233;</leaf>";
        for (int level = 0; level < depth; ++level)
            xml += "</a>";
        // The parser is created and destroyed inside the lambda, so freeing the deep tree also
        // happens on the small stack.
        support::runOnASmallStack([&] {
            TypeParam parser;
            // Refusing a document for its depth is an accepted outcome. Only running out of stack
            // is not.
            if (!parser.initWithXMLString(xml))
                return;
            std::string value;
            EXPECT_TRUE(parser.stringValueForXQuery("//leaf", value));
            EXPECT_EQ(value, "<\u00E9");
            XMLNodeHandle root = nullptr;
            ASSERT_TRUE(parser.getRootNode(root));
            EXPECT_TRUE(parser.stringValueForXQuery("/a", value));
            EXPECT_TRUE(parser.getXMLString(value) && parser.getXMLStringOfNode(root, value));
            // XMLParser1 moves this node and XMLParser2 copies it. Either way the document has to
            // stay writable afterwards.
            XMLNodeHandle copy = parser.getNodeForXQuery("/a/a");
            EXPECT_TRUE(parser.addChildToNode(copy, root));
            EXPECT_TRUE(parser.getXMLString(value));
        });
    }
}

}  // namespace
