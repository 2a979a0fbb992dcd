/*
 * Answers questions about the running system, its applications and the login item, mostly by
 * turning what the platform layer reports into the public types of OSUtils. Version queries run
 * through one parser, so the theme check, the version strings and the filter on application
 * architectures all rest on the same three numbers. The Rosetta prompt and the login item status
 * are longer sequences, in which each step needs the path found before it and a failure ends the
 * run with a log line. No state is kept between calls.
 */
#include "utils/os/OSUtils.h"

#include <ctime>

#include "platform/Product.h"
#include "platform/system/Applications.h"
#include "platform/system/Bundle.h"
#include "platform/system/LoginItems.h"
#include "platform/system/Machine.h"
#include "platform/system/Root.h"
#include "platform/system/Workspace.h"
#include "utils/files/FileUtils.h"
#include "utils/logging/Log.h"
#include "utils/os/AppUtils.h"
#include "utils/strings/StringUtils.h"

namespace FenwoUtils {
namespace {

using platform::Architecture;

constexpr FrameworkLog kLog{"OSUtils"};

// Below this version getApplicationArchitectures leaves arm64 out of its answer.
constexpr OSUtils::OSVersion kFirstVersionOnArm{11, 0, 0};

// An architecture without a public counterpart gives nullopt, and the caller decides:
// GetCurrentOSArchitecture falls back to x86_64, getApplicationArchitectures passes over it.
std::optional<OSUtils::OSArchitecture> publicArchitecture(Architecture architecture) {
    switch (architecture) {
        case Architecture::kI386:
            return OSUtils::kArchitectureI386;
        case Architecture::kX86_64:
            return OSUtils::kArchitectureX86_64;
        case Architecture::kArm64:
            return OSUtils::kArchitectureArm64;
        default:
            return std::nullopt;
    }
}

std::string dotted(const OSUtils::OSVersion& version) {
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
}

// Tries the bundle identifier first and the fixed system path second, and returns a path only once
// it is known to exist. With nullopt the prompt ends before anything is started.
std::optional<std::string> findFileBrowser(const FrameworkLog& log) {
    std::string path;
    if (AppUtils::getApplicationForBundle("com.apple.finder", path) && FileUtils::PathExists(path))
        return path;
    log.error("Inside ShowRosettaInstallPrompt, finder path not found via bundleId, fallback to Finderpath %s", path);
    path = platform::belowRoot("/System/Library/CoreServices/Finder.app");
    if (FileUtils::PathExists(path))
        return path;
    log.error("Inside ShowRosettaInstallPrompt, Finder path not invalid %s", path);
    return std::nullopt;
}

}  // namespace

bool OSUtils::GetCurrentOSVersion(OSVersion& out) {
    return GetOSVersionFromOSVersionString(platform::productVersion(), out);
}

bool OSUtils::GetOSVersionStringFromOSVersion(const OSVersion& version, std::string& out) {
    out = dotted(version);
    return true;
}

bool OSUtils::GetOSVersionFromOSVersionString(const std::string& text, OSVersion& out) {
    std::vector<std::string> pieces;
    StringUtils::SplitStrings(pieces, text, ".");
    std::erase(pieces, "");
    pieces.resize(3);
    out = {StringUtils::UTF8ToLong(pieces[0]), StringUtils::UTF8ToLong(pieces[1]), StringUtils::UTF8ToLong(pieces[2])};
    return true;
}

// With bitness, the number of the enumerator follows a colon. `out` already holds the plain
// version when the bitness can't be read and the result is false.
bool OSUtils::GetCurrentOSVersionString(std::string& out, bool withBitness) {
    OSVersion version;
    if (!GetCurrentOSVersion(version))
        return false;
    out = dotted(version);
    if (!withBitness)
        return true;
    OSBitness bitness{};
    if (!GetCurrentOSBitness(bitness))
        return false;
    out += ":" + std::to_string(bitness);
    return true;
}

bool OSUtils::GetCurrentOSName(const OSVersion& version, std::string& out) {
    out = "Mac OS " + dotted(version);
    return true;
}

// The two comparisons count as 0 or 1, so the result is 1, 0 or -1: for 11.0.0 against 10.0.0 it
// is 1 - 0 = 1.
int OSUtils::CompareOSVersion(const OSVersion& a, const OSVersion& b) {
    return (a > b) - (a < b);
}

// Both ends belong to the range.
bool OSUtils::IsOSVersionInRange(const OSVersion& version, const OSVersion& low, const OSVersion& high) {
    return low <= version && version <= high;
}

bool OSUtils::hasSystemThemes() {
    OSVersion version;
    return GetCurrentOSVersion(version) && version >= OSVersion{10, 14, 0};
}

// Every kernel architecture but i386 counts as 64-bit. `out` stays untouched when the kernel can't
// be read.
bool OSUtils::GetCurrentOSBitness(OSBitness& out) {
    const std::optional<platform::Kernel> kernel = platform::runningKernel();
    if (kernel)
        out = kernel->architecture == Architecture::kI386 ? kBitness32 : kBitness64;
    return kernel.has_value();
}

bool OSUtils::GetOSKernelVersion(std::string& out) {
    const std::optional<platform::Kernel> kernel = platform::runningKernel();
    if (kernel)
        out = kernel->release;
    return kernel.has_value();
}

// Unlike the bitness, this always gives an answer.
bool OSUtils::GetCurrentOSArchitecture(OSArchitecture& out) {
    const platform::Kernel kernel = platform::runningKernel().value_or(platform::Kernel());
    out = publicArchitecture(kernel.architecture).value_or(kArchitectureX86_64);
    return true;
}

bool OSUtils::IsIntelArchitectureLoadable() {
    return platform::canRun(Architecture::kX86_64);
}

// Appends to `out` without clearing it, and the result tells whether `out` holds anything, entries
// from before the call included. An application built for x86_64 and arm64 yields only x86_64 on
// 10.15 and both on 11.
bool OSUtils::getApplicationArchitectures(const std::string& bundlePath, std::vector<OSArchitecture>& out) {
    OSVersion version;
    const bool knowsArm = GetCurrentOSVersion(version) && version >= kFirstVersionOnArm;
    const std::optional<platform::Bundle> bundle = platform::Bundle::at(bundlePath);
    for (const Architecture built : platform::architecturesOf(bundle ? bundle->executablePath() : "")) {
        if (const auto architecture = publicArchitecture(built);
            architecture && (knowsArm || built != Architecture::kArm64))
            out.push_back(*architecture);
    }
    return !out.empty();
}

bool OSUtils::GetTimeZoneOffset(long& out) {
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    gmtime_r(&now, &fields);
    fields.tm_isdst = 0;
    // mktime reads the UTC fields as local time, so the difference is the zone's offset, in
    // milliseconds and positive east of Greenwich. Two hours east, 10:00 UTC is taken for 10:00
    // local, which is 08:00 UTC, and gives 7200 * 1000. With tm_isdst at 0 the fields count as
    // standard time, so daylight saving isn't part of the result.
    out = (now - std::mktime(&fields)) * 1000;
    return true;
}

// These are search domains, not server addresses, and they go after what `out` already holds.
bool OSUtils::GetMachineDnsList(std::vector<std::string>& out) {
    const std::vector<std::string> domains = platform::dnsSearchDomains();
    out.insert(out.end(), domains.begin(), domains.end());
    return true;
}

bool OSUtils::OpenFileInFinder(const std::string& path) {
    return platform::revealPath(path);
}

// Opens an Intel application through Finder to bring up the system's own offer to install Rosetta.
// True means that Finder was started with it, not that the user agreed or that Rosetta is now
// there.
bool OSUtils::ShowRosettaInstallPrompt(const std::string& pathToIntelProcess, Logger* logger) {
    const FrameworkLog log = kLog.to(logger);
    if (IsIntelArchitectureLoadable()) {
        log.error("Inside ShowRosettaInstallPopup, Rosetta already present");
        return false;
    }
    const std::optional<std::string> fileBrowser = findFileBrowser(log);
    if (!fileBrowser)
        return false;
    std::string intelApplication = pathToIntelProcess;
    // Only when the given path doesn't exist is it replaced by the directory, to which the setup
    // application is then appended. The check below covers both this fallback and a directory that
    // couldn't be had.
    if (!FileUtils::PathExists(intelApplication) &&
        FileUtils::GetDirectoryPath(FileUtils::PATH_TYPE_WENDO, intelApplication))
        FileUtils::AppendPath(intelApplication, "/Velk/Setup.app");
    if (!FileUtils::PathExists(intelApplication)) {
        log.error("Inside ShowRosettaInstallPrompt, pathToIntelProcess invalid %s", intelApplication);
        return false;
    }
    if (const std::error_code error =
            platform::startApplication(*fileBrowser, {platform::asOperand(intelApplication)})) {
        log.error("Inside ShowRosettaInstallPrompt, Rosetta popup failed with %d", error.value());
        return false;
    }
    log.info("Inside ShowRosettaInstallPrompt, Rosetta popup shown");
    return true;
}

// Needs the library folder, then the launch agent's file in it, and only then asks the system for
// the state of that file. Either one missing gives the same status; the log tells which.
int OSUtils::GetLoginItemStatus(Logger* logger) {
    const FrameworkLog log = kLog.to(logger);
    log.info("Inside GetLoginItemStatus");
    std::string library;
    FileUtils::GetDirectoryPath(FileUtils::PATH_TYPE_LIBRARY, library);
    if (!FileUtils::PathExists(library)) {
        log.error("Inside GetLoginItemStatus, PATH_TYPE_LIBRARY: %s not found", library);
        return kLoginItemFileMissing;
    }
    std::string agent = library;
    FileUtils::AppendPath(agent, std::string("LaunchAgents/") + product::kLaunchAgentFileName);
    if (!FileUtils::PathExists(agent)) {
        log.error("Inside GetLoginItemStatus, infoPlistPath: %s not found", agent);
        return kLoginItemFileMissing;
    }
    const std::optional<platform::LoginItemState> state = platform::loginItemState(agent);
    if (!state) {
        log.info("Inside GetLoginItemStatus, SMAppService|statusForLegacyURL Framework not found");
        return kLoginItemServiceUnavailable;
    }
    log.info("Inside GetLoginItemStatus, SMAppServiceStatus %d", static_cast<int>(*state));
    switch (*state) {
        case platform::LoginItemState::kNotRegistered:
        case platform::LoginItemState::kNotFound:
            return kLoginItemNotRegistered;
        case platform::LoginItemState::kEnabled:
            return kLoginItemEnabled;
        case platform::LoginItemState::kRequiresApproval:
            return kLoginItemRequiresApproval;
    }
    // The switch has no default, so a compiler can warn when a new state lacks a case. A value
    // outside the listed states ends up here.
    return kLoginItemUnknown;
}

}  // namespace FenwoUtils
