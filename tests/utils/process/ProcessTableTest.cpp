#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <gmock/gmock.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include "platform/system/FileDescriptor.h"
#include "platform/system/ProcessTable.h"
#include "tests/support/Forked.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/Programs.h"
#include "tests/support/Wait.h"
#include "utils/process/ProcessUtils.h"

namespace fs = std::filesystem;

namespace FenwoUtils {
namespace {

using support::IdleProcess;
using testing::ElementsAre;
using testing::Pair;
using testing::UnorderedElementsAre;

// What ends an IdleProcess that nobody else has signalled.
constexpr int kSpared = SIGUSR1;

class ProcessTable : public testing::Test {
protected:
    static unsigned count(const std::string& name) { return ProcessUtils::GetUserProcessInstancesCount(name, false); }

    support::Sandbox sandbox_;
};

TEST_F(ProcessTable, CountsByNamePatternBundleFolderAndUser) {
    const IdleProcess first(sandbox_, "a/Merix"), second(sandbox_, "b/Merix");
    const IdleProcess third(sandbox_, "b/Sync.app/Contents/Linux/Merix helper with a long name");
    const unsigned me = getuid(), other = me + 1;
    const struct {
        std::string name, prefix;
        bool isRegex;
        const unsigned* user;
        unsigned count;
    } cases[] = {
        {"mERIX", "", false, nullptr, 2},
        {"Meri", "", false, nullptr, 0},
        {"Merix helper with a long name", "", false, nullptr, 1},
        {"Sync.app", "", false, nullptr, 1},
        {"sync.app", "", false, nullptr, 0},
        {"^merix", "", true, nullptr, 3},
        {"(", "", true, nullptr, 0},
        {".", "", true, nullptr, 3},  // Nothing outside the sandbox.
        {"Merix", sandbox_.path("b/"), false, &me, 1},
        {"Merix", "", false, &other, 0},
    };
    for (const auto& row : cases)
        EXPECT_EQ(ProcessUtils::GetProcessInstancesCountForGivenPath(row.name, row.prefix, row.isRegex, row.user),
                  row.count)
            << row.name;
}

TEST_F(ProcessTable, CountsAStoppedOrUpdatedProcessButNoZombie) {
    const IdleProcess service(sandbox_, "Merix");
    // The program is not a child of this process, which can't wait for it, and a signal takes effect some time after
    // it is sent: later still on a loaded machine. The kernel is sure to stop or end it, so these waits need no limit.
    kill(service.pid(), SIGSTOP);
    for (std::string stat; stat.find(") T ") == stat.npos; std::this_thread::yield())
        std::getline(std::ifstream("/proc/" + std::to_string(service.pid()) + "/stat"), stat);
    EXPECT_EQ(count("Merix"), 1U);
    fs::rename(sandbox_.copyProgram("/bin/sleep", "update"), sandbox_.path("Merix"));
    EXPECT_EQ(count("Merix"), 1U);
    const platform::FileDescriptor ending(static_cast<int>(syscall(SYS_pidfd_open, service.pid(), 0)));
    ASSERT_TRUE(ending);
    kill(service.pid(), SIGKILL);
    pollfd ended{.fd = ending.get(), .events = POLLIN};
    ASSERT_EQ(TEMP_FAILURE_RETRY(poll(&ended, 1, -1)), 1);
    EXPECT_EQ(count("Merix"), 0U);

    sandbox_.setEnvironment("HOVI_ROOT", std::nullopt);
    std::vector<ProcessUtils::ProcessInfo> all;
    EXPECT_TRUE(ProcessUtils::GetRunningProcesses(all));
    EXPECT_EQ(std::ranges::count(all, getpid(), &ProcessUtils::ProcessInfo::pid), 1);
    EXPECT_EQ(std::ranges::count(all, service.pid(), &ProcessUtils::ProcessInfo::pid), 0);
}

TEST_F(ProcessTable, KnowsABundledProcessAlsoByTheLinkThatStartedIt) {
    sandbox_.write("Sync.app/Contents/Info.plist", support::propertyListOf({{"CFBundleName", "Sync Service"}}));
    const std::string link = sandbox_.makeFolder("Sync.app/Contents/Linux") + "/Sync";
    fs::create_symlink(sandbox_.copyProgram("/bin/sleep", "lib/sync-2.1"), link);
    IdleProcess bundled(sandbox_, "Sync.app/Contents/Linux/Sync"), bare(sandbox_, "a name of more than 15 letters");
    ASSERT_TRUE(support::eventually([&] { return count("Sync") == 1; }));

    std::vector<ProcessUtils::ProcessInfo> all(1);
    EXPECT_TRUE(ProcessUtils::GetRunningProcesses(all));
    const std::string name = "a name of more than 15 letters";
    EXPECT_THAT(all, UnorderedElementsAre(testing::FieldsAre(bundled.pid(), "Sync", "Sync Service", link),
                                          testing::FieldsAre(bare.pid(), name, name, sandbox_.path(name))));
    EXPECT_EQ(ProcessUtils::KillAllUserProcessInstances("Sync", "", false), 1);
    EXPECT_EQ(bundled.endingSignal(), SIGKILL);
}

TEST_F(ProcessTable, ListsANameAsTheProcessHoldsIt) {
    for (const std::string name : {"two\nlines", "back\\slash", "tab\tand ws "}) {
        SCOPED_TRACE(name);
        const IdleProcess process(sandbox_, name);
        std::vector<ProcessUtils::ProcessInfo> all;
        EXPECT_TRUE(ProcessUtils::GetRunningProcesses(all));
        EXPECT_THAT(all, ElementsAre(testing::FieldsAre(process.pid(), name, name, sandbox_.path(name))));
        EXPECT_EQ(count(name), 1U);
    }
}

// A user may start a program under any first argument; a reader who may not see that program's executable must not
// take the argument for it.
TEST_F(ProcessTable, TakesNoFirstArgumentForTheExecutable) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to read as another user";
    sandbox_.write("Movra.app/Contents/Info.plist", support::propertyListOf({{"CFBundleName", "Movra"}}));
    const std::string claimed = sandbox_.copyProgram("/bin/sleep", "Movra.app/Contents/Linux/MovraProcess");
    const std::string idle = sandbox_.copyProgram("/bin/sleep", "idle");
    platform::Child impostor(
        {.program = "/bin/bash", .arguments = {"-c", "exec -a '" + claimed + "' '" + idle + "' 600"}},
        platform::Child::Mode::kAwaited);
    ASSERT_TRUE(support::eventually([&] { return platform::executableOf(impostor.pid()) == idle; }));
    std::thread([&] {
        // The system call changes this thread alone.
        ASSERT_EQ(syscall(SYS_setresuid, -1, 65534, -1), 0);
        EXPECT_EQ(platform::executableOf(impostor.pid()), std::nullopt);
        EXPECT_EQ(platform::bundleExecutableOf(impostor.pid()), std::nullopt);
    }).join();
    EXPECT_EQ(platform::bundleExecutableOf(impostor.pid()), std::nullopt);
    kill(impostor.pid(), SIGKILL);
}

TEST_F(ProcessTable, KillsAndQuitsOnlyWhatMatchesNamePrefixAndUser) {
    const unsigned me = getuid(), other = me + 1;
    const std::string paths[] = {"a/Merix", "a/Broker", "b/Merix"};
    const struct {
        std::string name, prefix;
        bool byPathOnly;
        const unsigned* user;
        std::vector<std::string> ended;
    } cases[] = {
        {"Merix", "", false, nullptr, {"a/Merix", "b/Merix"}},
        {"merix", "", false, nullptr, {}},
        {"Merix", "", false, &other, {}},
        {"Merix", sandbox_.path("b/"), false, &me, {"b/Merix"}},
        {"Merix", sandbox_.path("a/"), true, &me, {"a/Merix", "a/Broker"}},
        {"Merix", "", true, &me, {}},
    };
    for (const auto& row : cases) {
        for (const int signal : {SIGKILL, SIGTERM}) {
            IdleProcess processes[] = {{sandbox_, paths[0]}, {sandbox_, paths[1]}, {sandbox_, paths[2]}};
            if (signal == SIGKILL)
                EXPECT_EQ(ProcessUtils::KillAllProcessInstances(row.name, row.prefix, row.byPathOnly, row.user),
                          std::ssize(row.ended));
            else
                ProcessUtils::QuitAllProcessInstances(row.name, row.prefix, row.byPathOnly, row.user);
            for (int index = 0; index < 3; ++index)
                EXPECT_EQ(processes[index].endingSignal(),
                          std::ranges::count(row.ended, paths[index]) ? signal : kSpared)
                    << paths[index] << " in case " << &row - cases;
        }
    }
}

// Until something runs in it, the sandbox's table holds no process at all.
TEST_F(ProcessTable, EndingFindsNoAnswerInAnEmptyTable) {
    std::string failedName = "untouched";
    std::vector<std::string> failedNames;
    EXPECT_EQ(count("Merix"), 0U);
    EXPECT_EQ(ProcessUtils::KillAllProcessInstancesEx("Merix", failedName, "", false, nullptr), -1);
    EXPECT_EQ(ProcessUtils::KillAllUserProcessInstances("Merix", "", false), -1);
    EXPECT_EQ(ProcessUtils::KillAllProcessInstancesEx({"Merix"}, failedNames, nullptr), -1);
    EXPECT_EQ(ProcessUtils::KillAllProcessInstances("Merix", "", true, nullptr), 0) << "asks for nothing";
    EXPECT_EQ(failedName, "untouched");
    EXPECT_THAT(failedNames, testing::IsEmpty());

    // With a process of another name the table has an answer, which is that nothing matched.
    const IdleProcess bystander(sandbox_, "Broker");
    const unsigned other = getuid() + 1;
    EXPECT_EQ(ProcessUtils::KillAllUserProcessInstances("Merix", "", false), 0);
    EXPECT_EQ(ProcessUtils::KillAllProcessInstances("Broker", "", false, &other), 0);
}

// Read calls of this process so far; reading the files of /proc costs some, listing folders and links none.
unsigned long long readCalls() {
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
        unsigned long long value = 0;
        if (io >> value && key == "syscr:")
            return value;
    }
    return 0;
}

// A host that has used up its descriptors can't read the table; the answers say so instead of "none".
TEST_F(ProcessTable, WithoutDescriptorsNothingIsTakenForNotRunning) {
    const IdleProcess running(sandbox_, "Merix");
    support::Forked exhausted([&] {
        const support::LogRecorder log;
        std::vector<int> taken;
        for (int next = dup(STDIN_FILENO); next >= 0; next = dup(STDIN_FILENO))
            taken.push_back(next);
        const unsigned counted = count("Merix");
        const int killed = ProcessUtils::KillAllUserProcessInstances("Merix", "", false);
        for (const int descriptor : taken)
            close(descriptor);
        EXPECT_EQ(counted, 0U);
        EXPECT_EQ(killed, -1);
        EXPECT_THAT(log.texts(fenwo::kLogError), ElementsAre("Could not read the process table to count Merix"));
    });
    EXPECT_TRUE(exhausted.succeeds());
    EXPECT_EQ(count("Merix"), 1U);
}

TEST_F(ProcessTable, ACountReadsTheTableOnce) {
    // No name matches, so every process also has its bundle looked at.
    const auto readsOfACount = [] {
        const unsigned long long before = readCalls();
        EXPECT_EQ(count("Absent"), 0U);
        return readCalls() - before;
    };
    std::vector<std::unique_ptr<IdleProcess>> processes;
    processes.push_back(std::make_unique<IdleProcess>(sandbox_, "p0"));
    const unsigned long long ofOne = readsOfACount();
    for (int index = 1; index < 10; ++index)
        processes.push_back(std::make_unique<IdleProcess>(sandbox_, "p" + std::to_string(index)));
    // A table read again for each process would cost the square of their number.
    EXPECT_LE(readsOfACount(), processes.size() * ofOne);
    EXPECT_GT(ofOne, 0U);
}

TEST_F(ProcessTable, KillsAListOfNames) {
    IdleProcess service(sandbox_, "Merix"), broker(sandbox_, "Broker"), bystander(sandbox_, "merix");
    EXPECT_EQ(ProcessUtils::KillAllProcessInstances(std::vector<std::string>(), nullptr), 0);
    EXPECT_EQ(ProcessUtils::KillAllProcessInstances({"Merix", "Broker", "Absent"}, nullptr), 2);
    EXPECT_THAT((std::vector{service.endingSignal(), broker.endingSignal(), bystander.endingSignal()}),
                ElementsAre(SIGKILL, SIGKILL, kSpared));
}

TEST_F(ProcessTable, NamesTheProcessesThatItMayNotKill) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to start another user's process";
    IdleProcess foreign(sandbox_, "Merix", platform::Identity{.user = 4321, .group = 4321});
    EXPECT_EQ(count("Merix"), 0U);
    // Capabilities belong to a thread: this one may look at any process, but not signal it.
    std::thread([] {
        __user_cap_header_struct header{.version = _LINUX_CAPABILITY_VERSION_3};
        __user_cap_data_struct capabilities[2]{};
        syscall(SYS_capget, &header, capabilities);
        capabilities[0].effective &= ~CAP_TO_MASK(CAP_KILL);
        ASSERT_EQ(syscall(SYS_capset, &header, capabilities), 0);

        std::string failedName;
        EXPECT_EQ(ProcessUtils::KillAllProcessInstancesEx("Merix", failedName, "", false, nullptr), -1);
        EXPECT_EQ(failedName, "Merix");
        std::vector<std::string> failedNames;
        EXPECT_EQ(ProcessUtils::KillAllProcessInstancesEx({"Merix"}, failedNames, nullptr), 1);
        EXPECT_THAT(failedNames, ElementsAre("Merix"));
    }).join();
}

TEST_F(ProcessTable, FindsWhoUsesTheFilesBelowAFolder) {
    const std::string follower = sandbox_.copyProgram("/usr/bin/tail", "app/follow");
    const std::string held = sandbox_.write("app/data/held.txt", "");
    const std::string unused = sandbox_.write("app/unused.txt", "");
    ASSERT_TRUE(platform::Child({.program = follower, .arguments = {"-f", held}}, platform::Child::Mode::kDetached));
    std::vector<std::string> users;
    ASSERT_TRUE(support::eventually([&] { return ProcessUtils::GetPathsOfProcessesUsingFileAtPath(held, users); }));
    EXPECT_THAT(users, ElementsAre(follower));

    std::multimap<std::string, std::string> all, first;
    EXPECT_FALSE(ProcessUtils::GetPathOfProcessesUsingFilesAtPath(unused, all, false));
    EXPECT_FALSE(ProcessUtils::GetPathOfProcessesUsingFilesAtPath(sandbox_.path("missing"), all, false));
    EXPECT_TRUE(ProcessUtils::GetPathOfProcessesUsingFilesAtPath(sandbox_.path("app"), all, false));
    EXPECT_THAT(all, UnorderedElementsAre(Pair(held, follower), Pair(follower, follower)));
    EXPECT_TRUE(ProcessUtils::GetPathOfProcessesUsingFilesAtPath(sandbox_.path("app"), first, true));
    EXPECT_EQ(first.size(), 1U);
}

TEST(OwnProcess, MemoryFiguresFollowRealUse) {
    constexpr std::size_t kMegabyte = 1 << 20;
    unsigned long long before = 0, after = 0, bytes = 0;
    ASSERT_TRUE(ProcessUtils::GetProcessPhysicalMemoryFootprint(before));
    void* block = mmap(nullptr, 64 * kMegabyte, PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    EXPECT_TRUE(ProcessUtils::GetProcessPhysicalMemoryFootprint(after));
    EXPECT_TRUE(ProcessUtils::GetProcessRunningMemory(bytes));
    munmap(block, 64 * kMegabyte);
    EXPECT_NEAR(after - before, 64, 16);
    EXPECT_GE(bytes, 64 * kMegabyte);
}

TEST(OwnProcess, AnUnlistedUserHasNoName) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to take another user id";
    std::string name;
    EXPECT_TRUE(ProcessUtils::GetProcessUserName(name));
    EXPECT_EQ(name, "root");
    std::thread([&] {
        ASSERT_EQ(syscall(SYS_setresuid, 1234567, -1, -1), 0);
        EXPECT_FALSE(ProcessUtils::GetProcessUserName(name));
    }).join();
    EXPECT_EQ(name, "");
}

}  // namespace
}  // namespace FenwoUtils
