/*
 * Starts real programs at sandbox paths and checks what tools recorded there. An idle process is
 * normally a copy of `sleep` under the sandbox's root, so Sandbox::processes() can find it by its
 * executable. An application is a property list plus a recording tool, and ranOnceWith() reads
 * back the calls which that tool has written.
 */
#include "tests/support/Programs.h"

#include <csignal>
#include <filesystem>

#include "tests/support/Wait.h"

namespace support {
namespace {

std::string idleProgram(const Sandbox& sandbox, const std::string& relative) {
    return std::filesystem::exists(sandbox.path(relative)) ? sandbox.path(relative)
                                                           : sandbox.copyProgram("/bin/sleep", relative);
}

}  // namespace

IdleProcess::IdleProcess(const Sandbox& sandbox, const std::string& relative,
                         const std::optional<platform::Identity>& identity)
    : child_({.program = idleProgram(sandbox, relative), .arguments = {"600"}, .identity = identity},
             platform::Child::Mode::kAwaited) {
    if (!child_)
        throw std::system_error(child_.failure()->error, "cannot start " + relative);
}

IdleProcess::~IdleProcess() {
    // Once endingSignal() has waited for the child, its pid may belong to another process, so no
    // signal is sent then.
    if (!endingSignal_)
        kill(pid(), SIGKILL);
}

int IdleProcess::endingSignal() {
    // The answer is kept, so a second call neither signals nor waits for a child that is already
    // reaped.
    if (!endingSignal_) {
        kill(pid(), SIGUSR1);
        endingSignal_ = child_.wait().value().status;
    }
    return *endingSignal_;
}

std::string propertyListOf(const std::map<std::string, std::string>& texts) {
    std::string list = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
    for (const auto& [key, text] : texts)
        list += "<key>" + key + "</key><string>" + text + "</string>";
    return list + "</dict></plist>";
}

std::string addApplication(const Sandbox& sandbox, const std::string& relative,
                           const std::map<std::string, std::string>& info) {
    sandbox.write(relative + "/Contents/Info.plist", propertyListOf(info));
    // The stem names the tool: "Applications/Name.app" gives "Contents/Linux/Name", whose runs
    // callsOf("Name") returns.
    sandbox.addRecordingTool(relative + "/Contents/Linux/" + std::filesystem::path(relative).stem().string());
    return sandbox.path(relative);
}

testing::AssertionResult ranOnceWith(const Sandbox& sandbox, const std::string& toolName, const Arguments& arguments) {
    // Waits for the first record, then compares the whole list, so two recorded runs fail even
    // with equal arguments.
    if (eventually([&] { return !sandbox.callsOf(toolName).empty(); }) &&
        sandbox.callsOf(toolName) == std::vector<Arguments>{arguments})
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << toolName << " ran with " << testing::PrintToString(sandbox.callsOf(toolName));
}

}  // namespace support
