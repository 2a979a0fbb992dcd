#include "platform/system/Process.h"

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/Bundle.h"
#include "platform/system/Liveness.h"
#include "platform/system/Root.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

using Step = StartFailure::Step;

constexpr int kFirstPrivateDescriptor = STDERR_FILENO + 1;
constexpr int kNotStartedStatus = 127;

// What a new process tells its creator before it becomes the program: its id, and then why it failed if it did.
struct Report {
    pid_t pid;
    Step step;
    int error;
};

// The new process shares this one's memory until it becomes the program (see Launch), so it makes its system calls
// itself: a sanitizer's wrappers would act on this process's state, and the C library's own for the ids would change
// those of this process's threads.
#define CHILD_SIDE __attribute__((no_sanitize("address", "thread", "undefined")))

// The C library's own name for clone(). A thread sanitizer takes clone() for a fork, and would reset its records of
// this process, which the new process shares, as if they were a copy.
extern "C" int __clone(int (*function)(void*), void* stack, int flags, void* argument, ...);  // NOLINT

[[noreturn]] CHILD_SIDE void endChild(int status) {
    syscall(SYS_exit_group, status);
    __builtin_unreachable();
}

// A host that has closed a standard stream would otherwise hand us that number, and the child's streams would clash.
FileDescriptor aboveStandardStreams(FileDescriptor descriptor) {
    if (!descriptor || descriptor.get() >= kFirstPrivateDescriptor)
        return descriptor;
    return FileDescriptor(fcntl(descriptor.get(), F_DUPFD_CLOEXEC, kFirstPrivateDescriptor));
}

bool openPipe(FileDescriptor& readEnd, FileDescriptor& writeEnd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    readEnd = aboveStandardStreams(FileDescriptor(ends[0]));
    writeEnd = aboveStandardStreams(FileDescriptor(ends[1]));
    return readEnd && writeEnd;
}

bool openOutput(Output output, FileDescriptor& readEnd, FileDescriptor& writeEnd) {
    if (output == Output::kInherit)
        return true;
    if (output != Output::kDiscard)
        return openPipe(readEnd, writeEnd);
    writeEnd = aboveStandardStreams(FileDescriptor(open("/dev/null", O_WRONLY | O_CLOEXEC)));
    return bool(writeEnd);
}

std::optional<int> reap(pid_t pid) {
    int status = 0;
    if (TEMP_FAILURE_RETRY(waitpid(pid, &status, 0)) != pid)
        return std::nullopt;
    return WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
}

// The stretch between the start of the new process and exec. The new process shares this one's memory until then, and
// the starting thread waits meanwhile: so no page of a large host is copied, and no other thread of it is held up by
// the copying. So everything is prepared beforehand, and the new process runs on stacks of its own and changes nothing
// that this process reads. Other threads may hold any lock, so it takes none.
class Launch {
public:
    Launch(const Command& command, Child::Mode mode, int reports, int output)
        : stacks_(2 * kStackSize),
          detached_(mode == Child::Mode::kDetached),
          reports_(reports),
          output_(output),
          errorsToOutput_(command.output == Output::kCaptureWithErrors) {
        arguments_.push_back(const_cast<char*>(command.program.c_str()));
        for (const std::string& argument : command.arguments)
            arguments_.push_back(const_cast<char*>(argument.c_str()));
        arguments_.push_back(nullptr);
        argv_ = arguments_.data();
        hasIdentity_ = command.identity.has_value();
        if (hasIdentity_) {
            identity_ = {.user = command.identity->user,
                         .group = command.identity->group,
                         .groups = command.identity->groups.data(),
                         .groupCount = command.identity->groups.size()};
        }
        childStack_ = stacks_.data() + kStackSize;
        grandchildStack_ = stacks_.data() + 2 * kStackSize;
    }

    // The id of the new process, or -1 and errno. The new process's failed calls leave errno of this thread, which
    // it shares, so errno is restored.
    pid_t start() {
        const int before = errno;
        // Until its dispositions are reset, a signal would run one of the host's handlers in the new process.
        sigset_t all, previous;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous);
        const pid_t pid = __clone(&Launch::child, childStack_, CLONE_VM | CLONE_VFORK | SIGCHLD, this);
        const int error = pid < 0 ? errno : before;
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        errno = error;
        return pid;
    }

private:
    static constexpr std::size_t kStackSize = 64 * 1024;

    // What the new process reads, in plain values: the code of a container's accessors would run a sanitizer's
    // bookkeeping there.
    struct PlainIdentity {
        uid_t user = 0;
        gid_t group = 0;
        const gid_t* groups = nullptr;
        std::size_t groupCount = 0;
    };

    struct KernelAction {
        void (*handler)(int);
        unsigned long flags;
        void (*restorer)();
        std::uint64_t mask;
    };

    CHILD_SIDE static int child(void* launch) { static_cast<Launch*>(launch)->becomeProgram(); }
    CHILD_SIDE static int grandchild(void* launch) { static_cast<Launch*>(launch)->execute(); }

    [[noreturn]] CHILD_SIDE void becomeProgram() {
        if (hasIdentity_ && !assume(identity_))
            fail(Step::kSwitchUser);
        if (detached_) {
            // It goes on in a grandchild, and its parent ends as soon as that has become the program, which leaves the
            // reaping to the system.
            if (__clone(&Launch::grandchild, grandchildStack_, CLONE_VM | CLONE_VFORK | SIGCHLD, this) < 0)
                fail(Step::kCreate);
            endChild(0);
        }
        execute();
    }

    [[noreturn]] CHILD_SIDE void execute() const {
        report({.pid = static_cast<pid_t>(syscall(SYS_getpid))});
        if (!redirectOutput())
            fail(Step::kCreate);
        closePrivateDescriptorsOnExec();
        resetSignals();
        syscall(SYS_execve, argv_[0], argv_, environ);
        fail(Step::kExecute);
    }

    CHILD_SIDE bool redirectOutput() const {
        return output_ < 0 || (syscall(SYS_dup2, output_, STDOUT_FILENO) >= 0 &&
                               (!errorsToOutput_ || syscall(SYS_dup2, output_, STDERR_FILENO) >= 0));
    }

    // Root is taken back first, because the starting thread may have been acting as a user.
    CHILD_SIDE static bool assume(const PlainIdentity& identity) {
        return syscall(SYS_setresuid, -1, 0, -1) == 0 &&
               syscall(SYS_setgroups, identity.groupCount, identity.groups) == 0 &&
               syscall(SYS_setresgid, identity.group, identity.group, identity.group) == 0 &&
               syscall(SYS_setresuid, identity.user, identity.user, identity.user) == 0;
    }

    CHILD_SIDE static void closePrivateDescriptorsOnExec() {
        if (syscall(SYS_close_range, kFirstPrivateDescriptor, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
            return;
        // Kernels before 5.11 need a call for each.
        rlimit limit{};
        syscall(SYS_prlimit64, 0, RLIMIT_NOFILE, nullptr, &limit);
        for (rlim_t descriptor = kFirstPrivateDescriptor; descriptor < limit.rlim_cur; ++descriptor)
            syscall(SYS_fcntl, static_cast<int>(descriptor), F_SETFD, FD_CLOEXEC);
    }

    // What the program ignores or blocks, it would otherwise inherit; exec resets what has a handler.
    CHILD_SIDE static void resetSignals() {
        const KernelAction byDefault{.handler = SIG_DFL};
        for (int number = 1; number < NSIG; ++number)
            syscall(SYS_rt_sigaction, number, &byDefault, nullptr, sizeof byDefault.mask);
        const std::uint64_t none = 0;
        syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, sizeof none);
    }

    CHILD_SIDE void report(const Report& news) const {
        if (syscall(SYS_write, reports_, &news, sizeof news) < 0)
            endChild(kNotStartedStatus);
    }

    [[noreturn]] CHILD_SIDE void fail(Step step) const {
        report({.pid = -1, .step = step, .error = errno});
        endChild(kNotStartedStatus);
    }

    // The new process reads all but these two, which hold what the others point into.
    std::vector<char*> arguments_;
    std::vector<char> stacks_;
    bool detached_;
    int reports_;
    int output_;
    bool errorsToOutput_;
    char* const* argv_ = nullptr;
    bool hasIdentity_ = false;
    PlainIdentity identity_;
    char* childStack_ = nullptr;  // the stacks grow down
    char* grandchildStack_ = nullptr;
};

StartFailure failureAt(Step step, int error) {
    return {step, std::error_code(error, std::generic_category())};
}

bool isExecutableFile(const fs::path& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

Child::Child(const Command& command, Mode mode) {
    // Work of an owner that has ended starts nothing.
    if (!Liveness::mayAct()) {
        failure_ = failureAt(Step::kCreate, ECANCELED);
        return;
    }
    FileDescriptor reports, childReports, childOutput;
    const bool prepared = openPipe(reports, childReports) && openOutput(command.output, output_, childOutput);
    const pid_t forked = prepared ? Launch(command, mode, childReports.get(), childOutput.get()).start() : -1;
    if (forked < 0) {
        failure_ = failureAt(Step::kCreate, errno);
        return;
    }
    childReports.reset();

    // A successful exec closes the pipe. Without any report, the process was killed on its way there.
    failure_ = failureAt(Step::kCreate, ECHILD);
    for (Report news{}; TEMP_FAILURE_RETRY(read(reports.get(), &news, sizeof news)) == sizeof news;) {
        pid_ = news.pid;
        failure_ = news.error ? std::optional(failureAt(news.step, news.error)) : std::nullopt;
    }
    awaited_ = mode == Mode::kAwaited && !failure_;
    if (!awaited_)
        reap(forked);
}

Child::~Child() {
    wait();
}

std::optional<Outcome> Child::wait() {
    if (!std::exchange(awaited_, false))
        return std::nullopt;
    std::string output;
    std::array<char, 16384> buffer;
    while (output_) {
        if (const ssize_t count = TEMP_FAILURE_RETRY(read(output_.get(), buffer.data(), buffer.size())); count > 0)
            output.append(buffer.data(), count);
        else
            output_.reset();
    }
    const std::optional<int> status = reap(pid_);
    return status ? std::optional(Outcome{*status, std::move(output)}) : std::nullopt;
}

std::optional<std::string> findTool(std::string_view fixedPath) {
    if (isSandboxed() && isExecutableFile(belowRoot(fixedPath)))
        return belowRoot(fixedPath);
    const std::string helper = Bundle::ofModule().helperPath(fs::path(fixedPath).filename());
    return isExecutableFile(helper) ? std::optional(helper) : std::nullopt;
}

std::optional<std::string> findProgram(const std::string& name) {
    if (name.find('/') != name.npos)
        return isExecutableFile(name) ? std::optional(name) : std::nullopt;
    const char* path = secure_getenv("PATH");
    std::istringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.starts_with('/') && isExecutableFile(fs::path(folder) / name))
            return fs::path(folder) / name;
    }
    return std::nullopt;
}

std::optional<Outcome> runTool(std::string_view fixedPath, std::vector<std::string> arguments, Output output) {
    const std::optional<std::string> tool = findTool(fixedPath);
    if (!tool)
        return std::nullopt;
    return Child({.program = *tool, .arguments = std::move(arguments), .output = output}, Child::Mode::kAwaited).wait();
}

}  // namespace platform
