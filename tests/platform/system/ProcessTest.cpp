/*
 * Starts real programs through Child and runTool and checks their output, their status and what a
 * start leaves behind in this process. The HostileHost tests set another thread, a forked host or
 * a silent program against the start or the wait. What a process cannot take back, such as a
 * system call filter, is done in a forked copy that reports through succeeds(). Signal handlers
 * belong to the whole process, so the tests that change them put them back.
 */
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fstream>
#include <future>
#include <latch>
#include <thread>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include "platform/system/Process.h"
#include "platform/system/ProcessTable.h"
#include "tests/support/Forked.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

namespace platform {
namespace {

using testing::EndsWith;
using testing::Optional;

Outcome run(const std::string& program, const std::vector<std::string>& arguments, Output output = Output::kCapture) {
    return Child({.program = program, .arguments = arguments, .output = output}, Child::Mode::kAwaited).wait().value();
}

TEST(Child, InheritsNoPrivateDescriptorAndNoSignalState) {
    // F_DUPFD gives the lowest free number from 50 up, without the close-on-exec flag, so that a
    // plain exec would pass it on.
    const FileDescriptor leaky(fcntl(STDERR_FILENO, F_DUPFD, 50));
    EXPECT_EQ(run("/bin/ls", {"/proc/self/fd"}).output, "0\n1\n2\n3\n");  // The last is the listing's own.

    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    // The mask belongs to the thread and goes with it, while the ignored SIGPIPE holds for the
    // process. Both would survive exec: the mask as 4000 and SIGPIPE as 1000 in the last digits of
    // their lines, where the pattern wants zeros.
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
    // A pipe holds 64 KiB by default on Linux, so head blocks until its output is read; waiting
    // for its end before reading would never return.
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
    // Asked at once, with no wait in between: the constructor has to return only after the new
    // program has taken the process over.
    EXPECT_EQ(executableOf(detached.pid()), program);
    // -1 says that there is no child at all, neither from the failed starts nor the detached
    // program; a child still running would give 0.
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
            // If the memory is shared, a failed exec would leave ENOENT in this thread's errno.
            // The outcome is left unread, as only the state of this thread counts here.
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
    threads.reserve(6);
    for (int thread = 0; thread < 6; ++thread) {
        threads.emplace_back([thread] {
            for (int round = 0; round < 10; ++round) {
                // Each word is used once, as 307 by thread 3 in round 7, so a capture that took in
                // another thread's output would show.
                const std::string word = std::to_string(thread * 100 + round);
                EXPECT_TRUE(Child({.program = "/bin/true"}, Child::Mode::kDetached));
                EXPECT_EQ(run("/bin/echo", {"-n", word}).output, word);
            }
        });
    }
}

// The host's other threads may do anything while a start runs. Each case makes such a host for real.
using namespace std::chrono_literals;

// Work that runs on another thread until the end of the scope, a bounded number of times.
class Meanwhile {
public:
    explicit Meanwhile(std::function<void()> step, int times = 100000)
        : thread_([this, step = std::move(step), times] {
              for (int round = 0; round < times && !done_; ++round)
                  step();
          }) {}
    // The flag has to be set before the join, which would otherwise wait for all the rounds left.
    // A step under way is still finished, so what it refers to must outlive this object.
    ~Meanwhile() {
        done_ = true;
        thread_.join();
    }

private:
    // Declared before the thread, which reads it as soon as it starts: members are initialised in
    // this order.
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

TEST(HostileHost, ForkedCopiesOfTheHostHoldUpNoStartAndNoCapture) {
    std::atomic<bool> finished = false;
    std::size_t copies = 0;
    std::thread starting;
    {
        support::ForkingHost host(200);
        // A forked copy holds whatever pipe ends were open at the fork. While it lives, a reader
        // of such a pipe sees no end of file, which is what could hold up a start or a capture.
        starting = std::thread([&] {
            for (int start = 0; start < 20; ++start) {
                EXPECT_TRUE(Child({.program = "/bin/true"}, Child::Mode::kDetached));
                EXPECT_EQ(run("/bin/echo", {"-n", "out"}).output, "out");
            }
            finished = true;
        });
        EXPECT_TRUE(support::eventually([&] { return finished.load(); }, 20s));
        copies = host.stop();
    }
    // A start that waited for the copies ends now that they are killed.
    starting.join();
    EXPECT_GT(copies, 0U);
}

TEST(HostileHost, WaitsSeeTheirChildrenWhereTheHostIgnoresOrReapsEveryChild) {
    const support::Sandbox sandbox;
    const std::string tool = sandbox.write("usr/bin/ditto", "#!/bin/sh\necho copied\nexit 3\n");
    ASSERT_EQ(chmod(tool.c_str(), 0755), 0);
    const auto runsToTheEnd = [&] {
        for (int round = 0; round < 10; ++round) {
            EXPECT_EQ(runTool("/usr/bin/ditto", {}, Output::kCapture), (Outcome{3, "copied\n"}));
            EXPECT_THAT(Child({.program = "/bin/sh", .arguments = {"-c", "exit 4"}}, Child::Mode::kAwaited).wait(),
                        Optional(testing::Field(&Outcome::status, 4)));
        }
    };
    {
        SCOPED_TRACE("SIGCHLD ignored");
        // With SIGCHLD ignored the kernel reaps children itself, and an ordinary waitpid() then
        // fails with ECHILD and no status.
        const auto previous = std::signal(SIGCHLD, SIG_IGN);
        runsToTheEnd();
        std::signal(SIGCHLD, previous);
    }
    // The second also reaps what sends no signal when it ends.
    for (const int options : {WNOHANG, WNOHANG | __WALL}) {
        SCOPED_TRACE(options == WNOHANG ? "every child reaped" : "every child of any kind reaped");
        // Whoever calls waitpid() first gets the status, so this thread competes with the wait
        // under test for the same children.
        const Meanwhile reaping([options] {
            if (waitpid(-1, nullptr, options) <= 0)
                std::this_thread::sleep_for(100us);
        });
        runsToTheEnd();
    }
}

TEST(HostileHost, StartsWhileAnotherThreadChangesTheEnvironment) {
    support::Sandbox sandbox;
    sandbox.setEnvironment("HOVI_STEADY", "kept");
    int failed = 0;
    {
        // setenv() and unsetenv() may move or rewrite the array that environ points to while a
        // start reads it.
        const Meanwhile changing([round = 0]() mutable {
            const std::string name = "HOVI_CHANGING_" + std::to_string(round++ % 64);
            setenv(name.c_str(), "x", 1);
            unsetenv(name.c_str());
        });
        for (int start = 0; start < 1000; ++start)
            failed += !Child({.program = "/bin/true"}, Child::Mode::kAwaited);
        EXPECT_EQ(run("/bin/sh", {"-c", "echo -n $HOVI_STEADY"}).output, "kept");
    }
    for (int round = 0; round < 64; ++round)
        unsetenv(("HOVI_CHANGING_" + std::to_string(round)).c_str());
    EXPECT_EQ(failed, 0);
}

TEST(HostileHost, AProgramRunsAsTheProcessWhileAnotherThreadActsAsAUser) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root";
    // The first latch holds the start back until the other thread acts as the user; the second
    // keeps it so until the program has ended, as run() waits for that.
    std::latch switched(1), started(1);
    std::thread asUser([&] {
        EXPECT_TRUE(actAs(EffectiveIds{.user = 65534, .group = 65534}));
        switched.count_down();
        started.wait();
        EXPECT_TRUE(actAs(std::nullopt));
    });
    switched.wait();
    // Not a shell: one that finds its ids differ takes its real ones as effective, and would hide the fault.
    const std::string ids = run("/bin/grep", {"-E", "^(Uid|Gid):", "/proc/self/status"}).output;
    started.count_down();
    asUser.join();
    // The four numbers are the real, effective, saved and file system ids; the other thread's
    // 65534 must show in none.
    EXPECT_EQ(ids, "Uid:\t0\t0\t0\t0\nGid:\t0\t0\t0\t0\n");
    EXPECT_EQ(geteuid(), 0U);
    EXPECT_EQ(getegid(), 0U);
}

// Has the kernel refuse a system call as one that it does not know, in this process and what it starts from now on.
void refuse(long call) {
    // The filter loads the number of the call and compares it: a match goes on to the next line
    // and returns ENOSYS, anything else skips that line and is allowed.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{.len = std::size(filter), .filter = filter};
    // Without this flag the kernel takes a filter only from a privileged process. A failed
    // assertion leaves this function but not its caller.
    ASSERT_EQ(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
    ASSERT_EQ(prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program), 0);
}

// A kernel without close_range, a descriptor far above a lowered soft limit, and one descriptor left free.
TEST(HostileHost, NoDescriptorLeaksWithoutCloseRangeAndAStartWithoutDescriptorsFailsCleanly) {
    support::Forked oldKernel([] {
        rlimit limit{};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
        // Root may raise the hard limit to what a host may have.
        if (rlimit huge{.rlim_cur = 1 << 20, .rlim_max = 1 << 20}; setrlimit(RLIMIT_NOFILE, &huge) == 0)
            limit = huge;
        // The highest number that can be had: 4095 under a hard limit of 4096, and never above
        // 1048575.
        const int high = static_cast<int>(std::min<rlim_t>(limit.rlim_max, 1 << 20) - 1);
        ASSERT_EQ(dup2(STDERR_FILENO, high), high);
        // A lowered limit closes nothing: the descriptor at the top stays open, where a sweep up
        // to 64 would miss it.
        limit.rlim_cur = 64;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
        const std::string inherited = "/proc/self/fd/" + std::to_string(high);
        refuse(SYS_close_range);
        EXPECT_EQ(run("/bin/ls", {"/proc/self/fd"}).output, "0\n1\n2\n3\n");
        {
            SCOPED_TRACE("nor a list of descriptors");
            // A second copy, so that the filter does not reach the steps below. ls could not list
            // under it, so readlink asks for the one path; status 1 with no output means that it
            // is not there.
            support::Forked withoutList([&] {
                refuse(SYS_getdents64);
                EXPECT_EQ(run("/bin/readlink", {inherited}), (Outcome{1, ""}));
            });
            EXPECT_TRUE(withoutList.succeeds());
        }

        // Use up every descriptor but one.
        std::vector<FileDescriptor> taken;
        for (FileDescriptor next(dup(STDIN_FILENO)); next; next = FileDescriptor(dup(STDIN_FILENO)))
            taken.push_back(std::move(next));
        // Frees one number again. A capture needs the two ends of a pipe and so has to fail, while
        // the start with kDiscard below gets by.
        taken.pop_back();
        const Child capturing({.program = "/bin/echo", .output = Output::kCapture}, Child::Mode::kAwaited);
        ASSERT_FALSE(capturing);
        EXPECT_EQ(capturing.failure()->step, StartFailure::Step::kCreate);
        EXPECT_EQ(capturing.failure()->error.value(),
                  EMFILE);  // No category is asked: a sanitizer would need a descriptor.
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG | __WALL), -1);
        // Nothing was kept: the one free descriptor is still there.
        EXPECT_TRUE(FileDescriptor(dup(STDIN_FILENO)));
        EXPECT_EQ(Child({.program = "/bin/true", .output = Output::kDiscard}, Child::Mode::kAwaited).wait(),
                  (Outcome{0, ""}));
    });
    EXPECT_TRUE(oldKernel.succeeds());
}

// What a program's parent is, as the kernel knows it.
pid_t parentOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string key; status >> key;) {
        if (pid_t parent = 0; key == "PPid:" && status >> parent)
            return parent;
    }
    return 0;
}

// A host that ends while it waits for a program leaves no copy of itself behind, which would hold its memory and pass
// for it; the program runs on.
TEST(HostileHost, AHostThatEndsWhileItWaitsLeavesNoCopyOfItselfBehind) {
    const support::Sandbox sandbox;
    const std::string program = sandbox.copyProgram("/bin/sleep", "idle");
    const std::string started = sandbox.path("started");
    support::Forked host([&] {
        const Child child({.program = program, .arguments = {"600"}}, Child::Mode::kAwaited);
        ASSERT_TRUE(child);
        std::ofstream(started) << child.pid();
        std::fflush(nullptr);
        // _exit() runs no destructors, so the host really ends with its child unattended, and the
        // copy leaves the shared sandbox alone. The flush before it keeps what the assertions have
        // printed.
        _exit(testing::Test::HasFailure());
    });
    ASSERT_TRUE(host.succeeds());
    pid_t pid = 0;
    std::ifstream(started) >> pid;
    ASSERT_GT(pid, 0);
    // Whoever adopts the program must not be running this test's executable, as a leftover copy of
    // the host would. The change of parent may take a moment.
    EXPECT_TRUE(support::eventually([&] { return executableOf(parentOf(pid)) != executableOf(getpid()); }));
    EXPECT_EQ(executableOf(pid), program);
    kill(pid, SIGKILL);
}

TEST(HostileHost, ABoundedWaitEndsAChildThatDoesNotAnswer) {
    Child silent({.program = "/bin/sleep", .arguments = {"600"}, .output = Output::kCapture}, Child::Mode::kAwaited);
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent.waitAtMost(50ms), std::nullopt);
    // A child that is dead but not reaped would still answer to signal 0, so this asks for both.
    EXPECT_NE(kill(silent.pid(), 0), 0);
    Child quick({.program = "/bin/echo", .arguments = {"-n", "answer"}, .output = Output::kCapture},
                Child::Mode::kAwaited);
    EXPECT_EQ(quick.waitAtMost(20s), (Outcome{0, "answer"}));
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
