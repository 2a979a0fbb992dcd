// The half of ProcessUtils that starts programs and opens URLs and documents.
#include <unistd.h>

#include "platform/system/Applications.h"
#include "platform/system/Clock.h"
#include "platform/system/Process.h"
#include "platform/system/Users.h"
#include "platform/system/Workspace.h"
#include "utils/logging/Log.h"
#include "utils/process/ProcessUtils.h"
#include "utils/strings/StringUtils.h"
#include "utils/strings/URLUtils.h"

namespace FenwoUtils {
namespace {

using namespace std::chrono_literals;
using platform::Child;
using platform::Command;
using Step = platform::StartFailure::Step;

constexpr FrameworkLog kLog{"ProcessUtils"};

constexpr auto kBringToFrontTimeout = 5s;
constexpr auto kBringToFrontInterval = 10ms;

// The console's user while nobody is logged in.
constexpr char kLoginScreenUser[] = "loginwindow";

constexpr char kCannotSwitchUser[] = "Can not change the effective user ID of process.";

// Has the command run as the console user where this process is able to. False when nobody is logged in.
bool deElevate(Command& command, const FrameworkLog& log) {
    const std::optional<platform::Account> user = platform::consoleUser();
    if (!user || user->name == kLoginScreenUser)
        return false;
    if (getuid() == user->uid && geteuid() == user->uid)
        return true;
    if (getuid() == 0 || geteuid() == 0)
        command.identity = {.user = user->uid, .group = user->gid, .groups = platform::groupsOf(*user)};
    else
        log.warn(kCannotSwitchUser);
    return true;
}

void logStartFailure(const platform::StartFailure& failure, const FrameworkLog& log) {
    if (failure.step == Step::kSwitchUser)
        log.warn(kCannotSwitchUser);
    else if (failure.step == Step::kExecute)
        log.error("launchedTaskWithLaunchPath failed with exception : %s", failure.error.message());
}

bool awaitApplication(pid_t pid) {
    const platform::Clock::TimePoint deadline = platform::clock().now() + kBringToFrontTimeout;
    do {
        if (platform::isRunningApplication(pid))
            return true;
        platform::clock().sleep(kBringToFrontInterval);
    } while (platform::clock().now() <= deadline);
    return false;
}

void bringApplicationToFront(pid_t pid, const FrameworkLog& log) {
    log.info("Searching for application with PID %d", pid);
    if (!awaitApplication(pid)) {
        log.error("Could not find any application running with PID %d. Cannot do bringToFront", pid);
        return;
    }
    log.info("Bring application with PID %d to front", pid);
    if (platform::activateApplication(pid))
        log.info("Bring to front success");
    else
        log.warn("Bring to front failed");
}

bool launch(const Command& command, unsigned long& errorCode, bool wait, unsigned long& exitCode, bool bringToFront,
            const FrameworkLog& log) {
    const auto failWith = [&](ProcessUtils::LaunchError error) {
        errorCode = error;
        return false;
    };
    if (command.program.empty()) {
        log.error("Inside LaunchProcess. Empty process path");
        return failWith(ProcessUtils::kEmptyPath);
    }
    if (access(command.program.c_str(), F_OK) != 0) {
        log.error("Inside LaunchProcess. Process does not exists at: %s", command.program);
        return failWith(ProcessUtils::kMissingExecutable);
    }
    log.debug("Launch Process at path %s", command.program);
    for (int index = 0; const std::string& argument : command.arguments)
        log.debug("Launch Process With Arg %d : %s", index++, argument);
    log.info("Launch Process With Task ");

    exitCode = 0;
    Child child(command, wait ? Child::Mode::kAwaited : Child::Mode::kDetached);
    if (const std::optional<platform::StartFailure>& failure = child.failure()) {
        logStartFailure(*failure, log);
        return failWith(failure->step == Step::kExecute ? ProcessUtils::kStartFailed
                                                        : ProcessUtils::kProcessNotCreated);
    }
    if (bringToFront)
        bringApplicationToFront(child.pid(), log);
    if (!wait)
        return true;
    const std::optional<platform::Outcome> outcome = child.wait();
    if (!outcome) {
        log.error("launchedTaskWithLaunchPath. Exception while fetching terminationStatus");
        return failWith(ProcessUtils::kWaitFailed);
    }
    exitCode = outcome->status;
    return true;
}

Command openCommand(const std::string& appPath, const std::vector<std::string>& items) {
    Command command{.program = platform::findTool(platform::kOpenTool).value_or(""),
                    .arguments = {"-a", appPath},
                    .output = platform::Output::kDiscard};
    command.arguments.insert(command.arguments.end(), items.begin(), items.end());
    return command;
}

void logArguments(const std::vector<std::string>& arguments, const FrameworkLog& log) {
    for (const std::string& argument : arguments)
        log.debug(" %s", argument);
}

void launchViaOpen(const Command& command, const FrameworkLog& log) {
    log.debug("Launching App using command -  /usr/bin/open ");
    logArguments(command.arguments, log);
    if (const Child tool(command, Child::Mode::kDetached); !tool)
        logStartFailure(*tool.failure(), log);
}

std::optional<platform::Architecture> architectureNamed(const std::string& platformName) {
    const std::string name = StringUtils::ToUpper(platformName);
    if (name == "INTEL")
        return platform::Architecture::kX86_64;
    return name == "ARM" ? std::optional(platform::Architecture::kArm64) : std::nullopt;
}

}  // namespace

bool ProcessUtils::LaunchProcess(const std::string& path, const std::vector<std::string>& args,
                                 unsigned long& errorCode, bool wait, unsigned long& exitCode, bool bringToFront,
                                 const int&, Logger* logger) {
    return launch({.program = path, .arguments = args}, errorCode, wait, exitCode, bringToFront, kLog.to(logger));
}

bool ProcessUtils::LaunchProcessDeElevated(const std::string& path, const std::vector<std::string>& args,
                                           unsigned long& errorCode, bool wait, unsigned long& exitCode,
                                           bool bringToFront, Logger* logger) {
    const FrameworkLog log = kLog.to(logger);
    log.info("Launching process in de elevated mode %s", path);
    Command command{.program = path, .arguments = args};
    if (!deElevate(command, log))
        return false;
    const bool launched = launch(command, errorCode, wait, exitCode, bringToFront, log);
    if (!launched)
        log.error("Launching the Process failed.");
    return launched;
}

bool ProcessUtils::LaunchAppViaOpen(const std::string& appPath, const std::vector<std::string>& args, Logger* logger) {
    launchViaOpen(openCommand(appPath, args), kLog.to(logger));
    return true;
}

bool ProcessUtils::LaunchAppViaOpenDeElevated(const std::string& appPath, const std::vector<std::string>& args,
                                              Logger* logger) {
    const FrameworkLog log = kLog.to(logger);
    log.info("Launching App in de elevated mode %s", appPath);
    Command command = openCommand(appPath, args);
    if (!deElevate(command, log))
        return false;
    launchViaOpen(command, log);
    return true;
}

bool ProcessUtils::LaunchUniversalAppInPlatform(const std::string& appPath, const std::vector<std::string>& args,
                                                const std::string& platformName, Logger* logger) {
    const FrameworkLog log = kLog.to(logger);
    if (appPath.empty()) {
        log.error("Inside LaunchUniversalAppInPlatform. Empty App path");
        return false;
    }
    const std::optional<platform::Architecture> architecture = architectureNamed(platformName);
    if (!architecture) {
        log.error("Inside LaunchUniversalAppInPlatform. Invalid platform: %s", platformName);
        return false;
    }
    log.debug("Launching App in Specified architecture Mode with arguments ");
    logArguments(args, log);
    if (const std::error_code error = platform::startApplication(appPath, args, architecture)) {
        log.error("Inside LaunchUniversalAppInPlatform. Error occured in launching application");
        log.error("%s", error.message());
    } else {
        log.info("Inside LaunchUniversalAppInPlatform. Successfully launched the application");
    }
    return true;
}

bool ProcessUtils::OpenURL(const std::string& url, bool addTrackingParams) {
    if (url.empty())
        return false;
    return platform::openUrl(
        addTrackingParams ? URLUtils::addQueryParamsToUrl(url, {{"mv", "product"}, {"mv2", "quenta"}}) : url);
}

bool ProcessUtils::OpenDocument(const std::string& path) {
    return !path.empty() && platform::openPath(path);
}

}  // namespace FenwoUtils
