/*
 * Checks the XML that analytics records produce, by comparing whole documents as text. The
 * expected text comes from one small builder for the event records and is spelled out for the
 * descriptor. Order therefore matters throughout, for fields as well as for parameters.
 */
#include <gmock/gmock.h>

#include "applet/AnalyticsEvents.h"

namespace {

using namespace Analytics;

// Escapes nothing, so that the tests state the escaped form themselves, such as &quot; for a
// quotation mark in a name.
std::string eventXml(const std::string& fields, const Attributes& parameters) {
    std::string xml = R"(<?xml version="1.0"?><event>)" + fields + "<eventParamData>";
    for (const auto& [name, value] : parameters)
        xml += "<eventParam name=\"" + name + "\">" + value + "</eventParam>";
    return xml + "</eventParamData></event>";
}

template <class Record>
std::string xmlOf(const Record& record) {
    std::string xml;
    EXPECT_TRUE(record.toXMLString(xml));
    return xml;
}

TEST(AnalyticsEvents, ATrackingEventLeavesOutEmptyFieldsButItsCode) {
    EXPECT_EQ(xmlOf(PlektEvent{}), eventXml("<eventCode></eventCode>", {}));

    // The two empty lists are the event's own parameters and its ingest parameters; the texts
    // follow in the order in which the XML has them.
    PlektEvent event{{}, {}, "c", "s", "g", "r", "t", "<b>"};
    EXPECT_TRUE(event.addEventAttribute("z\"", "&"));
    // An empty parameter value is kept, unlike an empty field.
    EXPECT_TRUE(event.addEventAttribute("a", ""));
    // A null name or value is refused and leaves no trace in the XML below.
    EXPECT_FALSE(event.addEventAttribute("n", nullptr));
    EXPECT_FALSE(event.addEventAttribute(nullptr, "v"));
    // Accepted, but it belongs to the ingest form and must not show up in this one.
    EXPECT_TRUE(event.addIngestAttribute("ingest", "only"));
    EXPECT_EQ(xmlOf(event), eventXml("<eventCode>c</eventCode><eventSubCode>s</eventSubCode><userGuid>g</userGuid>"
                                     "<eventReqActionCode>r</eventReqActionCode><userTID>t</userTID>"
                                     "<blob>&lt;b&gt;</blob>",
                                     {{"z&quot;", "&amp;"}, {"a", ""}}));
}

TEST(AnalyticsEvents, TheIngestFormAppendsToItsRecord) {
    PlektEvent event{{{"a", "1"}}, {{"i", "2"}}, "c", "s"};
    // The event's own parameters and its code fields get the prefix "hovi."; the ingest parameters
    // follow as they are, and the classification comes last.
    Attributes expected{{"hovi.a", "1"},
                        {"hovi.event_code", "c"},
                        {"hovi.event_subcode", "s"},
                        {"i", "2"},
                        {"event.workflow", "Debug"},
                        {"event.subtype", "log"},
                        {"event.subcategory", "Hovi"},
                        {"event.type", "debug"}};
    std::string xml;
    EXPECT_TRUE(event.toIngestXMLString(xml));
    EXPECT_EQ(xml, eventXml("", expected));

    // The fields come again; the classification does not, now that there are four pairs.
    event.ingestAttributes.pop_back();
    // Eight pairs become seven without event.type. The repeated code and subcode go in after the
    // first three, ahead of "i", which makes nine.
    expected.pop_back();
    expected.insert(expected.begin() + 3, {{"hovi.event_code", "c"}, {"hovi.event_subcode", "s"}});
    EXPECT_TRUE(event.toIngestXMLString(xml));
    EXPECT_EQ(xml, eventXml("", expected));
}

TEST(AnalyticsEvents, AnIngestEventNamesItsProjectWhenItHasOne) {
    IngestEvent event;
    event.addEventAttribute("a", "1");
    EXPECT_EQ(xmlOf(event), eventXml("", {{"a", "1"}}));
    event.projectName = "p";
    EXPECT_EQ(xmlOf(event), eventXml("<projectName>p</projectName>", {{"a", "1"}}));
}

// The empty prefix still gets its element, whereas a tracking event would leave an empty field
// out.
TEST(AnalyticsEvents, TheDescriptorHasAllItsFields) {
    EXPECT_EQ(xmlOf(ClientAppDescriptor{"Hovi", "1.0", ""}),
              R"(<?xml version="1.0"?><ClientAppDescriptor><clientAppName>Hovi</clientAppName>)"
              "<clientAppVersion>1.0</clientAppVersion><plektPrefix></plektPrefix></ClientAppDescriptor>");
}

}  // namespace
