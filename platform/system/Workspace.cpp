#include "platform/system/Workspace.h"

#include <chrono>
#include <filesystem>

#include "platform/system/Process.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Detached, because xdg-open may stay for as long as the program that it starts.
bool openWithDefaultHandler(const std::string& item) {
    const std::optional<std::string> opener = findProgram("xdg-open");
    return opener && !item.empty() && Child({.program = *opener, .arguments = {item}}, Child::Mode::kDetached);
}

// Empty for an empty path. An absolute path is taken neither for an option nor for a URL.
fs::path absolutePath(const std::string& path) {
    std::error_code ignored;
    return fs::absolute(path, ignored);
}

// A display that does not answer would hold the tool, and its caller, for good; a tool ended then finds no window.
constexpr std::chrono::milliseconds kWindowToolAnswerLimit{2000};

// Whether the process has a visible window on which `actions` succeeded.
bool withWindowOf(pid_t pid, const std::vector<std::string>& actions) {
    const std::optional<std::string> tool = findProgram("xdotool");
    if (!tool)
        return false;
    Command command{.program = *tool,
                    .arguments = {"search", "--all", "--onlyvisible", "--pid", std::to_string(pid), ""},
                    .output = Output::kCaptureWithErrors};
    command.arguments.insert(command.arguments.end(), actions.begin(), actions.end());
    const std::optional<Outcome> outcome = Child(command, Child::Mode::kAwaited).waitAtMost(kWindowToolAnswerLimit);
    return outcome && outcome->status == 0;
}

}  // namespace

bool openUrl(const std::string& url) {
    return openWithDefaultHandler(asOperand(url));
}

bool openPath(const std::string& path) {
    return openWithDefaultHandler(absolutePath(path));
}

bool revealPath(const std::string& path) {
    const fs::path item = absolutePath(path);
    return openWithDefaultHandler((item.has_filename() ? item : item.parent_path()).parent_path());
}

bool isRunningApplication(pid_t pid) {
    return withWindowOf(pid, {});
}

bool activateApplication(pid_t pid) {
    return withWindowOf(pid, {"windowactivate"});
}

std::string asOperand(const std::string& item) {
    return item.starts_with('-') ? "./" + item : item;
}

}  // namespace platform
