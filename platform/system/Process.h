// Starts other programs, from any thread, with an argument vector and never through a shell.
// A child inherits the environment, the working folder and the standard streams, and nothing else: no other
// descriptor, no blocked or ignored signal. None is left as a zombie, and no thread or signal handler is needed for it.
// The host may fork on other threads, change the environment, ignore SIGCHLD or reap every child it is told of: a
// start copies what the new process reads beforehand, and a wait sees its own child alone and ends with it.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/types.h>

#include "platform/system/FileDescriptor.h"

namespace platform {

// What becomes of a child's standard output.
enum class Output { kInherit, kDiscard, kCapture, kCaptureWithErrors };

struct Identity {
    uid_t user = 0;
    gid_t group = 0;
    std::vector<gid_t> groups;
};

struct Command {
    std::string program;  // A path; PATH is not searched.
    std::vector<std::string> arguments;
    Output output = Output::kInherit;
    // Becomes the child's real, effective and saved ids, so there is no way back. Needs root.
    std::optional<Identity> identity;
};

struct StartFailure {
    enum class Step { kCreate, kSwitchUser, kExecute };

    Step step;
    std::error_code error;
};

struct Outcome {
    int status = 0;  // The exit status, or the number of the signal that ended the child.
    std::string output;

    bool operator==(const Outcome&) const = default;
};

class Launch;

class Child {
public:
    enum class Mode {
        kAwaited,   // Waited for by wait(), or else by the destructor.
        kDetached,  // Runs on by itself, also after this process has ended. Its output cannot be captured.
    };

    // Returns once the program is running or has failed to start.
    Child(const Command& command, Mode mode);
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    explicit operator bool() const { return !failure_; }
    const std::optional<StartFailure>& failure() const { return failure_; }
    pid_t pid() const { return pid_; }

    // Reads captured output until the child has ended, and reaps it. Nothing when the child is not ours to wait for.
    std::optional<Outcome> wait();
    // The same, but a child that has not ended within `limit` is killed, and gives nothing.
    std::optional<Outcome> waitAtMost(std::chrono::milliseconds limit);

private:
    std::optional<Outcome> finish(std::optional<std::chrono::steady_clock::time_point> deadline);

    pid_t pid_ = -1;
    pid_t reaped_ = -1;  // The program's parent, which this process reaps; the program itself is not its child.
    std::unique_ptr<Launch> launch_;
    bool awaited_ = false;
    FileDescriptor output_;
    std::optional<StartFailure> failure_;
};

struct EffectiveIds {
    uid_t user = 0;
    gid_t group = 0;
};

// Has the whole process act as `ids`, or as itself again with nothing; false, and nothing changed, where it may not.
// Meanwhile a start without an identity still gives the program the process's own ids, whichever thread starts it.
bool actAs(std::optional<EffectiveIds> ids);

// The system tool known as `fixedPath` ("/usr/bin/open"): at that path in a sandbox that has it, else under its file
// name in the module's Contents/Helpers.
std::optional<std::string> findTool(std::string_view fixedPath);

// The executable file that `name` stands for: itself when it holds a slash, else the first in PATH's absolute folders.
std::optional<std::string> findProgram(const std::string& name);

// Finds a system tool, runs it and waits for it. Nothing when it is absent or cannot be started.
std::optional<Outcome> runTool(std::string_view fixedPath, std::vector<std::string> arguments,
                               Output output = Output::kInherit);

}  // namespace platform
