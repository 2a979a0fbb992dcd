/*
 * Exercises PrefsManagerWrapper in its two roles: sending preference requests through a gateway,
 * and serving a local configuration file. For the second, the fixture writes a file to a sandbox,
 * has the recording host reply with its path and calls initLocalConfig(). The tests then look at
 * the three views of the loaded data: single properties, the XML put together for publishing, and
 * redirected addresses. A client is often loaded repeatedly, because what survives a reload is
 * part of the behaviour.
 */
#include <thread>

#include <gmock/gmock.h>

#include "applet/ExternalGatewayBase.h"
#include "applet/PrefsManagerWrapper.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/Sandbox.h"
#include "tests/support/StrictXml.h"

namespace {

using testing::ElementsAre;

const std::string kDeclaration = R"(<?xml version="1.0"?>)";

// Builds the line that describe() gives for a request. The target, version and appID repeat what
// the fixture passes to the client's constructor.
std::string request(const std::string& name, const std::string& fields) {
    return "Applet/Prefs/2.0 " + name + " " + kDeclaration + "<ranthprefs><appID>domain</appID>" + fields +
           "</ranthprefs>";
}

// Inserts both texts without escaping, so callers must pass addresses free of markup characters.
// Order and duplicates are kept, which the test of the most specific entry relies on.
std::string redirections(const FenwoUtils::XMLFields& links) {
    std::string xml;
    for (const auto& [from, to] : links)
        xml += "<link><from>" + from + "</from><to>" + to + "</to></link>";
    return "<redirections><hostRedirections>" + xml + "</hostRedirections></redirections>";
}

class PrefsManagerWrapperTest : public testing::Test {
protected:
    PrefsManagerWrapperTest() { gateway.registerHost(host.callbacks()); }

    bool load(const std::string& content) { return loadFile("<RanthConfig>" + content + "</RanthConfig>"); }

    // Takes a whole document, for tests that need their own root element. The reply must be in
    // place before initLocalConfig(), which asks the host for the path. Each call overwrites the
    // same file.
    bool loadFile(const std::string& whole) {
        const std::string path = sandbox.write("config.xml", whole);
        host.reply("GetLocalConfigXmlPath", "<r><output>" + path + "</output></r>");
        return client.initLocalConfig();
    }

    support::Sandbox sandbox;
    support::RecordingHost host;
    ExternalGatewayBase gateway;
    PrefsManagerWrapper client{&gateway, {"Me", "1.0", "me-1", "Prefs", "2.0", "domain", true}};
};

TEST_F(PrefsManagerWrapperTest, WritesEachRequest) {
    // Starts out filled to show that an unanswered request empties it, although a default was
    // passed and the call returns true.
    std::string value = "old";
    EXPECT_TRUE(client.getValue("k", "<d>", value, false));
    EXPECT_EQ(value, "");
    client.setValue("k", "v", false, true);
    client.clearValue("k", true);
    // With false the global element is missing altogether rather than written as false.
    EXPECT_TRUE(client.clearPrefCache(false));
    client.save(true);

    const std::string encrypted = "<encrypted>true</encrypted>";
    const std::string global = "<global>true</global>";
    EXPECT_THAT(support::describe(host.sent()),
                ElementsAre(request("GetValue", "<key>k</key><default>&lt;d&gt;</default>" + encrypted),
                            request("SetValue",
                                    "<key>k</key><value>v</value>" + encrypted + "<persist>false</persist>" + global),
                            request("ClearValue", "<key>k</key>" + encrypted + global),
                            request("ClearPrefCache", encrypted), request("Save", "")));
    const MessageObject last = host.sent().back();
    EXPECT_EQ(last.sourceID + " " + last.sourceVersion + " " + last.sourceInstanceID, "Me 1.0 me-1");
}

TEST_F(PrefsManagerWrapperTest, TakesOnlySuccessForAConfirmation) {
    for (const std::string reply : {"Success", "success", ""}) {
        for (const char* name : {"SetValue", "ClearValue", "Save", "GetValue"})
            host.reply(name, reply);
        EXPECT_EQ(client.setValue("k", "v", true, false), reply == "Success") << reply;
        EXPECT_EQ(client.clearValue("k", false), reply == "Success");
        EXPECT_EQ(client.save(false), reply == "Success");

        std::string value;
        client.getValue("k", "d", value, false);
        // The reply is stored as it came: even an empty one is not replaced by the default "d".
        EXPECT_EQ(value, reply);
    }
}

TEST_F(PrefsManagerWrapperTest, ReadsPropertiesAndPublishesThem) {
    const std::string table = redirections({{"a", "b"}});
    ASSERT_TRUE(load(table + R"(<config><namespace name="ns">
        <p name="twice">1</p><p name="twice">2</p><p name="empty"/><other name="tree"><x>1</x></other>
        </namespace><namespace name="bare"/></config>)"));

    // The first of two equal names wins the lookup, yet both appear in the published XML below.
    EXPECT_EQ(client.getNamespaceProperty("ns", "twice", "none"), "1");
    // Nested markup is returned as text, and the same text is escaped when published.
    EXPECT_EQ(client.getNamespaceProperty("ns", "tree", "none"), "<x>1</x>");
    // An empty property counts as absent: the caller's default is returned and the XML has no
    // element for it.
    EXPECT_EQ(client.getNamespaceProperty("ns", "empty", "none"), "none");
    EXPECT_EQ(client.getNamespaceProperty("bare", "twice", "none"), "none");
    EXPECT_EQ(client.localConfigXml(), kDeclaration +
                                           "<data><configs><ns><twice>1</twice><twice>2</twice>"
                                           "<tree>&lt;x&gt;1&lt;/x&gt;</tree></ns><bare></bare></configs>" +
                                           table + "</data>");
}

TEST_F(PrefsManagerWrapperTest, KeepsNamesFromTheFileOutOfTheMarkup) {
    // Names become element names in the published XML. The first one reads as "a/><b" once
    // unescaped and would break out of its tag, so that property is dropped while "ok" stays.
    ASSERT_TRUE(load(R"(<config><namespace name="ns"><p name="a/>&lt;b">1</p><p name="ok">2</p></namespace>
        <namespace name="two words"><p name="k">3</p></namespace></config>)"));

    EXPECT_EQ(client.localConfigXml(), kDeclaration + "<data><configs><ns><ok>2</ok></ns></configs></data>");
    // A name with a space cannot be an element, so its whole namespace is missing from the XML,
    // but lookups still find it.
    EXPECT_EQ(client.getNamespaceProperty("two words", "k", "none"), "3");
}

TEST_F(PrefsManagerWrapperTest, PublishesWhatAStrictReaderTakesFromAFileThatUsesNamespaces) {
    // The prefixes are declared on a root element that the published XML does not contain.
    // Properties and namespaces with a prefix in their names are dropped, and the character 1,
    // which XML forbids, becomes U+FFFD.
    ASSERT_TRUE(loadFile(R"(<?xml version="1.0"?><RanthConfig xmlns:h="urn:h" xmlns:r="urn:r" xmlns:unused="urn:u">
        <config><namespace name="ns"><p name="h:k">1</p><p name="ok">&#1;2</p></namespace>
        <namespace name="h:ns"><p name="k">3</p></namespace></config>
        <redirections r:version="2"><h:hostRedirections><link><from>a</from><to>b</to></link></h:hostRedirections>
        <inner xmlns:h="urn:inner"><h:x/></inner></redirections></RanthConfig>)"));

    const std::string xml = client.localConfigXml();
    EXPECT_EQ(support::strictXmlComplaint(xml), std::nullopt) << xml;
    EXPECT_THAT(xml, testing::HasSubstr("<configs><ns><ok>\uFFFD2</ok></ns></configs>"));
    // The declarations in use move from the lost root to this element; the unused one does not
    // come along.
    EXPECT_THAT(xml, testing::HasSubstr(R"(<redirections r:version="2" xmlns:h="urn:h" xmlns:r="urn:r">)"));
    // This element binds the prefix itself, so its own declaration stays as it is.
    EXPECT_THAT(xml, testing::HasSubstr(R"(<inner xmlns:h="urn:inner"><h:x/></inner>)"));
}

TEST_F(PrefsManagerWrapperTest, PublishesOnlyWhatAStrictReaderTakesOfRedirectionsThatMisuseNamespaces) {
    const support::LogRecorder log;
    // Pairs the content of the redirections with what is published of it. An element or attribute
    // with an undeclared prefix goes, and its siblings stay. Of repeated attributes the first is
    // kept, and prefixes bound to the same name count as one: p and q both mean "u", so q:a
    // repeats p:a and is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"<q:x/><kept/>", "<kept/>"},
        {"<x q:a='1' b='2'/>", R"(<x b="2"/>)"},
        {"<x a='1' a='2'/>", R"(<x a="1"/>)"},
        {"<x xmlns:p='u' xmlns:q='u' p:a='1' q:a='2'><p:y/></x>", R"(<x xmlns:p="u" xmlns:q="u" p:a="1"><p:y/></x>)"},
        {"<x xmlns:p='' xmlns:q='a&lt;b' xmlns:='urn:e' xmlns:r='a&amp;#1'><p:y/><z q:a='1'/></x>", "<x><z/></x>"},
        {"<a:b:c xmlns:a='u'/><:w/><x-/>", "<x-/>"},
        {"<x xmlns:xml='urn:bad' xmlns:xmlns='urn:bad' xmlns:p='u' xmlns:p='v' xml:lang='en'/>",
         R"(<x xmlns:p="u" xml:lang="en"/>)"},
        {"<x xmlns='urn:d'><y xmlns='\u00E9'/><z xmlns=''/></x>", R"(<x xmlns="urn:d"><y/><z xmlns=""/></x>)"},
    };
    for (const auto& [inner, published] : cases) {
        ASSERT_TRUE(load(std::string("<redirections>") + inner + "</redirections>")) << inner;
        const std::string xml = client.localConfigXml();
        EXPECT_EQ(support::strictXmlComplaint(xml), std::nullopt) << xml;
        EXPECT_EQ(xml, kDeclaration + "<data><configs></configs><redirections>" + published + "</redirections></data>");
    }
    // One warning for each load, however many names that load refuses.
    EXPECT_EQ(log.count(fenwo::kLogWarn, "PrefsManagerWrapper",
                        "The local configuration's redirections hold names that a reader of namespaces refuses; they "
                        "are left out of its XML"),
              static_cast<int>(std::size(cases)));
}

TEST_F(PrefsManagerWrapperTest, KeepsFirstValuesThroughReloadsAndFailures) {
    EXPECT_FALSE(client.initLocalConfig());
    ASSERT_TRUE(load("<config><namespace name='ns'><p name='a'>1</p></namespace></config>"));
    // Has to be read now, because the next load writes to the same path.
    const std::string firstText = support::readFile(sandbox.path("config.xml"));
    ASSERT_TRUE(load("<config><namespace name='ns'><p name='a'>2</p><p name='b'>2</p></namespace></config>"));
    // The unclosed element makes the load fail as a whole, so not even the well-formed "c" before
    // it is taken.
    EXPECT_FALSE(load("<config><namespace name='ns'><p name='c'>3</p></namespace><unclosed>"));

    EXPECT_EQ(client.getNamespaceProperty("ns", "a", "none"), "1");
    // A reload adds names that are new but does not change "a", which keeps its first value.
    EXPECT_EQ(client.getNamespaceProperty("ns", "b", "none"), "2");
    EXPECT_EQ(client.getNamespaceProperty("ns", "c", "none"), "none");
    EXPECT_EQ(client.localConfigText(), firstText);
    // Unlike the properties and the text, the published XML does not outlast a failed load.
    EXPECT_EQ(client.localConfigXml(), kDeclaration + "<data/>");
}

TEST_F(PrefsManagerWrapperTest, RedirectsByTheMostSpecificEntry) {
    ASSERT_TRUE(load(redirections({{"a.example", "host.example"},
                                   {"a.example", "late.example"},
                                   {"https://a.example", "http://scheme.example"},
                                   {"https://a.example/page", "https://page.example/"},
                                   {"b.example", ""}})));
    // Scheme, host and path together beat scheme and host, which beat the host alone; the rest of
    // the address is carried over, as "?q=1" is. A host entry replaces each occurrence, in the
    // query too, and the earlier of two equal entries wins. A port makes a different host, and an
    // empty target changes nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"https://a.example/page?q=1", "https://page.example/?q=1"},
        {"https://a.example/other?q=1", "http://scheme.example/other?q=1"},
        {"wss://a.example/x?back=a.example", "wss://host.example/x?back=host.example"},
        {"https://a.example:8443/x", "https://a.example:8443/x"},
        {"https://b.example/a.example", "https://b.example/a.example"},
        {"x:", "x:"},
        {"", ""},
    };
    for (const auto& [url, redirected] : cases)
        EXPECT_EQ(client.getRedirectionUrl(url), redirected);
    EXPECT_EQ(PrefsManagerWrapper::getProtocolFromURL("a.example"), "http://");
}

TEST_F(PrefsManagerWrapperTest, MayBeReadFromInsideASendAndFromOtherThreads) {
    const std::string path = sandbox.write("c.xml", "<RanthConfig>" + redirections({{"a", "b"}}) + "</RanthConfig>");
    // Reads the client while its own request is still being sent, which would hang if the client
    // held a plain lock across the send.
    host.respond("GetLocalConfigXmlPath", [&](const MessageObject&) {
        client.localConfigXml();
        return "<output>" + path + "</output>";
    });

    // May run before or after the load, so both answers are right. The thread is joined when the
    // test's scope ends.
    const std::jthread reader([&] { EXPECT_THAT(client.getRedirectionUrl("a"), testing::AnyOf("a", "b")); });
    EXPECT_TRUE(client.initLocalConfig());
}

}  // namespace
