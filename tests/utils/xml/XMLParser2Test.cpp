/*
 * Pins down XMLParser2, which reads leniently but has to write text that a strict reader takes,
 * along with the helpers that build XML as plain strings. The fixture's parser is filled through
 * parse(), changed by handle or query and compared through written(). Unlike XMLParser1, it
 * replaces its document on each load and copies a node that is added from elsewhere. Strict
 * results are checked by strictXmlComplaint, where nullopt means no complaint.
 */
#include <gmock/gmock.h>

#include "tests/support/StrictXml.h"
#include "utils/xml/XMLParser2.h"
#include "utils/xml/XMLText.h"

namespace {

using namespace FenwoUtils;
using testing::ElementsAre;
using testing::Pair;

// The declaration expected from writing. It names no encoding, even when the text that was read
// did.
const std::string kDeclaration = R"(<?xml version="1.0"?>)";

class XMLParser2Test : public testing::Test {
protected:
    XMLNodeHandle parse(const std::string& xml) {
        XMLNodeHandle root = nullptr;
        EXPECT_TRUE(parser.initWithXMLString(xml) && parser.getRootNode(root));
        return root;
    }

    // Writes the whole document, including the declaration and without indentation.
    std::string written() const {
        std::string xml;
        parser.getXMLString(xml);
        return xml;
    }

    XMLParser2 parser;
    int count = -1;
};

TEST_F(XMLParser2Test, GivesTheFirstTextOfTheFirstMatch) {
    // The value ends at the first child element, so y is not part of it. The carriage return and
    // line feed arrive as one newline.
    parse("<!-- c --><r id='5'><a> x&lt;\r\n<b/>y</a><a>2</a><blank> </blank><c><![CDATA[<&]]></c></r>");
    // The union lists c first but still yields the text of a, which comes first in the document.
    // Text made only of blanks reads as empty, though the query counts as a match.
    const std::pair<const char*, const char*> cases[] = {
        {"//a", " x<\n"}, {"//c | //a", " x<\n"}, {"/r/@id", "5"}, {"//blank", ""}, {"//c", "<&"}};
    for (const auto& [xpath, expected] : cases) {
        std::string value = "default";
        EXPECT_TRUE(parser.stringValueForXQuery(xpath, value)) << xpath;
        EXPECT_EQ(value, expected);
        EXPECT_EQ(parser.text(xpath), expected);
    }
}

TEST_F(XMLParser2Test, TreatsABadExpressionAsNoMatch) {
    parse("<r><a>1</a></r>");
    // An expression that gives a number, such as count(//a), is no match here. The 100,000 open
    // brackets would exhaust the stack of a parser that recursed for each one.
    for (const std::string& xpath :
         std::vector<std::string>{"//b", "", "//a[", "count(//a)", std::string(100'000, '(')}) {
        std::string value = "default";
        EXPECT_FALSE(parser.stringValueForXQuery(xpath, value));
        EXPECT_EQ(value, "default");
        EXPECT_EQ(parser.text(xpath), "");
        EXPECT_FALSE(parser.nodeExistsXQuery(xpath));
        EXPECT_FALSE(parser.setValueForXQuery(xpath, "2"));
        EXPECT_THAT(parser.getNodeListForXQuery(xpath, &count), ElementsAre());
    }
}

TEST_F(XMLParser2Test, KeepsWhatCameBeforeAParseError) {
    parse("<old/>");
    // A failed load still replaces the old document with the part that was read before the error.
    EXPECT_FALSE(parser.initWithXMLString("<r><a>1</a><b"));
    EXPECT_EQ(parser.text("//a"), "1");
    // Empty input also fails and clears the tree, so only the declaration is written.
    EXPECT_FALSE(parser.initWithXMLString(""));
    EXPECT_EQ(written(), kDeclaration);
}

TEST_F(XMLParser2Test, ListsMatchesFromAContext) {
    parse("<r><x>1</x><menu id='m'><x>2</x><x>3</x></menu></r>");
    XMLNodeHandle menu = parser.getNodeForXQuery("//menu");
    EXPECT_EQ(parser.text("x", menu), "2");
    // A path that starts with slashes ignores the context node and searches the whole document.
    EXPECT_EQ(parser.text("//x", menu), "1");

    std::vector<std::string> values{"old"};
    // Without a place for the count the call fails and adds nothing. With one it appends, so old
    // stays at the front.
    EXPECT_FALSE(parser.stringValueListForXQuery("x", values, nullptr, menu));
    EXPECT_TRUE(parser.stringValueListForXQuery("x", values, &count, menu));
    EXPECT_THAT(values, ElementsAre("old", "2", "3"));
    EXPECT_EQ(count, 2);

    const XMLParser2::NodeList nodes = parser.getNodeListForXQuery("x", &count, menu);
    std::string value;
    EXPECT_TRUE(parser.getNodeValueAtIndexFromNodeList(nodes, 1, value));
    // An index past the end or below zero fails and leaves value as it was.
    EXPECT_FALSE(parser.getNodeValueAtIndexFromNodeList(nodes, 2, value));
    EXPECT_FALSE(parser.getNodeValueAtIndexFromNodeList(nodes, -1, value));
    EXPECT_EQ(value, "3");

    // An attribute has no node handle, so its match appears in the list as a null entry. Code that
    // walks such a list has to expect that.
    EXPECT_THAT(parser.getNodeListForXQuery("//@id", &count), ElementsAre(nullptr));
    EXPECT_FALSE(parser.nodeExistsXQuery("//@id"));
}

TEST_F(XMLParser2Test, ReadsFlatRecords) {
    XMLNodeHandle root = parse("<r a='1' a='2'>t<k>1</k><k>2</k><m/></r>");
    // Loose text is filed under an empty name, the first of two equal names is kept, and an empty
    // element gives an empty value.
    EXPECT_THAT(parser.getMapFromNode(root), ElementsAre(Pair("", "t"), Pair("k", "1"), Pair("m", "")));
    // Only the first text counts here, where XMLParser1 joins the text of the whole subtree.
    EXPECT_THAT(parser.getMapOfNode(root), ElementsAre(Pair("r", "t")));
    // A strict reader rejects a repeated attribute. This parser reads it, and the map keeps the
    // first value.
    EXPECT_THAT(parser.getAttrsMapOfNode(root), ElementsAre(Pair("a", "1")));

    std::string tag;
    EXPECT_TRUE(parser.getNodeTag(parser.getChildrenNodeList(root, &count).back(), tag));
    EXPECT_EQ(tag, "m");
    EXPECT_EQ(count, 4);
}

TEST_F(XMLParser2Test, BuildsAndEscapes) {
    XMLNodeHandle root = parse("<?xml version='1.0' encoding='UTF-8'?><r v='1'><gone><x/></gone><set/></r>");
    XMLNodeHandle child = nullptr;
    // The character 01 cannot stand in XML, so it is written as U+FFFD.
    EXPECT_TRUE(parser.addChildToNode("c", "a<b&\x01", root, child));
    // The tab becomes a numeric reference, because a reader would turn a bare tab in an attribute
    // into a space.
    EXPECT_TRUE(parser.addAttributeToNode(child, "q", "\"\t"));
    // The pairs come out sorted by name, so empty is written before z although z is listed first.
    EXPECT_TRUE(parser.addMapToNode(root, {{"z", "1"}, {"empty", ""}}));
    EXPECT_TRUE(parser.setValueForXQuery("//set", "s"));
    EXPECT_TRUE(parser.setValueForXQuery("/r/@v", "2"));
    EXPECT_TRUE(parser.deleteNode(parser.getNodeForXQuery("//gone")));

    EXPECT_EQ(written(), kDeclaration + R"(<r v="2"><set>s</set><c q="&quot;&#09;">a&lt;b&amp;)"
                                        "\uFFFD</c>"
                                        "<empty></empty><z>1</z></r>");
    std::string first;
    EXPECT_TRUE(parser.getNodeFirstChildString(root, first));
    EXPECT_EQ(first, "<set>s</set>");
}

TEST_F(XMLParser2Test, WritesOnlyWhatAStrictReaderTakes) {
    // What was read may hold it too: the library takes any reference and any byte.
    XMLNodeHandle root = parse("<r><read a='&#27;'>&#1;\xFF<![CDATA[\x02]]></read></r>");
    // Each pair is a value and what a reader gets back. A sequence cut short becomes one U+FFFD,
    // while the three bytes of an encoded surrogate become three. Text that merely looks like a
    // reference returns as typed.
    const std::pair<std::string, std::string> cases[] = {
        {"a\x01"
         "b.txt",
         "a\uFFFD"
         "b.txt"},
        {"\x1B[pw", "\uFFFD[pw"},
        {"cut\xC3", "cut\uFFFD"},
        {"\uFFFE\uFFFF\uFFFDx", "\uFFFD\uFFFD\uFFFDx"},
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"tab\tline\n\u00E9\U0001F600", "tab\tline\n\u00E9\U0001F600"},
        {"&#01; as typed", "&#01; as typed"},
    };
    for (const auto& [value, carried] : cases) {
        XMLNodeHandle child = nullptr;
        ASSERT_TRUE(parser.addChildToNode("v", value, root, child));
        // The same value also goes into an attribute, where quoting and blanks follow other rules.
        parser.addAttributeToNode(child, "a", value);
        std::string node;
        EXPECT_TRUE(parser.getXMLStringOfNode(child, node));
        EXPECT_EQ(support::strictXmlComplaint(node), std::nullopt) << node;
    }
    const std::string xml = written();
    ASSERT_EQ(support::strictXmlComplaint(xml), std::nullopt) << xml;

    XMLParser2 reader;
    ASSERT_TRUE(reader.initWithXMLString(xml));
    // The two marks stand for the reference and the stray byte. The CDATA part is a text of its
    // own and is not in the first one.
    EXPECT_EQ(reader.text("//read"), "\uFFFD\uFFFD");
    EXPECT_EQ(reader.text("//read/@a"), "\uFFFD");
    std::vector<std::string> values;
    reader.stringValueListForXQuery("//v", values, &count);
    std::vector<std::string> expected;
    for (const auto& [value, carried] : cases)
        expected.push_back(carried);
    EXPECT_EQ(values, expected);
}

// A name is taken as XMLParser1 takes it: an XML name without a prefix, of which an element has one attribute.
TEST_F(XMLParser2Test, BuildsOnlyNamesThatAStrictReaderTakes) {
    XMLNodeHandle root = parse("<r/>");
    // The names fail for a prefix, a leading digit, being empty, a space and a reserved prefix.
    for (const std::string name : {"p:x", "1a", "", "a b", "xmlns:p"}) {
        XMLNodeHandle node = root;
        EXPECT_FALSE(parser.addChildToNode(name, "v", root)) << name;
        EXPECT_FALSE(parser.addMapToNode(root, {{name, "v"}})) << name;
        EXPECT_FALSE(parser.createNodeWithNameAndValue(name, "v", node)) << name;
        EXPECT_FALSE(parser.addAttributeToNode(root, name, "v")) << name;
        // The string helper has no result code, so it returns an empty string for a bad name.
        EXPECT_EQ(xmlElement(name, "v"), "") << name;
    }
    EXPECT_TRUE(parser.addAttributeToNode(root, "a", "1"));
    // Setting the same name again replaces the value, so the element is written with a single
    // attribute.
    EXPECT_TRUE(parser.addAttributeToNode(root, "a", "2"));
    EXPECT_EQ(written(), kDeclaration + R"(<r a="2"/>)");
    // Two of the three names are bad, and the record has to be well formed all the same.
    EXPECT_EQ(support::strictXmlComplaint(xmlRecord("r", {{"ok", "1"}, {"p:x", "2"}, {"1a", "3"}})), std::nullopt);
}

// A piece of a document, such as a message's data handed on to the page, reads alone as it read in its place.
TEST_F(XMLParser2Test, WritesANodeWithTheNamespacesThatItsAncestorsDeclare) {
    const std::string xml =
        "<command xmlns:p='u' xmlns:q='v'><xmlData><p:data q:a='1'><p:x xmlns:p='w'/></p:data></xmlData></command>";
    parse(xml);
    std::string first;
    std::string node;
    EXPECT_TRUE(parser.getNodeFirstChildString(parser.getNodeForXQuery("//xmlData"), first));
    EXPECT_TRUE(parser.getXMLStringOfNode(parser.getNodeForXQuery("//p:x"), node));
    // The missing declarations of p and q are added after the node's own attributes, and the inner
    // p keeps its own binding.
    EXPECT_EQ(first, R"(<p:data q:a="1" xmlns:p="u" xmlns:q="v"><p:x xmlns:p="w"/></p:data>)");
    // The node declares p itself and does not use q, so nothing is added.
    EXPECT_EQ(node, R"(<p:x xmlns:p="w"/>)");
    EXPECT_EQ(support::strictXmlComplaint(first), std::nullopt);
    XMLParser2 again;
    ASSERT_TRUE(again.initWithXMLString(xml));
    std::string whole;
    std::string original;
    parser.getXMLString(whole);
    again.getXMLString(original);
    // The declarations belong to the written piece only. The document must still match a fresh
    // reading.
    EXPECT_EQ(whole, original);
}

TEST_F(XMLParser2Test, ListsNodesInDocumentOrder) {
    parse("<r i='0'><a i='1'><b i='2'/></a><c i='3'/><b i='4'/></r>");
    // Matches come in document order without repeats. In the second case r is an ancestor of both
    // b elements but is listed once, giving 0, 1, 2, 4.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"//c | //b | //a", {"1", "2", "3", "4"}},
        {"//b/ancestor-or-self::*", {"0", "1", "2", "4"}},
        {"//c/@i | //a/@i | //b/preceding::*/@i", {"1", "2", "3"}},
    };
    for (const auto& [xpath, expected] : cases) {
        std::vector<std::string> ids;
        for (XMLNodeHandle node : parser.getNodeListForXQuery(xpath, &count))
            ids.push_back(node ? parser.text("@i", node) : "");
        std::vector<std::string> values;
        parser.stringValueListForXQuery(xpath, values, &count);
        // Attribute matches have null handles, which were turned into empty strings above, so the
        // values are compared instead.
        if (ids.front().empty())
            ids = values;
        EXPECT_EQ(ids, expected) << xpath;
        EXPECT_EQ(values.size(), expected.size()) << xpath;
    }
}

TEST_F(XMLParser2Test, CopiesANodeAndHandsBackTheCopy) {
    XMLNodeHandle root = parse("<r/>");
    XMLNodeHandle node = nullptr;
    {
        XMLParser2 other;
        ASSERT_TRUE(other.createNodeWithNameAndValue("n", "v", node));
        // The call makes a copy in this parser and points node at it. The handle therefore
        // outlives the other parser, and the attribute set below lands in this document.
        ASSERT_TRUE(parser.addChildToNode(node, root));
    }
    parser.addAttributeToNode(node, "a", "1");
    EXPECT_EQ(written(), kDeclaration + R"(<r><n a="1">v</n></r>)");
}

TEST_F(XMLParser2Test, ReportsWhatANodeCannotTake) {
    XMLNodeHandle root = parse("<r>text</r>");
    // A text node and a null handle must be refused alike.
    for (XMLNodeHandle parent : {parser.getNodeForXQuery("/r/text()"), XMLNodeHandle{}}) {
        XMLNodeHandle child = root;
        EXPECT_FALSE(parser.addChildToNode("c", "v", parent, child));
        // A failed call resets the output handle, which held the root before.
        EXPECT_EQ(child, nullptr);
        EXPECT_FALSE(parser.addAttributeToNode(parent, "a", "1"));
        EXPECT_FALSE(parser.addMapToNode(parent, {{"c", "v"}}));
        std::string xml;
        EXPECT_FALSE(parser.getNodeXMLString(parent, xml));
    }
    // The path / selects the document itself, which cannot be deleted.
    EXPECT_FALSE(parser.deleteNode(parser.getNodeForXQuery("/")));
    EXPECT_EQ(written(), kDeclaration + "<r>text</r>");
}

TEST_F(XMLParser2Test, SurvivesNestingDeeperThanTheStack) {
    std::string opening;
    std::string closing;
    // At half a million levels, code that recursed once per level would overflow an ordinary
    // stack, whether reading, copying, deleting or writing.
    for (int depth = 0; depth < 500'000; ++depth) {
        opening += "<a>";
        closing += "</a>";
    }
    const std::string tower = opening + "<leaf>x</leaf>" + closing;
    XMLNodeHandle root = parse("<r>" + tower + "</r>");
    EXPECT_EQ(parser.text("//leaf"), "x");

    XMLNodeHandle copy = parser.getNodeForXQuery("/r/a");
    // From here on copy names the new tower, which stands after the original one in r.
    ASSERT_TRUE(parser.addChildToNode(copy, root));
    EXPECT_TRUE(parser.keepWhatNamespacesRead(copy));
    // The query finds the first tower, so the original goes and the copy stays. The result must
    // equal the text first read.
    EXPECT_TRUE(parser.deleteNode(parser.getNodeForXQuery("/r/a")));
    // Comparing inside EXPECT_TRUE keeps two strings of about 3.5 MB out of the failure message.
    EXPECT_TRUE(written() == kDeclaration + "<r>" + tower + "</r>");
}

TEST(XMLText, DeclaresTheEncodingThatTheBytesHave) {
    // Only an encoding inside a declaration at the very start is changed, and its quotes and
    // spacing are kept. Other instructions, attributes and declarations with a missing or unclosed
    // value stay as they are.
    const std::pair<std::string, std::string> cases[] = {
        {R"(<?xml version="1.0" encoding="UTF-16"?><a/>)", R"(<?xml version="1.0" encoding="UTF-8"?><a/>)"},
        {"<?xml version='1.0'\n encoding = 'latin1' standalone='yes'?><a/>",
         "<?xml version='1.0'\n encoding = 'UTF-8' standalone='yes'?><a/>"},
        {R"(<?xml version="1.0"?><a encoding="UTF-16"/>)", R"(<?xml version="1.0"?><a encoding="UTF-16"/>)"},
        {R"(<a/><?xml encoding="x"?>)", R"(<a/><?xml encoding="x"?>)"},
        {R"(<?xml-stylesheet encoding="x"?><a/>)", R"(<?xml-stylesheet encoding="x"?><a/>)"},
        {R"(<?xml version="1.0" encoding="UTF-16)", R"(<?xml version="1.0" encoding="UTF-16)"},
        {R"(<?xml version="1.0" encoding=?>)", R"(<?xml version="1.0" encoding=?>)"},
        {"", ""},
    };
    for (const auto& [xml, declared] : cases)
        EXPECT_EQ(declaredAsUTF8(xml), declared);
}

TEST(XMLText, WritesRecordsInOrderAndEscaped) {
    // The pairs keep the order in which they are given, z before a, unlike those added through
    // addMapToNode.
    EXPECT_EQ(xmlRecord("r", {{"z", "</z>"}, {"a", ""}}), kDeclaration + "<r><z>&lt;/z&gt;</z><a></a></r>");
    EXPECT_EQ(xmlElement("e", "a&b"), "<e>a&amp;b</e>");
}

}  // namespace
