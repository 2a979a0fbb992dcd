/*
 * Wires CmdCntrClient to a gateway whose host callbacks belong to a recording host, then compares
 * the messages that arrive there with exact text. Answers travel the other way: a test stores a
 * reply under a message name, and the client's return value shows how it reads that text.
 */
#include <gmock/gmock.h>

#include "applet/CmdCntrClient.h"
#include "applet/ExternalGatewayBase.h"
#include "tests/support/RecordingHost.h"

namespace {

using testing::ElementsAre;

class CmdCntrClientTest : public testing::Test {
protected:
    CmdCntrClientTest() { gateway.registerHost(host.callbacks()); }

    support::RecordingHost host;
    ExternalGatewayBase gateway;
    // Takes the gateway's address, so it is declared after the gateway and destroyed before it.
    const CmdCntrClient client{&gateway, {"Me", "1.0", "me-1"}};
};

TEST_F(CmdCntrClientTest, ForwardsMessagesAsynchronously) {
    EXPECT_TRUE(client.sendMessageToCmdCntr("m", "<a/>", "TIRRA", "2.0", "t-1"));
    EXPECT_TRUE(client.sendMessageToWendle("m", "<b/>"));
    EXPECT_TRUE(client.sendMessageToLumivoLibrary("m", "<c/>"));
    EXPECT_TRUE(client.sendMessageToMovraProcess("m", "<d/>"));
    EXPECT_TRUE(client.sendBroadcastMessage("m", "<e/>"));

    EXPECT_THAT(
        support::describe(host.sent()),
        ElementsAre("CmdCtr/TIRRA/2.0#t-1 m [async] <a/>", "CmdCtr/WENDLE m [async] <b/>", "CmdCtr/LIBS m [async] <c/>",
                    "CmdCtr/MOVRA m [async] <d/>", "CmdCtr/Broadcast m [async] <e/>"));
    // The described text leaves out the source fields, so one message is checked for them
    // separately.
    const MessageObject first = host.sent().front();
    EXPECT_EQ(first.sourceID + " " + first.sourceVersion + " " + first.sourceInstanceID, "Me 1.0 me-1");
}

TEST_F(CmdCntrClientTest, SendsNothingWithoutANameOrASpecifier) {
    EXPECT_FALSE(client.sendBroadcastMessage("", "<a/>"));
    // An asynchronous launch otherwise reports true, as a later test shows, so false here means
    // that the empty name is refused before sending.
    EXPECT_FALSE(client.launchAppEx("", true, "", true));
    EXPECT_FALSE(client.isAppRunningEx(""));
    EXPECT_EQ(client.getProcessIdEx(""), 0);
    EXPECT_THAT(host.sent(), ElementsAre());
}

TEST_F(CmdCntrClientTest, TakesOnlyOneForYes) {
    // The comparison is exact: "true" and "1 " with its trailing space both count as no.
    for (const std::string reply : {"1", "true", "1 ", ""}) {
        for (const char* name : {"launchAppEx", "isAppRunningEx", "isAppInstalledEx", "isEndPointAvailable"})
            host.reply(name, reply);
        const bool isYes = reply == "1";
        EXPECT_EQ(client.launchAppEx("app", true, "", false), isYes) << reply;
        EXPECT_EQ(client.isAppRunningEx("app"), isYes);
        EXPECT_EQ(client.isAppInstalledEx("app"), isYes);
        // The answer is the word "true" or "false" rather than a bool, and it rests on the reply
        // to isEndPointAvailable.
        EXPECT_EQ(client.isLumivoInstallerRunning(), isYes ? "true" : "false");
        // Asynchronous, so the result does not depend on the reply: even an empty one gives true
        // here.
        EXPECT_TRUE(client.launchAppEx("app", true, "", true));
    }
}

TEST_F(CmdCntrClientTest, AsksAboutApplications) {
    host.reply("getProcessIdEx", "4711");
    host.reply("getAppPathEx", "/Applications/A.app");

    EXPECT_EQ(client.getProcessIdEx("a"), 4711);
    EXPECT_EQ(client.getAppPathEx("a"), "/Applications/A.app");
    // The angle brackets show that the command line is escaped on its way into the XML.
    client.launchAppEx("a", false, "--x=<1>", true);
    client.isLumivoInstallerRunning();

    EXPECT_THAT(
        support::describe(host.sent()),
        ElementsAre("CmdCtr getProcessIdEx a", "CmdCtr getAppPathEx a",
                    R"(CmdCtr launchAppEx [async] <?xml version="1.0"?><xmlData><specifier>a</specifier>)"
                    "<focus>0</focus><cmdLine>--x=&lt;1&gt;</cmdLine></xmlData>",
                    R"(CmdCtr isEndPointAvailable <?xml version="1.0"?><xmlData><appID>SORVA</appID></xmlData>)"));
    EXPECT_EQ(host.sent().back().sourceInstanceID, "");
}

}  // namespace
