#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/wait.h>

#include "platform/system/Process.h"
#include "platform/system/ProcessTable.h"
#include "tests/support/Sandbox.h"

namespace platform {
namespace {

using testing::EndsWith;
using testing::Optional;

Outcome run(const std::string& program, const std::vector<std::string>& arguments, Output output = Output::kCapture) {
    return Child({.program = program, .arguments = arguments, .output = output}, Child::Mode::kAwaited).wait().value();
}

TEST(Child, InheritsNoPrivateDescriptorAndNoSignalState) {
    const FileDescriptor leaky(fcntl(STDERR_FILENO, F_DUPFD, 50));
    EXPECT_EQ(run("/bin/ls", {"/proc/self/fd"}).output, "0\n1\n2\n3\n");  // The last is the listing's own.

    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::thread([] {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        // The upper bits are the C library's own signals.
        EXPECT_THAT(run("/bin/grep", {"-E", "^Sig(Blk|Ign)", "/proc/self/status"}).output,
                    testing::MatchesRegex("SigBlk:\t0+\nSigIgn:\t.*0000000\n"));
    }).join();
    std::signal(SIGPIPE, previous);
}

TEST(Child, CapturesOutputBeyondAPipesCapacity) {
    EXPECT_EQ(run("/bin/sh", {"-c", "head -c 1000000 /dev/zero"}).output.size(), 1000000U);
    EXPECT_EQ(run("/bin/sh", {"-c", "echo out; echo err >&2"}, Output::kCaptureWithErrors).output, "out\nerr\n");
}

TEST(Child, ReportsAFailedStartAndLeavesNothingToReap) {
    const support::Sandbox sandbox;
    for (const Child::Mode mode : {Child::Mode::kAwaited, Child::Mode::kDetached}) {
        const Child child({.program = sandbox.path("missing")}, mode);
        ASSERT_FALSE(child);
        EXPECT_EQ(child.failure()->step, StartFailure::Step::kExecute);
        EXPECT_EQ(child.failure()->error, std::errc::no_such_file_or_directory);
    }
    const std::string program = sandbox.copyProgram("/bin/sleep", "idle");
    const Child detached({.program = program, .arguments = {"600"}}, Child::Mode::kDetached);
    EXPECT_EQ(executableOf(detached.pid()), program);
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

// The new process may share this one's memory until exec, so whatever it writes there would reach the starter.
TEST(Child, LeavesTheStartingThreadAsItWas) {
    const support::Sandbox sandbox;
    const uid_t user = geteuid();
    const FileDescriptor inheritable(fcntl(STDERR_FILENO, F_DUPFD, 50));
    const auto previous = std::signal(SIGUSR2, SIG_IGN);
    sigset_t blocked, mask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    for (const Child::Mode mode : {Child::Mode::kAwaited, Child::Mode::kDetached}) {
        for (const std::string& program : {std::string("/bin/true"), sandbox.path("missing")}) {
            SCOPED_TRACE(program);
            errno = 0;
            Child({.program = program, .output = Output::kDiscard, .identity = Identity{.user = 65534}}, mode).wait();
            EXPECT_EQ(errno, 0);
            EXPECT_EQ(std::signal(SIGUSR2, SIG_IGN), SIG_IGN);
            pthread_sigmask(SIG_SETMASK, nullptr, &mask);
            EXPECT_TRUE(sigismember(&mask, SIGUSR1));
            EXPECT_EQ(fcntl(inheritable.get(), F_GETFD), 0);
            EXPECT_EQ(geteuid(), user);
        }
    }
    pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
    std::signal(SIGUSR2, previous);
}

TEST(Child, StartsFromManyThreadsAtOnce) {
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < 6; ++thread) {
        threads.emplace_back([thread] {
            for (int round = 0; round < 10; ++round) {
                const std::string word = std::to_string(thread * 100 + round);
                EXPECT_TRUE(Child({.program = "/bin/true"}, Child::Mode::kDetached));
                EXPECT_EQ(run("/bin/echo", {"-n", word}).output, word);
            }
        });
    }
}

TEST(Tools, ComeFromTheSandboxThenFromTheHelpersAndNeverFromTheMachine) {
    const support::Sandbox sandbox;
    EXPECT_THAT(findTool("/usr/bin/open"), Optional(EndsWith("/Contents/Helpers/open")));
    const std::string own = sandbox.addRecordingTool("usr/bin/open");
    EXPECT_EQ(findTool("/usr/bin/open"), own);
    EXPECT_FALSE(runTool("/usr/bin/env", {}));
}

}  // namespace
}  // namespace platform
