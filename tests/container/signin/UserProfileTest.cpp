// Who is signed in, relayed to the core and to the page.
#include "tests/container/signin/SignInTest.h"

namespace signin {
namespace {

using testing::ElementsAre;

const std::string kProfile = "<profileData><UserGuid>U1</UserGuid></profileData>";

// The prefix ends in a space, so a caller with data joins message and data with a space of its
// own, as toBoth does below.
Lines toCore(const std::string& messageAndData) {
    return {"Core " + messageAndData};
}

Lines asked(const std::string& message) {
    return {"Applet/RanthContainer_BL/1.0 " + message};
}

// The order counts, since told() is compared as a whole: the core hears first, then the person's
// guid is set, then the page gets the profile. An empty person still gives the line, with an empty
// pguid.
Lines signedIn(const std::string& person, const std::string& profile) {
    return toCore("SignInComplete") +
           Lines{"Applet/RanthPrefs_CoreExt/1.0 SetPersonGuid <ranthprefs><pguid>" + person + "</pguid></ranthprefs>"} +
           toPage("SignInComplete", profile);
}

using UserProfile = SignInTest;

TEST_F(UserProfile, EachAnnouncementReachesThoseWhoNeedIt) {
    // The guid U1 in this profile is the one that signedIn("U1", ...) expects to see passed on.
    host.reply("GetUserProfileXml", kProfile);
    host.reply("getZeltClientID", "client-7");
    // The escaped ampersand has to come out as it went in: a relay that decoded it would no longer
    // match the expected lines.
    const std::string data = "<user>a &amp; b</user>";
    const auto toBoth = [&](const std::string& message) {
        return toCore(message + " " + data) + toPage(message, data);
    };
    // Rows without a reply expect "true". The last two name one, because those messages return
    // what the host answered.
    const struct {
        std::string message;
        Lines sent;
        std::string reply = "true";
    } cases[] = {
        {"SignInComplete", asked("GetUserProfileXml") + signedIn("U1", kProfile)},
        {"SignOutComplete", toCore("SignOutComplete") + toPage("SignOutComplete")},
        {"UpdateUserProfile",
         asked("GetUserProfileXml") + toCore("UpdateUserProfile") + toPage("UpdateUserProfile", kProfile)},
        {"InvalidateUserProfile", toPage("InvalidateUserProfile")},
        {"UserContextData", toBoth("UserContextData")},
        {"LoggedOutUserContextData", toBoth("LoggedOutUserContextData")},
        {"LoadAnonymousUser", toBoth("LoadAnonymousUser")},
        {"UnloadAnonymousUser", toBoth("UnloadAnonymousUser")},
        {"SetProxyCredentials",
         Lines{"Applet/JORV_UIX/1.0 setProxyCredentials " + data} + toPage("SetProxyCredentials", data)},
        {"GetUserProfileXml", asked("GetUserProfileXml"), kProfile},
        {"getZeltClientID", asked("getZeltClientID"), "client-7"},
    };
    // The same data goes with each message, also with those whose expected lines leave it out.
    // SignOutComplete, for one, has to be relayed without it.
    for (const auto& [message, sent, reply] : cases) {
        SCOPED_TRACE(message);
        EXPECT_EQ(send(message, data), reply);
        EXPECT_EQ(told(), sent);
    }
}

TEST_F(UserProfile, SignInCompleteAsksForTheProfileAtMostThreeTimesAndClosesTheView) {
    const std::string lead = "ContainerMessageManager::SignInComplete(): ";
    const Lines ask = asked("GetUserProfileXml");
    // The count runs on over both sign-ins. In the first, request 1 gets nothing and request 2 the
    // profile, hence two asks. In the second, requests 3, 4 and 5 all get nothing, hence three
    // asks and then an announcement with an empty guid and profile.
    int requests = 0;
    host.respond("GetUserProfileXml", [&](const MessageObject&) { return ++requests == 2 ? kProfile : ""; });
    reachLoginPage();

    send("SignInComplete");
    EXPECT_EQ(told(), ask + ask + signedIn("U1", kProfile) + hidden("view-1") + destroyed("view-1"));
    EXPECT_EQ(host.log.count(30, "ContainerMessageManager", lead + "GetUserProfileXml Status:0"), 1);
    // Without this, the retry from the first sign-in would be counted among the two texts expected
    // below.
    host.log.clear();

    EXPECT_EQ(send("SignInComplete"), "true");
    // No hide or destroy follows here, as the first sign-in has already closed the view.
    EXPECT_EQ(told(), ask + ask + ask + signedIn("", ""));
    EXPECT_EQ(host.log.count(30, "ContainerMessageManager", lead + "GetUserProfileXml Status:1"), 1);
    EXPECT_THAT(host.log.texts(40), ElementsAre(lead + "Received empty userProfile. Retrying once",
                                                lead + "Received empty userProfile. Retrying twice"));
}

using SigningOut = support::ModuleTest;

// The first expectation shows that the path was there to forget; without it the last one could
// pass on arguments that never arrived.
TEST_F(SigningOut, ForgetsTheStartUpArguments) {
    startUp({{"routePath", "/private"}});
    EXPECT_THAT(send("GetCommandLineArguments"), testing::HasSubstr("/private"));
    send("SignOutComplete");
    EXPECT_THAT(send("GetCommandLineArguments"), testing::Not(testing::HasSubstr("/private")));
}

}  // namespace
}  // namespace signin
