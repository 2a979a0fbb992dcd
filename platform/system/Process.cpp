#include "platform/system/Process.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/Bundle.h"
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

// A sanitizer takes _exit() for the end of the program, and would report on the parent's threads from the child.
[[noreturn]] void endChild(int status) {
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

// The stretch between fork and exec. Other threads may have held any lock at the fork, so everything is prepared
// beforehand, and the new process only makes system calls.
class Launch {
public:
    Launch(const Command& command, Child::Mode mode, int reports, int output)
        : command_(command), mode_(mode), reports_(reports), output_(output) {
        argv_.push_back(const_cast<char*>(command.program.c_str()));
        for (const std::string& argument : command.arguments)
            argv_.push_back(const_cast<char*>(argument.c_str()));
        argv_.push_back(nullptr);
    }

    // The id of the new process, or -1 and errno.
    pid_t start() const {
        // Until its dispositions are reset, a signal would run one of the host's handlers in the new process.
        sigset_t all, previous;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous);
        const pid_t pid = fork();
        if (pid == 0)
            becomeProgram();
        const int error = errno;
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        errno = error;
        return pid;
    }

private:
    [[noreturn]] void becomeProgram() const {
        // Before leaveParent(): the C library changes the ids of every thread it knows, and after _Fork it would wait
        // for ever for one that a fork handler had just started.
        if (command_.identity && !assume(*command_.identity))
            fail(Step::kSwitchUser);
        if (mode_ == Child::Mode::kDetached)
            leaveParent();
        report({.pid = getpid()});
        if (!redirectOutput())
            fail(Step::kCreate);
        closePrivateDescriptorsOnExec();
        resetSignals();
        execv(argv_[0], argv_.data());
        fail(Step::kExecute);
    }

    // Goes on in a grandchild. Its parent ends at once, which leaves the reaping to the system.
    void leaveParent() const {
        const pid_t pid = _Fork();
        if (pid < 0)
            fail(Step::kCreate);
        if (pid > 0)
            endChild(0);
    }

    bool redirectOutput() const {
        return output_ < 0 || (dup2(output_, STDOUT_FILENO) >= 0 &&
                               (command_.output != Output::kCaptureWithErrors || dup2(output_, STDERR_FILENO) >= 0));
    }

    // Root is taken back first, because another thread may have been acting as a user at the fork.
    static bool assume(const Identity& identity) {
        return seteuid(0) == 0 && setgroups(identity.groups.size(), identity.groups.data()) == 0 &&
               setresgid(identity.group, identity.group, identity.group) == 0 &&
               setresuid(identity.user, identity.user, identity.user) == 0;
    }

    static void closePrivateDescriptorsOnExec() {
        if (close_range(kFirstPrivateDescriptor, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
            return;
        // Kernels before 5.11 need a call for each.
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        for (rlim_t descriptor = kFirstPrivateDescriptor; descriptor < limit.rlim_cur; ++descriptor)
            fcntl(static_cast<int>(descriptor), F_SETFD, FD_CLOEXEC);
    }

    static void resetSignals() {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        for (int number = 1; number < NSIG; ++number)
            sigaction(number, &action, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
    }

    void report(const Report& news) const {
        if (write(reports_, &news, sizeof news) < 0)
            endChild(kNotStartedStatus);
    }

    [[noreturn]] void fail(Step step) const {
        report({.pid = -1, .step = step, .error = errno});
        endChild(kNotStartedStatus);
    }

    const Command& command_;
    Child::Mode mode_;
    int reports_;
    int output_;
    std::vector<char*> argv_;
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
