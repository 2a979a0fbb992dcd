#include <thread>

#include "tests/support/Programs.h"
#include "tests/utils/logging/LogTargetFixture.h"

namespace fs = std::filesystem;

namespace fenwo {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

using LogLines = LogTargetFixture;

TEST_F(LogLines, TheFirstMarkerFileLowersTheLevel) {
    const struct {
        std::vector<std::string> markers;
        Log_Level asked, level;
    } cases[] = {
        {{}, kLogError, kLogError},
        {{"qem.debug"}, kLogInfo, kLogDebug},
        {{"qem.debug", "qem.trace"}, kLogNone, kLogTrace},
        {{"Fenwo.debug", "qem.trace"}, kLogInfo, kLogDebug},
        {{"Fenwo.debug", "Fenwo.trace"}, kLogInfo, kLogTrace},
        {{"Fenwo.debug"}, kLogTrace, kLogTrace},
        {{"Fenwo.trace/a folder is no marker"}, kLogInfo, kLogInfo},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::PrintToString(row.markers));
        fs::remove_all(sandbox_.path(kLogs));
        for (const std::string& marker : row.markers)
            put(marker);
        target_.setLogLevel(row.asked);
        EXPECT_EQ(target_.getLogLevel(), row.level);
        if (row.asked == kLogInfo) {
            EXPECT_EQ(LogTargetDefault("New").getLogLevel(), row.level);
        }
        EXPECT_FALSE(fs::exists(log_));
    }
}

TEST_F(LogLines, HaveElevenColumnsAndAreWrittenFromTheLevelUpWhileRegistered) {
    constexpr unsigned long long kTime = 1'797'685'509'042;
    sandbox_.setEnvironment("TZ", "CET-1");
    write(target_, kLogError, kTime, "too early");
    ASSERT_TRUE(target_.onRegisterTarget());
    write(target_, kLogDebug, kTime, "too fine");
    write(target_, kLogInfo, kTime, "%s %d%%", "done", 100);
    write(target_, Log_Level{80}, kTime, "");
    write(target_, kLogFatal, kTime, "Bearer eyJhbGci.eyJzdWIi.sig");
    target_.writeLog(kLogError, "a", "b", "c", "d", "", "f", "as it is %s", nullptr, kTime, true);
    EXPECT_TRUE(target_.onUnregisterTarget());
    write(target_, kLogError, kTime, "too late");

    const auto line = [](const std::string& level, const std::string& message) {
        return "12/19/26 14:05:09:042 | [" + level + "] | a | b | c | d |  | f | " + std::to_string(gettid()) + " | " +
               std::to_string(geteuid()) + " | " + message + "\n";
    };
    EXPECT_EQ(support::readFile(log_), line("INFO", "done 100%") + line("ALL", "") +
                                           line("WARN", "Found access/device token. Log skipped.") +
                                           line("ERROR", "as it is %s"));

    sandbox_.write("System/Library/CoreServices/SystemVersion.plist",
                   support::propertyListOf({{"ProductVersion", "10.5.8"}}));
    EXPECT_EQ(LogTargetDefault("Old").getCurrentThreadID(), "");
}

TEST_F(LogLines, NeverShowCredentials) {
    const std::string filler(4080, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"<PassWord>Secret</passworD>", "<PassWord>****</passworD>"},
        {"<user>a</user><user></user><user>Long name</user>", "<user>****</user><user></user><user>****</user>"},
        {"</user>a<user>b</user>c<user>", "</user>a<user>****</user>c<user>"},
        {"<proxy-user>a</proxy-user><proxypass>b</proxypass>",
         "<proxy-user>****</proxy-user><proxypass>****</proxypass>"},
        {"<users>a</users><user id='1'>b</user>", "<users>a</users><user id='1'>****</user>"},
        {"<password type=\"x\">Secret</password>", "<password type=\"x\">****</password>"},
        {"<password >Secret</password >", "<password >****</password >"},
        {"<password hint='a>b'>Secret</password>", "<password hint='a>b'>****</password>"},
        {"<user id='1'/>a<user/><user\tid='2'>b</user>", "<user id='1'/>a<user/><user\tid='2'>****</user>"},
        {"a.eyJ and eyJ", "a.eyJ and eyJ"},
        // Every form that a line can carry a credential or a user name in.
        {"<data username='bob' password='hunter2'/><users>2</users>",
         "<data username='****' password='****'/><users>2</users>"},
        {R"({"proxyPassword":"hunter2","proxyUser":"bob","users":2})",
         R"({"proxyPassword":"****","proxyUser":"****","users":2})"},
        {"via http://alice:S3cret@proxy.example:3128 with proxypassword=hunter2&x=1",
         "via http://****@proxy.example:3128 with proxypassword=****&x=1"},
        {"access_token=opaque-1 expires=5", "access_token=**** expires=5"},
        {"Bearer opaque-1 for <key>proxyuser</key><string>bob</string> via http%3A%2F%2Fbob%3Ap%40h",
         "Bearer **** for <key>proxyuser</key><string>****</string> via http%3A%2F%2F****%40h"},
        // A long message is cut, but not so that a secret loses the close tag by which it is known.
        {filler + filler, filler + filler.substr(0, 14)},
        {filler + "<password>Secret</password>", filler + "<password>****"},
    };
    ASSERT_TRUE(target_.onRegisterTarget());
    for (const auto& [message, written] : cases) {
        write(target_, kLogInfo, 0, "%s", message.c_str());
        EXPECT_EQ(messagesIn(log_).back(), written);
    }
    for (const char* name : {"proxyusername", "proxyuser", "username", "proxy-password", "proxypassword"}) {
        write(target_, kLogInfo, 0, "<%s>Secret</%s>", name, name);
        EXPECT_THAT(messagesIn(log_).back(), testing::HasSubstr(">****<")) << name;
    }
}

// A name that only begins like a hidden one is passed over without reading the rest of the line again.
TEST_F(LogLines, CredentialsAreHiddenInOnePass) {
    std::string message;
    while (message.size() < 4'000'000)
        message += "<users>";
    message += "<user>Secret</user>";
    std::string hidden;
    target_.hideDataOfXMLTag(message.c_str(), hidden);
    EXPECT_TRUE(hidden.ends_with("<users><user>****</user>"));
}

TEST_F(LogLines, AHeaderStandsInOnceOrIsMergedForGood) {
    sandbox_.setEnvironment("LANG", "de_AT.UTF-8");
    support::addApplication(sandbox_, "Applications/Utilities/Kavrin Lumivo/Parvo/Lumivo.app",
                            {{"CFBundleVersion", "5.1"}, {"CFBundleShortVersionString", "5.1"}});
    LogTargetDefault target("Test");
    ASSERT_TRUE(target.onRegisterTarget());
    const auto linesOf = [&](const stLogHeader* header) {
        fs::resize_file(log_, 0);
        target.logHeader(kLogInfo, "a", "b", "c", "d", header, true);
        return messagesIn(log_);
    };

    const stLogHeader once{.startLine = "100%s", .entries = {{"B: ", "2"}, {"A: ", "1"}}};
    EXPECT_THAT(linesOf(&once), ElementsAre("100%s", "A: 1", "B: 2"));

    const stLogHeader addition{.entries = {{"Build: ", "7"}}, .endLine = "end", .merge = true};
    const std::string merged[] = {
        std::string(78, '*'),     "Parvo Version: 5.1", "Bit: 64", "Build: 7", "OS Locale: de_DE",
        "OS Name: Mac OS 11.0.0", "OS Version: 11.0.0", "end",
    };
    EXPECT_THAT(linesOf(&addition), ElementsAreArray(merged));
    EXPECT_THAT(linesOf(nullptr), ElementsAreArray(merged));
}

TEST_F(LogLines, ArriveWholeFromThreadsThatShareATargetOrOnlyItsFile) {
    LogTargetDefault second("Second");
    ASSERT_TRUE(target_.onRegisterTarget() && second.onRegisterTarget());
    std::vector<std::jthread> threads;
    for (LogTargetDefault* target : {&target_, &target_, &second, &second}) {
        threads.emplace_back([target] {
            for (int line = 0; line < 200; ++line)
                write(*target, kLogInfo, 0, "whole");
        });
    }
    threads.clear();
    EXPECT_EQ(messagesIn(log_), std::vector<std::string>(800, "whole"));
}

}  // namespace
}  // namespace fenwo
