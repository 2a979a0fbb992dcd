/*
 * Pins down XMLParser1: one document per parser, queries whose failures are explained in the log,
 * and edits that keep node handles good. The fixture records the log and holds one parser, which
 * most tests fill through parse() before they query or edit it by handle. Further parsers are made
 * where a test needs a second document, a fresh reading of the same text or a separate thread.
 */
#include <thread>

#include <gmock/gmock.h>

#include "tests/support/LogRecorder.h"
#include "tests/support/Sandbox.h"
#include "tests/support/StrictXml.h"
#include "utils/xml/XMLParser1.h"

namespace {

using namespace FenwoUtils;
using testing::ElementsAre;
using testing::Pair;
using testing::StartsWith;

class XMLParser1Test : public testing::Test {
protected:
    // Returns the root for use as a handle, or null when the text is not taken, in which case the
    // test is marked failed but goes on.
    XMLNodeHandle parse(const std::string& xml) {
        XMLNodeHandle root = nullptr;
        EXPECT_TRUE(parser.initWithXMLString(xml) && parser.getRootNode(root));
        return root;
    }

    // Gives an empty string when the node cannot be written, since the result of the call is
    // dropped.
    std::string written(XMLNodeHandle node) const {
        std::string xml;
        parser.getXMLStringOfNode(node, xml);
        return xml;
    }

    support::LogRecorder log;
    XMLParser1 parser;
    // Starts at a value that no list can have, so a call that forgets to set it shows up.
    int count = -1;
};

TEST_F(XMLParser1Test, NeedsADocumentAndKeepsTheFirst) {
    std::string text;
    XMLNodeHandle root = nullptr;
    EXPECT_FALSE(parser.getXMLString(text));
    EXPECT_FALSE(parser.getRootNode(root));
    EXPECT_FALSE(parser.nodeExistsXQuery("/a"));
    EXPECT_FALSE(parser.initWithXMLString("<a><b></a>"));
    // Each call without a document logs two lines, its own name and then the reason. The parse
    // error is logged in one line, and its wording after the prefix is left open.
    EXPECT_THAT(log.texts(fenwo::kLogDebug),
                ElementsAre("Error in getXMLString", "XML Not initialized", "Error in getRootNode",
                            "XML Not initialized", "Error in nodeExistsXQuery for query - /a",
                            StartsWith("Error in initWithXMLString, error description - ")));

    // The failed parse above did not count as a document, so this one is still accepted. The next
    // is refused, and first stays in place.
    parse("<first/>");
    EXPECT_FALSE(parser.initWithXMLString("<second/>"));
    EXPECT_EQ(log.count(fenwo::kLogWarn, "XMLParser",
                        "Error Description : XML is already initialized, tring to initilize again."),
              1);
    EXPECT_TRUE(parser.nodeExistsXQuery("first"));
}

TEST_F(XMLParser1Test, GivesAllTheTextOfAMatch) {
    // The declaration says ISO-8859-1 while the string holds UTF-8. The id has to come back as é,
    // so the bytes are read as UTF-8 whatever the text declares.
    parse("<?xml version='1.0' encoding='ISO-8859-1'?><r xmlns:p='urn:p' id='é'><a>x<b>y</b></a><a>z</a></r>");
    // An element gives the text of its whole subtree, so the first a yields xy. A number gives one
    // value, and a namespace node gives its URI.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"//a", {"xy", "z"}}, {"/r/@id", {"é"}}, {"count(//a)", {"2"}}, {"/r/namespace::p", {"urn:p"}}, {"//none", {}}};
    for (const auto& [query, expected] : cases) {
        std::vector<std::string> values;
        // A query that matches nothing succeeds here with an empty list and a count of 0. The
        // single-value call below returns false for it and leaves the default untouched.
        EXPECT_TRUE(parser.stringValueListForXQuery(query, values, &count)) << query;
        EXPECT_EQ(values, expected);
        EXPECT_EQ(count, std::ssize(expected));

        std::string first = "default";
        EXPECT_EQ(parser.stringValueForXQuery(query, first), !expected.empty());
        EXPECT_EQ(first, expected.empty() ? "default" : expected.front());
    }

    std::vector<std::string> values;
    EXPECT_FALSE(parser.stringValueListForXQuery("//a[", values, nullptr));
    EXPECT_EQ(parser.getNodeListForXQuery("//a[", &count), nullptr);
}

TEST_F(XMLParser1Test, TellsWhyAQueryFailsInTheLogAlone) {
    parse("<r><a/></r>");
    const std::pair<std::string, std::string> cases[] = {
        {"//a[", "Invalid expression"},
        {"nothing()", "Unregistered function"},
        {"$v", "Undefined variable"},
        {"count()", "Invalid number of arguments"},
    };
    // Libxml2 prints errors to stderr unless a handler is set, so the capture shows whether one
    // slipped past the log.
    testing::internal::CaptureStderr();
    for (const auto& [query, reason] : cases) {
        std::vector<std::string> values;
        EXPECT_FALSE(parser.stringValueListForXQuery(query, values, nullptr));
        EXPECT_EQ(parser.getNodeListForXQuery(query, &count), nullptr);
        // Two calls have failed by now, yet each of these two messages appears just once per
        // query.
        EXPECT_EQ(log.count(fenwo::kLogWarn, "XMLParser",
                            "Node count < 0 in getNodeForXQuery for query - " + query + ". or got error " + reason),
                  1);
        EXPECT_EQ(log.count(fenwo::kLogDebug, "XMLParser",
                            "Node Not found in getNodeListForXQuery for query - " + query + " - err( " + reason + " )"),
                  1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // The thread's handlers are its own again: a parse that fails afterwards still tells why.
    XMLParser1 other;
    EXPECT_FALSE(other.initWithXMLString("<a><b></a>"));
    EXPECT_TRUE(log.mentions("Error in initWithXMLString, error description - Premature end of data"));
}

// Each thread hears only of its own queries.
TEST_F(XMLParser1Test, TellsEachThreadWhyItsOwnQueryFails) {
    const std::pair<std::string, std::string> cases[] = {
        {"//a[", "Invalid expression"},
        {"nothing()", "Unregistered function"},
        {"$v", "Undefined variable"},
        {"count()", "Invalid number of arguments"},
    };
    constexpr int kRounds = 100;
    {
        // The threads are joined when this vector goes out of scope, so the log is complete before
        // it is counted.
        std::vector<std::jthread> threads;
        for (const auto& each : cases) {
            // The reference points into cases, which outlives the threads.
            threads.emplace_back([&query = each.first] {
                for (int round = 0; round < kRounds; ++round) {
                    XMLParser1 own;
                    std::vector<std::string> values;
                    EXPECT_TRUE(own.initWithXMLString("<r><a/></r>"));
                    EXPECT_FALSE(own.stringValueListForXQuery(query, values, nullptr));
                }
            });
        }
    }
    for (const auto& [query, reason] : cases) {
        // Each query fails 100 times in its own thread. A reason picked up from another thread
        // would leave one of these counts short.
        EXPECT_EQ(log.count(fenwo::kLogWarn, "XMLParser",
                            "Node count < 0 in getNodeForXQuery for query - " + query + ". or got error " + reason),
                  kRounds);
    }
}

TEST_F(XMLParser1Test, WalksChildrenAndSkipsComments) {
    XMLNodeHandle root = parse("<r a='1'><!--c--><k>1</k>t<k>2</k></r>");
    // Of two children with the same name the first one is kept, and the loose text t has no entry.
    EXPECT_THAT(parser.getMapFromNode(root), ElementsAre(Pair("k", "1")));
    EXPECT_THAT(parser.getMapOfNode(root), ElementsAre(Pair("r", "1t2")));
    EXPECT_THAT(parser.getAttrsMapOfNode(root), ElementsAre(Pair("a", "1")));

    // The comment is left out, which leaves k, t and k. Index 2 is therefore the second k, and
    // index 3 fails without changing text.
    const TovekNodeList children = parser.getChildrenNodeList(root, &count);
    EXPECT_EQ(count, 3);
    std::string text;
    EXPECT_TRUE(parser.getNodeValueAtIndexFromNodeList(children, 2, text));
    EXPECT_FALSE(parser.getNodeValueAtIndexFromNodeList(children, 3, text));
    EXPECT_EQ(text, "2");

    // This call passes over the comment to the first element, while getNodeFirstChildString below
    // returns the comment itself.
    EXPECT_TRUE(parser.getNodeXMLString(root, text));
    EXPECT_EQ(text, "<k>1</k>");
    EXPECT_TRUE(parser.getNodeFirstChildString(root, text));
    EXPECT_EQ(text, "<!--c-->");
}

TEST_F(XMLParser1Test, KeepsHandlesGoodThroughEveryEdit) {
    XMLNodeHandle root = parse("<r a='1' b='1'><from>x</from><to>y</to><set><old/></set></r>");
    // These handles are taken before the edits, and each must still be readable after its node has
    // been moved, replaced or deleted.
    XMLNodeHandle text = parser.getNodeForXQuery("//from/text()");
    XMLNodeHandle old = parser.getNodeForXQuery("//old");
    XMLNodeHandle from = parser.getNodeForXQuery("//from");

    // The text arrives next to y and is written there as yx. Its handle must still read x alone,
    // even though the two now stand together.
    EXPECT_TRUE(parser.addChildToNode(text, parser.getNodeForXQuery("//to")));
    // The value is plain text, not markup, so its ampersand is escaped again on writing. The old
    // child is dropped from the tree.
    EXPECT_TRUE(parser.setValueForXQuery("//set", "&lt;"));
    EXPECT_TRUE(parser.deleteNode(from));
    EXPECT_TRUE(parser.deleteNode(parser.getNodeForXQuery("//@b")));
    // An attribute that exists is replaced: a goes from 1 to the less-than sign and then to the
    // ampersand.
    EXPECT_TRUE(parser.addAttributeToNode(root, "a", "<"));
    EXPECT_TRUE(parser.setValueForXQuery("//@a", "&"));

    EXPECT_EQ(written(root), R"(<r a="&amp;"><to>yx</to><set>&amp;lt;</set></r>)");
    // The element from is empty here because its text was moved out before it was deleted.
    EXPECT_EQ(written(text) + written(old) + written(from), "x<old/><from/>");
}

TEST_F(XMLParser1Test, OwnsANodeMovedFromAnotherParser) {
    XMLNodeHandle root = parse("<r/>");
    {
        // This parser is gone before the result is written, so the moved node may not lean on it.
        // The declaration of p sat on the parent o and has to travel with the node.
        XMLParser1 other;
        other.initWithXMLString("<o xmlns:p='urn:p'><p:n>v</p:n></o>");
        EXPECT_TRUE(parser.addChildToNode(other.getNodeForXQuery("/o/*"), root));
        EXPECT_FALSE(other.nodeExistsXQuery("/o/*"));
    }
    EXPECT_EQ(written(root), R"(<r><p:n xmlns:p="urn:p">v</p:n></r>)");
}

TEST_F(XMLParser1Test, RefusesWhatWouldBreakTheTree) {
    XMLNodeHandle root = parse("<r><c>t</c></r>");
    // Putting the root under its own child would close a loop in the tree.
    EXPECT_FALSE(parser.addChildToNode(root, parser.getNodeForXQuery("//c")));
    EXPECT_FALSE(parser.addChildToNode("n", "v", parser.getNodeForXQuery("//text()")));
    EXPECT_FALSE(parser.addChildToNode("n", "v", nullptr));
    EXPECT_FALSE(parser.addAttributeToNode(root, "a b", "v"));
    EXPECT_FALSE(parser.setValueForXQuery("//c", "\x01"));
    EXPECT_FALSE(parser.deleteNode(nullptr));
    EXPECT_FALSE(parser.addMapToNode(root, {}));
    // The bad name makes the call fail, but the other entry is still added, as the written result
    // shows.
    EXPECT_FALSE(parser.addMapToNode(root, {{"1st", "v"}, {"last", "v"}}));
    EXPECT_EQ(written(root), "<r><c>t</c><last>v</last></r>");
}

TEST_F(XMLParser1Test, ReadsNoExternalEntity) {
    const support::Sandbox sandbox;
    // The document is accepted, but the reference contributes nothing, so the brackets stay empty
    // and the file's content does not appear.
    parse("<!DOCTYPE r [<!ENTITY e SYSTEM 'file://" + sandbox.write("private", "secret") + "'>]><r>[&e;]</r>");
    std::string text;
    EXPECT_TRUE(parser.stringValueForXQuery("/r", text));
    EXPECT_EQ(text, "[]");
}

TEST_F(XMLParser1Test, TakesOnlyWhatItCanWriteAgain) {
    // Once the references are resolved, these namespace names hold a bare less-than sign or
    // ampersand, and the document is refused.
    for (const char* xml : {R"(<r xmlns:p="&lt;"/>)", R"(<r><a xmlns="&amp;x"/></r>)"}) {
        XMLParser1 refusing;
        EXPECT_FALSE(refusing.initWithXMLString(xml)) << xml;
    }
    // A quote or a greater-than sign in a namespace name is accepted, as is an escaped less-than
    // sign in an ordinary attribute. Each must survive being written and read again.
    parse(R"(<r xmlns:p='a"b' xmlns:q="&gt;"><p:a q:b="&lt;"/></r>)");
    std::string written;
    ASSERT_TRUE(parser.getXMLString(written));
    XMLParser1 again;
    EXPECT_TRUE(again.initWithXMLString(written)) << written;
}

// A piece of a document reads alone as it read in its place.
TEST_F(XMLParser1Test, WritesANodeWithTheNamespacesThatItsAncestorsDeclare) {
    const std::string xml =
        "<command xmlns:p='u' xmlns:q='v'><xmlData><p:data q:a='1'><p:x xmlns:p='w'/></p:data></xmlData></command>";
    parse(xml);
    std::string first;
    EXPECT_TRUE(parser.getNodeFirstChildString(parser.getNodeForXQuery("//xmlData"), first));
    EXPECT_EQ(support::strictXmlComplaint(first), std::nullopt) << first;
    // The node binds p itself, so the outer p is not added, nor is q, which it does not use.
    // Matching by local-name() needs no prefix in the query.
    EXPECT_EQ(written(parser.getNodeForXQuery("//*[local-name()='x']")), R"(<p:x xmlns:p="w"/>)");
    XMLParser1 again;
    ASSERT_TRUE(again.initWithXMLString(xml));
    std::string whole;
    std::string original;
    parser.getXMLString(whole);
    // A second reading of the same text serves as the yardstick: writing pieces must not leave
    // extra declarations in the tree.
    again.getXMLString(original);
    EXPECT_EQ(whole, original);
}

TEST_F(XMLParser1Test, ExpandsNoEntityOfTheDocumentsOwn) {
    // Each reference stands for the whole entity, which the library measures only once.
    std::string references;
    // Expanded, 5000 references to 2000 characters would make 10 million, while the document
    // itself has only about 17,000.
    for (int copy = 0; copy < 5000; ++copy)
        references += "&e;";
    const std::string xml = "<!DOCTYPE r [<!ENTITY e '" + std::string(2000, 'x') +
                            "'>]><r a='&lt;'>&lt;&#233;&amp;<b>" + references + "</b><![CDATA[&e;]]></r>";
    XMLNodeHandle root = parse(xml);

    std::vector<std::string> values;
    // The queries reach the text as elements, as strings computed by XPath and as bare nodes, so
    // that no route expands the entity.
    for (const char* query : {"/r", "/r/b", "string(/r)", "concat(/r, /r/@a)", "//b/node()"})
        parser.stringValueListForXQuery(query, values, nullptr);
    for (const auto& map : {parser.getMapFromNode(root), parser.getMapOfNode(root), parser.getAttrsMapOfNode(root)}) {
        for (const auto& [name, value] : map)
            values.push_back(value);
    }
    for (const std::string& value : values)
        EXPECT_LE(value.size(), xml.size()) << value.substr(0, 40);
    // The predefined and numeric references are resolved, the references inside b add nothing, and
    // the CDATA text stays as typed. The whole value is 7 bytes, so the cut at 64 matters only on
    // failure.
    EXPECT_EQ(values.front().substr(0, 64), "<\u00E9&&e;");
}

}  // namespace
