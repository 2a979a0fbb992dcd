#include <thread>

#include <gmock/gmock.h>
#include <sys/personality.h>

#include "platform/Product.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/MachOFixture.h"
#include "tests/support/Programs.h"
#include "utils/files/FileUtils.h"
#include "utils/os/OSUtils.h"

namespace FenwoUtils {
namespace {

using namespace platform::macho;
using testing::ElementsAre;
using Version = OSUtils::OSVersion;

class OSQueries : public testing::Test {
protected:
    void setSystemVersion(const std::string& version) {
        sandbox_.write("System/Library/CoreServices/SystemVersion.plist",
                       support::propertyListOf({{"ProductVersion", version}}));
    }

    support::Sandbox sandbox_;
    support::LogRecorder log_;
};

TEST_F(OSQueries, VersionIsTheSystemsOwnElseThePlatformLevel) {
    std::string text;
    EXPECT_TRUE(OSUtils::GetCurrentOSVersionString(text, true));
    EXPECT_EQ(text, "11.0.0:64");
    const std::pair<const char*, const char*> cases[] = {
        {"13", "13.0.0"}, {"13.4.1.7", "13.4.1"}, {"12.x.3", "12.0.3"}, {".10..15b", "10.15.0"}, {"010.0x1", "10.0.0"}};
    for (const auto& [stored, expected] : cases) {
        setSystemVersion(stored);
        EXPECT_TRUE(OSUtils::GetCurrentOSVersionString(text, false));
        EXPECT_EQ(text, expected);
    }
}

TEST(OSVersions, CompareFieldByField) {
    const Version low{10, 15, 7}, high{11, 0, 0};
    EXPECT_EQ(OSUtils::CompareOSVersion(high, low), 1);
    EXPECT_EQ(OSUtils::CompareOSVersion({10, 9, 9}, low), -1);
    EXPECT_EQ(OSUtils::CompareOSVersion(low, low), 0);
    EXPECT_TRUE(OSUtils::IsOSVersionInRange(low, low, high));
    EXPECT_TRUE(OSUtils::IsOSVersionInRange(high, low, high));
    EXPECT_FALSE(OSUtils::IsOSVersionInRange({11, 0, 1}, low, high));
}

TEST_F(OSQueries, ArchitecturesOfABundleAreAppendedInItsOrder) {
    const auto architecturesWith = [&](const std::string& executable, std::vector<OSUtils::OSArchitecture> out = {}) {
        sandbox_.write("A.app/Contents/Linux/A", executable);
        const bool found = OSUtils::getApplicationArchitectures(sandbox_.path("A.app"), out);
        EXPECT_EQ(found, !out.empty());
        return std::vector<int>(out.begin(), out.end());
    };
    constexpr std::uint32_t kPowerPc = 18;
    const std::string fat = support::fatMachO({{kCpuArm64}, {kPowerPc}, {kCpuX86_64}});
    EXPECT_THAT(architecturesWith(fat, {OSUtils::kArchitectureI386}), ElementsAre(0, 2, 1));
    EXPECT_THAT(architecturesWith(support::thinMachO({.cpuType = kCpuI386, .magic = kMagic32})), ElementsAre(0));
    EXPECT_THAT(architecturesWith("\177ELF"), ElementsAre());
    OSUtils::OSArchitecture machine{};
    EXPECT_TRUE(OSUtils::GetCurrentOSArchitecture(machine));
    EXPECT_THAT(architecturesWith(support::readFile("/bin/true")), ElementsAre(machine));
    setSystemVersion("10.15");
    EXPECT_THAT(architecturesWith(fat), ElementsAre(1));
}

TEST_F(OSQueries, TimeZoneOffsetIsStandardTimes) {
    // At any date, one of the last two zones is in daylight saving.
    const std::pair<const char*, long> zones[] = {{"UTC0", 0},
                                                  {"IST-5:30", 19'800'000},
                                                  {"EST5EDT,M3.2.0,M11.1.0", -18'000'000},
                                                  {"AEST-10AEDT,M10.1.0,M4.1.0", 36'000'000}};
    for (const auto& [zone, expected] : zones) {
        sandbox_.setEnvironment("TZ", zone);
        long offset = 1;
        EXPECT_TRUE(OSUtils::GetTimeZoneOffset(offset));
        EXPECT_EQ(offset, expected) << zone;
    }
}

TEST_F(OSQueries, DnsSearchDomainsAreAppended) {
    std::vector<std::string> domains{"kept"};
    EXPECT_TRUE(OSUtils::GetMachineDnsList(domains));
    sandbox_.write("etc/resolv.conf",
                   "domain old.example\nsearch a.example\tb.example . # note\n#search c\nnameserver ::1\n");
    EXPECT_TRUE(OSUtils::GetMachineDnsList(domains));
    EXPECT_THAT(domains, ElementsAre("kept", "a.example", "b.example"));
}

TEST_F(OSQueries, RevealingAnItemOpensTheFolderThatHoldsIt) {
    EXPECT_FALSE(OSUtils::OpenFileInFinder(""));
    EXPECT_TRUE(OSUtils::OpenFileInFinder(sandbox_.makeFolder("My Files/album/")));
    EXPECT_TRUE(support::ranOnceWith(sandbox_, "xdg-open", {sandbox_.path("My Files")}));
}

TEST_F(OSQueries, LoginItemStatusNeedsTheAgentFileAndTheService) {
    EXPECT_EQ(OSUtils::GetLoginItemStatus(), 8);
    const std::string agent = sandbox_.write(std::string("Library/LaunchAgents/") + product::kLaunchAgentFileName, "");
    EXPECT_EQ(OSUtils::GetLoginItemStatus(), 7);
    const std::pair<const char*, int> answers[] = {{"echo 0", 3}, {"echo 1", 4}, {"echo 2", 5},
                                                   {"echo 3", 3}, {"echo 9", 1}, {"exit 1", 7}};
    for (const auto& [script, expected] : answers) {
        sandbox_.addRecordingTool("usr/libexec/login-item-status", script);
        EXPECT_EQ(OSUtils::GetLoginItemStatus(), expected) << script;
    }
    EXPECT_THAT(sandbox_.callsOf("login-item-status"), testing::Each(ElementsAre(agent)));
}

TEST_F(OSQueries, TheTranslatorPromptShowsOnlyWhereIntelCodeCannotRun) {
    // To a thread with this personality, the kernel says that the machine is a 32-bit one.
    std::thread([&] {
        if (personality(PER_LINUX32) < 0)
            GTEST_SKIP() << "the machine has no 32-bit personality";
        EXPECT_FALSE(OSUtils::ShowRosettaInstallPrompt(""));
        EXPECT_TRUE(log_.mentions("Finder path not invalid"));
        support::addApplication(sandbox_, "System/Library/CoreServices/Finder.app");
        EXPECT_FALSE(OSUtils::ShowRosettaInstallPrompt(""));
        EXPECT_TRUE(log_.mentions("pathToIntelProcess invalid"));

        std::string setup;
        ASSERT_TRUE(FileUtils::GetDirectoryPath(FileUtils::PATH_TYPE_WENDO, setup));
        ASSERT_TRUE(FileUtils::AppendPath(setup, "Velk/Setup.app") && FileUtils::CreateDirectoryAtPath(setup));
        EXPECT_TRUE(OSUtils::ShowRosettaInstallPrompt(sandbox_.path("Missing.app")));
        EXPECT_TRUE(support::ranOnceWith(sandbox_, "Finder", {setup}));

        sandbox_.write("proc/sys/fs/binfmt_misc/qemu-x86_64", "enabled\n");
        EXPECT_FALSE(OSUtils::ShowRosettaInstallPrompt(setup));
        EXPECT_TRUE(log_.mentions("Rosetta already present"));
    }).join();
}

}  // namespace
}  // namespace FenwoUtils
