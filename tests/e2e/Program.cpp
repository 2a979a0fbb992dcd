/*
 * Runs a program as the leader of a new session, sends its output to a file that can be read at
 * any time, and finds its descendants in /proc by their session. The destructor relies on this to
 * end first the program and then whatever it left running.
 */
#include "tests/e2e/Program.h"

#include <csignal>
#include <filesystem>
#include <stdexcept>

#include <sys/prctl.h>
#include <unistd.h>

#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

namespace e2e {

Program::Program(const QString& program, const QStringList& arguments, std::string outputFile)
    : outputFile_(std::move(outputFile)) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(QString::fromStdString(outputFile_));
    process_.setChildProcessModifier([] {
        // The child's pid thereby also becomes its session and group id, which is why session_ can
        // serve for all three.
        setsid();
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // should the test be killed
    });
    process_.start(program, arguments);
    if (!process_.waitForStarted())
        throw std::runtime_error("cannot start " + program.toStdString());
    session_ = static_cast<int>(process_.processId());
}

Program::~Program() {
    // Asked first, so that an X server removes its socket.
    terminate();
    // Gives it time to end in good order; only what remains in the session afterwards is killed.
    exitCode();
    for (const int pid : processes())
        kill(pid, SIGKILL);
    process_.waitForFinished();
}

std::string Program::output() const {
    return support::readFile(outputFile_);
}

void Program::interrupt() const {
    // A negative pid addresses the process group.
    kill(-session_, SIGINT);
}

std::optional<int> Program::exitCode() {
    process_.waitForFinished(std::chrono::milliseconds(support::kPatience).count());
    const bool exited = process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit;
    return exited ? std::optional(process_.exitCode()) : std::nullopt;
}

std::vector<int> Program::processes(const std::string& text) const {
    std::vector<int> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        // Names such as "self" become 0 and are skipped. A process that has just gone has no
        // session, so it does not match either.
        const int pid = std::atoi(entry.path().filename().c_str());
        if (pid <= 0 || getsid(pid) != session_)
            continue;
        const std::string commandLine = support::readFile(entry.path() / "cmdline");  // empty for a zombie
        // Arguments are separated by null characters here, so a text that spans two of them with a
        // space is not found.
        if (!commandLine.empty() && commandLine.find(text) != std::string::npos)
            found.push_back(pid);
    }
    return found;
}

}  // namespace e2e
