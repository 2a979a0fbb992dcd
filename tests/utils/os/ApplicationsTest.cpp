// Installed applications and browser sign-on, through the real `open` helper.
#include <filesystem>

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "tests/support/LogRecorder.h"
#include "tests/support/Programs.h"
#include "utils/os/AppUtils.h"
#include "utils/os/WebSSOUtils.h"

namespace FenwoUtils {
namespace {

using support::addApplication;
using support::ranOnceWith;
using testing::ElementsAre;
using testing::EndsWith;

constexpr char kAwkwardUrl[] = "https://signin.example/?a=b c&q=\"'$(id);`id` %u %25\\&access_token=SECRET";

class Applications : public testing::Test {
protected:
    void addEntry(const std::string& name, const std::string& keys, const std::string& dataFolder = "usr/share") {
        sandbox_.write(dataFolder + "/applications/" + name + ".desktop", "[Desktop Entry]\nType=Application\n" + keys);
    }

    support::Sandbox sandbox_;
    support::LogRecorder log_;
};

TEST_F(Applications, AreFoundByIdentifierUnlessInTheTrash) {
    const std::string editor = addApplication(sandbox_, "Applications/Suite/Edit.app",
                                              {{"CFBundleIdentifier", "example.edit"}, {"CFBundleVersion", "12.3.1"}});
    addApplication(sandbox_, "Applications/.Trash/Old.app", {{"CFBundleIdentifier", "example.old"}});
    addApplication(sandbox_, "Applications/Nameless.app");
    std::string path;
    EXPECT_TRUE(AppUtils::getApplicationForBundle("example.edit", path));
    for (const char* absent : {"", "example.old", "example.other"})
        EXPECT_FALSE(AppUtils::getApplicationForBundle(absent, path)) << absent;
    EXPECT_EQ(path, editor);

    EXPECT_EQ(AppUtils::getVersionofInstalledApp("", "example.edit", "12"), "12.3.1");
    EXPECT_EQ(AppUtils::getVersionofInstalledApp("", "example.edit", "3"), "");
    EXPECT_EQ(AppUtils::getVersionofInstalledApp("", "Example.Edit", ""), "");
}

TEST_F(Applications, ABrowserIsSupportedWhenItIsKnownAndInstalled) {
    addApplication(sandbox_, "Applications/Safari.app", {{"CFBundleIdentifier", "com.apple.Safari"}});
    addEntry("firefox-esr", "Exec=true %u\n");
    addEntry("google-chrome", "Exec=/uninstalled/chrome %U\n");
    addEntry("opera", "Exec=true\n");
    addEntry("opera", "Exec=true\nHidden=true\n", "Users/tester/.local/share");
    const std::pair<const char*, std::string> cases[] = {{"SaFaRi", "untouched"},
                                                         {"firefox", "untouched"},
                                                         {"chrome", "browser-not-installed"},
                                                         {"opera", "browser-not-installed"},
                                                         {"lynx", "browser-not-supported"}};
    for (const auto& [browser, expected] : cases) {
        std::string reason = "untouched";
        EXPECT_EQ(WebSSOUtils::isBrowserSupportedForWebSSO(browser, reason), expected == "untouched") << browser;
        EXPECT_EQ(reason, expected) << browser;
    }
}

TEST_F(Applications, AnEntryThatIsNoFileHoldsUpNoLookUp) {
    addEntry("firefox-esr", "Exec=true %u\n");
    const std::string planted = sandbox_.makeFolder("Users/tester/.local/share/applications");
    ASSERT_EQ(mkfifo((planted + "/a-pipe.desktop").c_str(), S_IRWXU), 0);
    std::filesystem::create_symlink("/dev/zero", planted + "/endless.desktop");
    std::string reason;
    EXPECT_TRUE(WebSSOUtils::isBrowserSupportedForWebSSO("firefox", reason));
}

TEST_F(Applications, ANamedBrowserGetsTheUrlUnchangedAndTheLogGetsNoToken) {
    addApplication(sandbox_, "Applications/Google Chrome.app");
    const std::string firefox = sandbox_.addRecordingTool("my programs/firefox");
    addEntry("firefox-esr", "Name=Firefox ESR\nExec = \"" + firefox + R"(" "a \\"b\\"" 100%% %i %u --last)" +
                                "\n[Desktop Action private]\nHidden=true\n");
    sandbox_.addRecordingTool("bin/suite");
    addEntry("internet-suite", "Name=SeaMonkey\nExec=suite\n");

    for (const char* browser : {"CHROME", "Firefox"})
        EXPECT_TRUE(WebSSOUtils::openWebSSOURLInBrowser(browser, kAwkwardUrl));
    EXPECT_TRUE(WebSSOUtils::openWebSSOURLInBrowser("seamonkey", "--profile=/tmp"));
    EXPECT_TRUE(ranOnceWith(sandbox_, "Google Chrome", {kAwkwardUrl}));
    EXPECT_TRUE(ranOnceWith(sandbox_, "firefox", {"a \"b\"", "100%", kAwkwardUrl, "--last"}));
    EXPECT_TRUE(ranOnceWith(sandbox_, "suite", {"./--profile=/tmp"}));
    EXPECT_THAT(sandbox_.callsOf("xdg-open"), ElementsAre());
    EXPECT_TRUE(log_.mentions("https://signin.example/"));
    EXPECT_FALSE(log_.mentions("SECRET"));
}

TEST_F(Applications, TheDefaultBrowserStepsInForAMissingOne) {
    EXPECT_TRUE(WebSSOUtils::openWebSSOURLInBrowser("firefox", kAwkwardUrl));
    EXPECT_TRUE(ranOnceWith(sandbox_, "xdg-open", {kAwkwardUrl}));
    EXPECT_THAT(log_.texts(fenwo::kLogError),
                ElementsAre(EndsWith("failed with return code 1. Opening URL in default browser")));
    EXPECT_FALSE(log_.mentions("SECRET"));
}

TEST_F(Applications, TheDefaultBrowserStepsInForAnUnknownOne) {
    EXPECT_TRUE(WebSSOUtils::openWebSSOURLInBrowser("Lynx", kAwkwardUrl));
    EXPECT_TRUE(ranOnceWith(sandbox_, "xdg-open", {kAwkwardUrl}));
    EXPECT_THAT(log_.lines(),
                ElementsAre(support::LogLine{fenwo::kLogInfo, "HoviContainer", "WebSSOUtils",
                                             "Browser Lynx unidentified. Opening URL in default browser"}));
}

}  // namespace
}  // namespace FenwoUtils
