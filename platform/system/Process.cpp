#include "platform/system/Process.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <tuple>

#include <fcntl.h>
#include <linux/futex.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/uio.h>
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
// How often a read of a child's output looks whether the child has ended, where the kernel has no process descriptor.
constexpr auto kEndCheckInterval = std::chrono::milliseconds(20);

// What a new process tells its creator, in the memory they share, before it becomes the program: its id, and why it
// failed if it did. The creator reads it once the new process has become the program or has ended, and it holds no
// descriptor that another process could keep open.
struct Report {
    pid_t pid = -1;
    Step step = Step::kCreate;
    int error = ECHILD;  // Stays when the new process was killed on its way.
};

// Switches of the effective ids take it alone, and starts share it, so that a start knows the process's own ids.
std::shared_mutex idsMutex;
std::optional<EffectiveIds> ownIds;  // While the process acts as another user.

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

// The children this module waits for send no signal when they end, and only a wait with __WALL sees them. A host
// that reaps every child of any kind may take one first: nothing that the module needs is lost then (see Launch). A
// process descriptor, where there is one, names that child alone, where its number might by then name another.
void reap(pid_t pid, const FileDescriptor& ending) {
    siginfo_t info{};
    const auto byDescriptor = [&] {
        return TEMP_FAILURE_RETRY(waitid(static_cast<idtype_t>(P_PIDFD), ending.get(), &info, WEXITED | __WALL));
    };
    // Kernels before 5.4 know no such wait.
    if (!ending || (byDescriptor() != 0 && errno == EINVAL))
        TEMP_FAILURE_RETRY(waitpid(pid, nullptr, __WALL));
}

// What is left in a pipe, without waiting for a writer that another process may be.
void drain(const FileDescriptor& output, std::string& into) {
    fcntl(output.get(), F_SETFL, fcntl(output.get(), F_GETFL) | O_NONBLOCK);
    std::array<char, 16384> buffer;
    for (ssize_t count; (count = TEMP_FAILURE_RETRY(read(output.get(), buffer.data(), buffer.size()))) > 0;)
        into.append(buffer.data(), count);
}

// Reads memory that another thread may free meanwhile: a fault gives false, not a crash, and no sanitizer takes the
// host's race for ours.
bool readSafely(void* into, const void* from, std::size_t size) {
    iovec local{.iov_base = into, .iov_len = size};
    iovec remote{.iov_base = const_cast<void*>(from), .iov_len = size};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

// The live array of the environment, as pointers; nothing where it faulted.
std::optional<std::vector<char*>> environmentArray() {
    constexpr std::size_t kMostVariables = 1 << 16;
    char** array = nullptr;
    if (!readSafely(&array, &environ, sizeof array))
        return std::nullopt;
    std::vector<char*> variables{reinterpret_cast<char*>(array)};  // The array's own address comes first.
    for (std::size_t index = 0; array && index < kMostVariables; ++index) {
        char* variable = nullptr;
        if (!readSafely(&variable, array + index, sizeof variable))
            return std::nullopt;
        if (!variable)
            return variables;
        variables.push_back(variable);
    }
    return array ? std::nullopt : std::optional(variables);
}

bool appendText(const char* text, std::vector<char>& into) {
    constexpr std::uintptr_t kPage = 4096;
    for (const char* at = text;;) {
        // Never across a page's end, so that only a text that really ends in a hole faults.
        const std::size_t size = kPage - reinterpret_cast<std::uintptr_t>(at) % kPage;
        std::array<char, kPage> piece;
        if (!readSafely(piece.data(), at, size))
            return false;
        const char* const begin = piece.data();
        const char* end = std::find(begin, begin + size, '\0');
        into.insert(into.end(), begin, end);
        if (end != begin + size) {
            into.push_back('\0');
            return true;
        }
        at += size;
    }
}

// Every variable, each ending with a zero. The C library has no lock for readers of the environment: another thread's
// setenv or unsetenv moves and frees the array meanwhile, but never frees a variable's text. So the array is read
// without faulting, and again after the texts, until both reads agree.
std::optional<std::vector<char>> copyEnvironment() {
    // Where a filter forbids the call, the array is read as it stands.
    static const bool readable = [] {
        const int probe = 1;
        int copy = 0;
        return readSafely(&copy, &probe, sizeof copy) && copy == probe;
    }();
    if (!readable) {
        std::vector<char> copy;
        for (char** variable = environ; variable && *variable; ++variable)
            copy.insert(copy.end(), *variable, *variable + std::strlen(*variable) + 1);
        return copy;
    }
    constexpr int kTries = 1000;
    for (int tried = 0; tried < kTries; ++tried) {
        const std::optional<std::vector<char*>> before = environmentArray();
        if (!before)
            continue;
        std::vector<char> copy;
        const bool read = std::all_of(before->begin() + 1, before->end(),
                                      [&](const char* variable) { return appendText(variable, copy); });
        if (read && environmentArray() == before)
            return copy;
    }
    return std::nullopt;
}

}  // namespace

// The stretch between the start of the new process and exec. The new process shares this one's memory until then, and
// the starting thread waits meanwhile: so no page of a large host is copied, and no other thread of it is held up by
// the copying. So everything is prepared beforehand, and the new process runs on stacks of its own and changes nothing
// that this process reads. Other threads may hold any lock, so it takes none.
class Launch {
public:
    Launch(const Command& command, Child::Mode mode, int output)
        : stacks_(2 * kStackSize),
          detached_(mode == Child::Mode::kDetached),
          output_(output),
          errorsToOutput_(command.output == Output::kCaptureWithErrors) {
        arguments_.push_back(const_cast<char*>(command.program.c_str()));
        for (const std::string& argument : command.arguments)
            arguments_.push_back(const_cast<char*>(argument.c_str()));
        arguments_.push_back(nullptr);
        argv_ = arguments_.data();
        // Another thread's setenv or unsetenv moves and frees the live array, which the new process would read.
        std::optional<std::vector<char>> environment = copyEnvironment();
        copied_ = environment.has_value();
        environment_ = std::move(environment).value_or(std::vector<char>());
        for (std::size_t at = 0; at < environment_.size(); at += std::strlen(environment_.data() + at) + 1)
            variables_.push_back(environment_.data() + at);
        variables_.push_back(nullptr);
        envp_ = variables_.data();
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

    // The id of the process to reap, or -1 and errno; it returns once the program is running or has failed to start.
    // The new process's failed calls leave errno of this thread, which it shares, so errno is restored.
    pid_t start() {
        const int before = errno;
        // Until its dispositions are reset, a signal would run one of the host's handlers in the new process.
        sigset_t all, previous;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous);
        pid_t pid = -1;
        host_ = getpid();
        {
            const std::shared_lock ids(idsMutex);
            if (ownIds)
                own_ = *ownIds;
            // Neither sends a signal when it ends, nor ever becomes a program, which would make it send SIGCHLD: so a
            // host that ignores SIGCHLD or reaps every child it is told of can't take it. A wait with __WALL sees it.
            if (detached_)
                pid = __clone(&Launch::child, childStack_, CLONE_VM | CLONE_VFORK, this);
            else
                pid = __clone(&Launch::child, childStack_, CLONE_VM | CLONE_FILES | CLONE_FS | CLONE_CHILD_CLEARTID,
                              this, nullptr, nullptr, &running_);
        }
        if (pid > 0 && !detached_) {
            ending_ = FileDescriptor(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
            awaitAnnouncement();
        }
        const int error = pid < 0 ? errno : before;
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        errno = error;
        return pid;
    }

    // Whether the environment could be read at all, while other threads kept changing it.
    bool isPrepared() const { return copied_; }

    // Whether an awaited program's supervisor has ended. The kernel clears the word when it does, before anyone may
    // reap it, so this holds also where the host has taken it.
    bool hasEnded() const { return __atomic_load_n(&running_, __ATOMIC_ACQUIRE) == 0; }

    // Readable once the supervisor has ended; nothing where the kernel has no process descriptors, or none was free.
    const FileDescriptor& ending() const { return ending_; }

    // The exit status of an awaited program, once its supervisor has ended; nothing where it did not wait for it.
    std::optional<int> programStatus() const {
        return hasEnded() && programEnded_ ? std::optional(programStatus_) : std::nullopt;
    }

    const Report& report() const { return report_; }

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

    // The program runs in a grandchild. A detached one is left to the system once its parent here has ended. An
    // awaited one is reaped by its parent, which the host never sees and which waits for it while sharing this
    // process's memory, descriptors and folders; after telling the starter of the start it calls nothing that can fail,
    // so it changes no errno of the starting thread, whose thread storage it shares.
    [[noreturn]] CHILD_SIDE void becomeProgram() {
        if (hasIdentity_ ? !assume(identity_) : own_.user != kNoId && !takeBack(own_)) {
            report_.step = Step::kSwitchUser;
            report_.error = errno;
            announce();
            endChild(kNotStartedStatus);
        }
        if (!detached_) {
            // It shares this process's memory and bears its name, so it ends with the thread that started it, and with
            // the host: nothing holds that memory, or passes for the host, once the host has gone. The program runs on.
            syscall(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
            if (syscall(SYS_getppid) != host_)
                endChild(0);
            const KernelAction byDefault{.handler = SIG_DFL};
            syscall(SYS_rt_sigaction, SIGCHLD, &byDefault, nullptr, sizeof byDefault.mask);
        }
        const long program = __clone(&Launch::grandchild, grandchildStack_, CLONE_VM | CLONE_VFORK | SIGCHLD, this);
        if (program < 0) {
            report_.step = Step::kCreate;
            report_.error = errno;
        }
        announce();
        if (detached_ || program < 0)
            endChild(0);
        int status = 0;
        if (syscall(SYS_wait4, program, &status, __WALL, nullptr) == program) {
            programStatus_ = status;
            programEnded_ = true;
        }
        endChild(0);
    }

    CHILD_SIDE void announce() {
        __atomic_store_n(&announced_, 1, __ATOMIC_RELEASE);
        syscall(SYS_futex, &announced_, FUTEX_WAKE, 1, nullptr, nullptr, 0);
    }

    // Until the program runs or has failed to start, or its supervisor has died on the way.
    void awaitAnnouncement() {
        while (__atomic_load_n(&announced_, __ATOMIC_ACQUIRE) == 0 && !hasEnded()) {
            const timespec slice{.tv_sec = 0, .tv_nsec = 50'000'000};
            syscall(SYS_futex, &announced_, FUTEX_WAIT, 0, &slice, nullptr, 0);
        }
    }

    [[noreturn]] CHILD_SIDE void execute() {
        report_.pid = static_cast<pid_t>(syscall(SYS_getpid));
        if (!redirectOutput())
            fail(Step::kCreate);
        closePrivateDescriptorsOnExec();
        resetSignals();
        report_.error = 0;
        syscall(SYS_execve, argv_[0], argv_, envp_);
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

    // The effective ids of the process itself, while another thread has it act as a user. The saved ids are the
    // process's own, so it may take them back.
    CHILD_SIDE static bool takeBack(const EffectiveIds& own) {
        return syscall(SYS_setresuid, -1, own.user, -1) == 0 && syscall(SYS_setresgid, -1, own.group, -1) == 0;
    }

    CHILD_SIDE static void closePrivateDescriptorsOnExec() {
        if (syscall(SYS_close_range, kFirstPrivateDescriptor, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
            return;
        // Kernels before 5.11 need a call for each; a descriptor may lie above the soft limit, once lowered.
        if (markEachListedOnExec())
            return;
        rlimit limit{};
        syscall(SYS_prlimit64, 0, RLIMIT_NOFILE, nullptr, &limit);
        for (rlim_t descriptor = kFirstPrivateDescriptor; descriptor < limit.rlim_max && descriptor <= INT32_MAX;
             ++descriptor)
            syscall(SYS_fcntl, static_cast<int>(descriptor), F_SETFD, FD_CLOEXEC);
    }

    // Those that the kernel lists as open. Nothing changes the list meanwhile, as marking opens and closes none.
    CHILD_SIDE static bool markEachListedOnExec() {
        const long listing = syscall(SYS_openat, AT_FDCWD, "/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (listing < 0)
            return false;
        struct Entry {
            std::uint64_t inode;
            std::int64_t offset;
            unsigned short length;
            unsigned char type;
            char name[1];
        };
        alignas(Entry) char entries[4096];
        long count = 0;
        while ((count = syscall(SYS_getdents64, listing, entries, sizeof entries)) > 0) {
            for (long at = 0; at < count;) {
                const auto* entry = reinterpret_cast<const Entry*>(entries + at);
                at += entry->length;
                long descriptor = 0;
                for (const char* digit = entry->name; *digit >= '0' && *digit <= '9'; ++digit)
                    descriptor = descriptor * 10 + (*digit - '0');
                if (entry->name[0] != '.' && descriptor >= kFirstPrivateDescriptor && descriptor != listing)
                    syscall(SYS_fcntl, static_cast<int>(descriptor), F_SETFD, FD_CLOEXEC);
            }
        }
        syscall(SYS_close, listing);
        return count == 0;
    }

    // What the program ignores or blocks, it would otherwise inherit; exec resets what has a handler.
    CHILD_SIDE static void resetSignals() {
        const KernelAction byDefault{.handler = SIG_DFL};
        for (int number = 1; number < NSIG; ++number)
            syscall(SYS_rt_sigaction, number, &byDefault, nullptr, sizeof byDefault.mask);
        const std::uint64_t none = 0;
        syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, sizeof none);
    }

    // errno is this thread's, which the new process shares and the start restores.
    [[noreturn]] CHILD_SIDE void fail(Step step) {
        report_.step = step;
        report_.error = errno;
        endChild(kNotStartedStatus);
    }

    static constexpr uid_t kNoId = static_cast<uid_t>(-1);

    // The new process reads all but these four, which hold what the others point into.
    std::vector<char*> arguments_;
    std::vector<char> environment_;  // Each variable ends with a zero.
    bool copied_ = false;
    std::vector<char*> variables_;
    std::vector<char> stacks_;
    bool detached_;
    int output_;
    bool errorsToOutput_;
    char* const* argv_ = nullptr;
    char* const* envp_ = nullptr;
    EffectiveIds own_{.user = kNoId, .group = kNoId};
    Report report_;
    int announced_ = 0;
    int running_ = 1;  // Until the supervisor ends.
    FileDescriptor ending_;
    int programStatus_ = 0;
    bool programEnded_ = false;
    pid_t host_ = -1;
    bool hasIdentity_ = false;
    PlainIdentity identity_;
    char* childStack_ = nullptr;  // the stacks grow down
    char* grandchildStack_ = nullptr;
};

namespace {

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
    FileDescriptor childOutput;
    if (!openOutput(command.output, output_, childOutput)) {
        failure_ = failureAt(Step::kCreate, errno);
        output_.reset();
        return;
    }
    launch_ = std::make_unique<Launch>(command, mode, childOutput.get());
    if (!launch_->isPrepared())
        errno = EAGAIN;
    reaped_ = launch_->isPrepared() ? launch_->start() : -1;
    if (reaped_ < 0) {
        failure_ = failureAt(Step::kCreate, errno);
        output_.reset();
        launch_.reset();
        return;
    }
    const Report& report = launch_->report();
    if (report.error != 0)
        failure_ = failureAt(report.step, report.error);
    else
        pid_ = report.pid;
    awaited_ = mode == Mode::kAwaited && !failure_;
    if (!awaited_) {
        output_.reset();
        reap(reaped_, launch_->ending());
        launch_.reset();
    }
}

Child::~Child() {
    wait();
}

std::optional<Outcome> Child::wait() {
    return finish(std::nullopt);
}

std::optional<Outcome> Child::waitAtMost(std::chrono::milliseconds limit) {
    return finish(std::chrono::steady_clock::now() + limit);
}

// The output is read until the child has ended, not until every copy of the pipe is closed: one that another thread's
// fork took, or the child's own children, may live on.
std::optional<Outcome> Child::finish(std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (!std::exchange(awaited_, false))
        return std::nullopt;
    const FileDescriptor& ending = launch_->ending();
    std::string output;
    bool killed = false;
    while (output_ || deadline) {
        if (launch_->hasEnded()) {
            if (output_)
                drain(output_, output);
            break;
        }
        std::chrono::milliseconds wait = ending ? std::chrono::milliseconds(-1) : kEndCheckInterval;
        if (deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                kill(pid_, SIGKILL);
                killed = true;
                break;
            }
            wait = wait.count() < 0 ? left : std::min(wait, left);
        }
        pollfd watched[] = {{.fd = output_.get(), .events = POLLIN}, {.fd = ending.get(), .events = POLLIN}};
        if (poll(watched, 2, static_cast<int>(wait.count())) <= 0 || !watched[0].revents)
            continue;
        std::array<char, 16384> buffer;
        if (const ssize_t count = TEMP_FAILURE_RETRY(read(output_.get(), buffer.data(), buffer.size())); count > 0)
            output.append(buffer.data(), count);
        else if (count == 0 || errno != EAGAIN)
            output_.reset();
    }
    output_.reset();
    reap(reaped_, ending);
    // A supervisor that did not end by itself, as when the thread that started it has ended, knows no status.
    const std::optional<int> status = launch_->programStatus();
    launch_.reset();
    if (!status || killed)
        return std::nullopt;
    return Outcome{WIFEXITED(*status) ? WEXITSTATUS(*status) : WTERMSIG(*status), std::move(output)};
}

bool actAs(std::optional<EffectiveIds> ids) {
    const std::unique_lock lock(idsMutex);
    if (!ids) {
        if (ownIds) {
            std::ignore = seteuid(ownIds->user);
            std::ignore = setegid(ownIds->group);
            ownIds.reset();
        }
        return true;
    }
    const EffectiveIds current = ownIds.value_or(EffectiveIds{geteuid(), getegid()});
    // The group goes first, while the process still may change it: what is made meanwhile belongs to the user's group.
    if (setegid(ids->group) != 0)
        return false;
    if (seteuid(ids->user) != 0) {
        std::ignore = setegid(current.group);
        return false;
    }
    ownIds = current;
    return true;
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
