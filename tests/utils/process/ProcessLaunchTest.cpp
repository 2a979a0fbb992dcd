#include <csignal>
#include <filesystem>
#include <future>
#include <latch>
#include <thread>

#include <gmock/gmock.h>
#include <linux/capability.h>
#include <sys/syscall.h>

#include "platform/system/Machine.h"
#include "platform/system/Users.h"
#include "tests/support/Background.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/Programs.h"
#include "tests/support/TestClock.h"
#include "tests/support/Wait.h"
#include "utils/files/SwitchToLoginUser.h"
#include "utils/process/ProcessUtils.h"

namespace FenwoUtils {
namespace {

using support::ranOnceWith;
using testing::Contains;
using testing::ElementsAre;
using testing::StartsWith;

constexpr unsigned long kUntouched = 77;

class ProcessLaunch : public testing::Test {
protected:
    bool launch(const std::string& path, const support::Arguments& arguments, bool wait, bool bringToFront = false) {
        error_ = exitCode_ = kUntouched;
        return ProcessUtils::LaunchProcess(path, arguments, error_, wait, exitCode_, bringToFront, 0);
    }

    support::Sandbox sandbox_;
    support::LogRecorder log_;
    unsigned long error_ = kUntouched;
    unsigned long exitCode_ = kUntouched;
};

TEST_F(ProcessLaunch, ReportsHowItWent) {
    const std::string tool = sandbox_.addRecordingTool("tool", "exit 3");
    const struct {
        std::string path;
        bool wait;
        unsigned long error, exitCode;
    } cases[] = {
        {"", true, ProcessUtils::kEmptyPath, kUntouched},
        {sandbox_.path("missing"), true, ProcessUtils::kMissingExecutable, kUntouched},
        {sandbox_.root(), true, ProcessUtils::kStartFailed, 0},
        {sandbox_.write("not-executable", ""), false, ProcessUtils::kStartFailed, 0},
        {tool, true, kUntouched, 3},
        {"/bin/false", false, kUntouched, 0},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.path);
        EXPECT_EQ(launch(expected.path, {"a b", "", "$HOME;"}, expected.wait), expected.error == kUntouched);
        EXPECT_EQ(error_, expected.error);
        EXPECT_EQ(exitCode_, expected.exitCode);
    }
    EXPECT_TRUE(ranOnceWith(sandbox_, "tool", {"a b", "", "$HOME;"}));
    EXPECT_EQ(log_.texts(fenwo::kLogError).size(), 4U);
}

TEST_F(ProcessLaunch, WaitsEvenWhereTheHostDiscardsExitStatuses) {
    const auto previous = std::signal(SIGCHLD, SIG_IGN);
    EXPECT_TRUE(launch("/bin/false", {}, false));
    EXPECT_EQ(exitCode_, 0U);
    EXPECT_TRUE(launch("/bin/false", {}, true));
    std::signal(SIGCHLD, previous);
    EXPECT_EQ(exitCode_, 1U);
    EXPECT_EQ(error_, kUntouched);
}

TEST_F(ProcessLaunch, BringsToFrontOnceAWindowShowsAndGivesUpAfterFiveSeconds) {
    using namespace std::chrono_literals;
    support::TestClock clock;
    sandbox_.addRecordingTool("bin/xdotool", "test -e " + sandbox_.path("window"));
    for (const bool showsWindow : {false, true}) {
        auto launched = std::async(std::launch::async, [&] { return launch("/bin/true", {}, true, true); });
        EXPECT_TRUE(support::eventually([&] { return clock.waitsOf(10ms) == 1; }));
        if (showsWindow)
            sandbox_.write("window", "");
        clock.advance(showsWindow ? 5000ms : 5001ms);
        EXPECT_TRUE(launched.get());
        EXPECT_EQ(log_.mentions("Bring to front success"), showsWindow);
    }
    EXPECT_THAT(log_.texts(fenwo::kLogError), ElementsAre(StartsWith("Could not find any application running")));
}

// A window tool that never answers, as on a display that hangs, is ended, and holds up no launch for good.
TEST_F(ProcessLaunch, BringingToFrontOutwaitsNoWindowToolThatNeverAnswers) {
    using namespace std::chrono_literals;
    support::TestClock clock;
    sandbox_.addRecordingTool("bin/xdotool", "exec sleep 600");
    support::Background launched([&] { return launch("/bin/true", {}, true, true); });
    EXPECT_TRUE(support::eventually([&] { return clock.waitsOf(10ms) == 1; }));
    clock.advance(5001ms);
    EXPECT_TRUE(launched.result());
    EXPECT_THAT(log_.texts(fenwo::kLogError), ElementsAre(StartsWith("Could not find any application running")));
}

TEST_F(ProcessLaunch, OpensItemsWithAnApplicationThatMayWriteAsMuchAsItLikes) {
    sandbox_.addRecordingTool("Edit.app/Contents/Linux/Edit", "head -c 1000000 /dev/zero && report done");
    sandbox_.addRecordingTool("bin/report");
    EXPECT_TRUE(ProcessUtils::LaunchAppViaOpen(sandbox_.path("Edit.app"), {"a b.txt", "--wipe"}));
    EXPECT_TRUE(ranOnceWith(sandbox_, "Edit", {"a b.txt", "./--wipe"}));
    EXPECT_TRUE(ranOnceWith(sandbox_, "report", {"done"}));
}

TEST_F(ProcessLaunch, StartsAnApplicationOnlyInAnArchitectureThatTheMachineRuns) {
    const bool onArm = platform::canRun(platform::Architecture::kArm64);
    const std::string application = support::addApplication(sandbox_, "Both.app");
    EXPECT_FALSE(ProcessUtils::LaunchUniversalAppInPlatform("", {}, "ARM"));
    EXPECT_FALSE(ProcessUtils::LaunchUniversalAppInPlatform(application, {}, "x86_64"));
    EXPECT_TRUE(ProcessUtils::LaunchUniversalAppInPlatform(application, {"foreign"}, onArm ? "intel" : "Arm"));
    EXPECT_TRUE(log_.mentions("Error occured in launching application"));
    EXPECT_TRUE(ProcessUtils::LaunchUniversalAppInPlatform(application, {"--native"}, onArm ? "Arm" : "intel"));
    EXPECT_TRUE(ranOnceWith(sandbox_, "Both", {"--native"}));
}

TEST_F(ProcessLaunch, HandsUrlsAndDocumentsToTheDesktopAndNeverAsOptions) {
    EXPECT_FALSE(ProcessUtils::OpenURL("", true));
    EXPECT_FALSE(ProcessUtils::OpenDocument(""));
    EXPECT_TRUE(ProcessUtils::OpenURL("https://a.example/?q=1#top", true));
    EXPECT_TRUE(ProcessUtils::OpenURL("--manual", false));
    EXPECT_TRUE(ProcessUtils::OpenDocument("-notes.txt"));
    ASSERT_TRUE(support::eventually([&] { return sandbox_.callsOf("xdg-open").size() == 3; }));
    EXPECT_THAT(sandbox_.callsOf("xdg-open"),
                testing::UnorderedElementsAre(ElementsAre("https://a.example/?q=1&mv=product&mv2=quenta#top"),
                                              ElementsAre("./--manual"),
                                              ElementsAre((std::filesystem::current_path() / "-notes.txt").string())));
}

TEST_F(ProcessLaunch, WithoutAnOpenerNeitherAUrlNorADocumentCountsAsOpened) {
    const std::string document = sandbox_.write("notes.txt", "");
    sandbox_.setEnvironment("PATH", sandbox_.path("bin"));
    std::filesystem::remove(sandbox_.path("bin/xdg-open"));
    EXPECT_FALSE(ProcessUtils::OpenURL("https://a.example/", true));
    EXPECT_FALSE(ProcessUtils::OpenURL("https://a.example/", false));
    EXPECT_FALSE(ProcessUtils::OpenDocument(document));
}

// With "nobody" at the console, and a program that records the ids that the kernel has for it.
class DeElevatedLaunch : public ProcessLaunch {
protected:
    void SetUp() override {
        if (geteuid() != 0 || !user_)
            GTEST_SKIP() << "needs root and a second user";
        ASSERT_EQ(chown(sandbox_.write("dev/console", "").c_str(), user_->uid, user_->gid), 0);
        sandbox_.addRecordingTool("bin/ids");
        sandbox_.addRecordingTool("usr/bin/open", R"(ids $(grep -E '^(Uid|Gid|Groups|CapPrm):' /proc/$$/status))");
    }

    bool launchDeElevated() {
        return ProcessUtils::LaunchProcessDeElevated(sandbox_.path("usr/bin/open"), {}, error_, true, exitCode_, false);
    }

    testing::AssertionResult ranAsTheUserForGood() const {
        const std::string uid = std::to_string(user_->uid), gid = std::to_string(user_->gid);
        return ranOnceWith(
            sandbox_, "ids",
            {"Uid:", uid, uid, uid, uid, "Gid:", gid, gid, gid, gid, "Groups:", gid, "CapPrm:", "0000000000000000"});
    }

    const std::optional<platform::Account> user_ = platform::accountNamed("nobody");
};

TEST_F(DeElevatedLaunch, LeavesTheChildNoWayBackEvenDuringAUserSwitch) {
    const SwitchToLoginUser asUser;
    EXPECT_TRUE(launchDeElevated());
    EXPECT_TRUE(ranAsTheUserForGood());
}

// The switch acts on the whole process, but a program started meanwhile is the process's own, so that its count and
// its kill, which go by the real user, find it.
TEST_F(DeElevatedLaunch, APlainLaunchWhileAnotherThreadActsAsTheUserStartsAServiceOfTheProcess) {
    const std::string service = sandbox_.copyProgram("/bin/sleep", "Merix");
    std::latch switched(1), launched(1);
    std::thread asUser([&] {
        const SwitchToLoginUser switchedToUser;
        EXPECT_EQ(geteuid(), user_->uid);
        switched.count_down();
        launched.wait();
    });
    switched.wait();
    EXPECT_TRUE(launch(service, {"600"}, false));
    launched.count_down();
    asUser.join();
    ASSERT_TRUE(support::eventually([] { return ProcessUtils::GetUserProcessInstancesCount("Merix", false) == 1; }));
    EXPECT_EQ(ProcessUtils::KillAllUserProcessInstances("Merix", "", false), 1);
    EXPECT_TRUE(support::eventually([] { return ProcessUtils::GetUserProcessInstancesCount("Merix", false) == 0; }));
}

TEST_F(DeElevatedLaunch, OpensAnApplicationAsTheUserAndStaysRoot) {
    EXPECT_TRUE(ProcessUtils::LaunchAppViaOpenDeElevated("Edit", {}));
    EXPECT_EQ(geteuid(), 0U);
    EXPECT_TRUE(ranAsTheUserForGood());
}

TEST_F(DeElevatedLaunch, StartsNothingWithoutAConsoleUser) {
    ASSERT_EQ(chown(sandbox_.path("dev/console").c_str(), 1234567, 0), 0);
    EXPECT_FALSE(launchDeElevated());
    EXPECT_FALSE(ProcessUtils::LaunchAppViaOpenDeElevated("Edit", {}));
    EXPECT_THAT(sandbox_.callsOf("open"), testing::IsEmpty());
}

// The system calls themselves, unlike the C library's wrappers, change only the calling thread.
TEST_F(DeElevatedLaunch, StartsNothingFromARootThatCannotSwitch) {
    std::thread([&] {
        __user_cap_header_struct header{.version = _LINUX_CAPABILITY_VERSION_3};
        __user_cap_data_struct none[2]{};
        ASSERT_EQ(syscall(SYS_capset, &header, none), 0);
        EXPECT_FALSE(launchDeElevated());
    }).join();
    EXPECT_THAT(sandbox_.callsOf("open"), testing::IsEmpty());
    EXPECT_THAT(log_.texts(fenwo::kLogError), Contains("Launching the Process failed."));
}

TEST_F(DeElevatedLaunch, StartsAsItselfFromAnUnprivilegedProcess) {
    std::thread([&] {
        ASSERT_EQ(syscall(SYS_setresuid, 4321, 4321, 4321), 0);
        EXPECT_TRUE(launchDeElevated());
    }).join();
    EXPECT_THAT(sandbox_.callsOf("ids"), ElementsAre(Contains("4321")));
    EXPECT_THAT(log_.texts(fenwo::kLogWarn), ElementsAre("Can not change the effective user ID of process."));
}

}  // namespace
}  // namespace FenwoUtils
