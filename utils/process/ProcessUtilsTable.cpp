// The half of ProcessUtils that looks at running processes: counting, ending and listing them.
#include <algorithm>
#include <filesystem>

#include <unistd.h>

#include "platform/system/Bundle.h"
#include "platform/system/Files.h"
#include "platform/system/ProcessTable.h"
#include "platform/system/Users.h"
#include "utils/logging/Log.h"
#include "utils/process/ProcessUtils.h"
#include "utils/strings/StringUtils.h"

namespace fs = std::filesystem;

namespace FenwoUtils {
namespace {

using platform::ProcessRecord;

constexpr FrameworkLog kLog{"ProcessUtils"};

constexpr int kKillFailed = -1;
constexpr unsigned long long kBytesPerMegabyte = 1024ULL * 1024;

bool getProcessNameFromPID(int pid, std::string& path) {
    path = platform::executableOf(pid).value_or("");
    return !path.empty();
}

bool getBundleExecutableFromPID(int pid, std::string& path) {
    path = platform::bundleExecutableOf(pid).value_or("");
    return !path.empty();
}

bool ifProcessNameOfTypeApp(const std::string& name) {
    return name.ends_with(".app");
}

bool checkProcessInList(const std::string& name, const std::vector<std::string>& list) {
    return std::ranges::find(list, name) != list.end();
}

std::string fileNameOf(const std::string& path) {
    return fs::path(path).filename();
}

// Ending reports an empty table as it does one that cannot be read; counting gives 0 for both.
enum class EmptyTable { kIsEmpty, kIsFailure };

std::optional<std::vector<ProcessRecord>> processesOf(ProcessUtils::UserFilter uidFilter,
                                                      EmptyTable empty = EmptyTable::kIsEmpty) {
    std::optional<std::vector<ProcessRecord>> table = platform::readProcessTable();
    if (table && table->empty() && empty == EmptyTable::kIsFailure)
        return std::nullopt;
    if (table && uidFilter)
        std::erase_if(*table, [&](const ProcessRecord& process) { return process.effectiveUser != *uidFilter; });
    return table;
}

bool countsAs(const std::string& path, const std::string& name, bool isRegex) {
    if (isRegex)
        return StringUtils::MatchRegularExpression(name, fileNameOf(path), false);
    return StringUtils::ToLower(fileNameOf(path)) == StringUtils::ToLower(name) ||
           (ifProcessNameOfTypeApp(name) && path.find(name) != path.npos);
}

// The processes to end, each with the executable's path under which it was selected.
std::optional<std::vector<ProcessRecord>> selectProcesses(const std::string& name, const std::string& pathPrefix,
                                                          bool byPathOnly, ProcessUtils::UserFilter uidFilter) {
    std::vector<ProcessRecord> selected;
    // That would be every process.
    if (byPathOnly && pathPrefix.empty())
        return selected;
    std::optional<std::vector<ProcessRecord>> table = processesOf(uidFilter, EmptyTable::kIsFailure);
    if (!table)
        return std::nullopt;
    for (ProcessRecord& process : *table) {
        std::string& path = process.executable;
        if (path.empty())
            continue;
        const bool named = byPathOnly || fileNameOf(path) == name ||
                           (getBundleExecutableFromPID(process.pid, path) && fileNameOf(path) == name);
        if (named && path.starts_with(pathPrefix))
            selected.push_back(std::move(process));
    }
    return selected;
}

// Adds the file name of each process that could not be killed to `failedNames`.
int killAll(const std::optional<std::vector<ProcessRecord>>& processes, std::vector<std::string>& failedNames) {
    if (!processes)
        return kKillFailed;
    for (const ProcessRecord& process : *processes) {
        if (!platform::endProcess(process.pid, platform::Ending::kForced))
            failedNames.push_back(fileNameOf(process.executable));
    }
    return static_cast<int>(processes->size());
}

ProcessUtils::ProcessInfo describe(const ProcessRecord& process) {
    ProcessUtils::ProcessInfo info{
        .pid = process.pid, .processName = process.name, .executablePath = process.executable};
    if (std::string path; getBundleExecutableFromPID(process.pid, path)) {
        info.executablePath = path;
        info.processName = fileNameOf(path);
        info.bundleName = platform::Bundle::around(path).info()["CFBundleName"].text().value_or("");
    }
    if (info.bundleName.empty())
        info.bundleName = info.processName;
    return info;
}

// Whether the file has users, including those whose executable cannot be told.
bool appendUsers(const platform::FilesInUse& filesInUse, const std::string& file, std::vector<std::string>& out) {
    const std::set<pid_t> users = filesInUse.usersOf(file);
    for (const pid_t pid : users) {
        if (std::string path; getProcessNameFromPID(pid, path))
            out.push_back(path);
    }
    return !users.empty();
}

}  // namespace

unsigned ProcessUtils::GetProcessInstancesCount(const std::string& name, bool isRegex, UserFilter uidFilter,
                                                Logger* logger) {
    return GetProcessInstancesCountForGivenPath(name, "", isRegex, uidFilter, logger);
}

unsigned ProcessUtils::GetProcessInstancesCountForGivenPath(const std::string& name, const std::string& pathPrefix,
                                                            bool isRegex, UserFilter uidFilter, Logger* logger) {
    const auto matches = [&](const std::string& path) {
        return !path.empty() && path.starts_with(pathPrefix) && countsAs(path, name, isRegex);
    };
    const std::optional<std::vector<ProcessRecord>> processes = processesOf(uidFilter);
    // Callers take 0 for "not running"; the log says that nobody could look.
    if (!processes)
        kLog.to(logger).error("Could not read the process table to count %s", name);
    unsigned count = 0;
    for (const ProcessRecord& process : processes.value_or(std::vector<ProcessRecord>())) {
        // The costlier look at the bundle only serves to tell none from some.
        std::string inBundle;
        if (matches(process.executable) ||
            (count == 0 && getBundleExecutableFromPID(process.pid, inBundle) && matches(inBundle)))
            ++count;
    }
    return count;
}

unsigned ProcessUtils::GetUserProcessInstancesCount(const std::string& name, bool isRegex, Logger* logger) {
    const unsigned user = getuid();
    return GetProcessInstancesCount(name, isRegex, &user, logger);
}

int ProcessUtils::KillAllProcessInstancesEx(const std::string& name, std::string& failedName,
                                            const std::string& pathPrefix, bool byPathOnly, UserFilter uidFilter,
                                            Logger*) {
    std::vector<std::string> failedNames;
    const int signalled = killAll(selectProcesses(name, pathPrefix, byPathOnly, uidFilter), failedNames);
    if (failedNames.empty())
        return signalled;
    failedName = failedNames.back();
    return kKillFailed;
}

int ProcessUtils::KillAllProcessInstances(const std::string& name, const std::string& pathPrefix, bool byPathOnly,
                                          UserFilter uidFilter, Logger* logger) {
    std::string failedName;
    return KillAllProcessInstancesEx(name, failedName, pathPrefix, byPathOnly, uidFilter, logger);
}

int ProcessUtils::KillAllUserProcessInstances(const std::string& name, const std::string& pathPrefix, bool byPathOnly,
                                              Logger* logger) {
    const unsigned user = getuid();
    return KillAllProcessInstances(name, pathPrefix, byPathOnly, &user, logger);
}

void ProcessUtils::QuitAllProcessInstances(const std::string& name, const std::string& pathPrefix, bool byPathOnly,
                                           UserFilter uidFilter, Logger*) {
    if (const auto selected = selectProcesses(name, pathPrefix, byPathOnly, uidFilter)) {
        for (const ProcessRecord& process : *selected)
            platform::endProcess(process.pid, platform::Ending::kPolite);
    }
}

int ProcessUtils::KillAllProcessInstancesEx(const std::vector<std::string>& names,
                                            std::vector<std::string>& failedNames, UserFilter uidFilter,
                                            Logger* logger) {
    kLog.to(logger).info("KillAllProcessInstancesEx no of process to kill : %d", static_cast<int>(names.size()));
    std::optional<std::vector<ProcessRecord>> processes = processesOf(uidFilter, EmptyTable::kIsFailure);
    if (processes) {
        std::erase_if(*processes, [&](const ProcessRecord& process) {
            return process.executable.empty() || !checkProcessInList(fileNameOf(process.executable), names);
        });
    }
    return killAll(processes, failedNames);
}

int ProcessUtils::KillAllProcessInstances(const std::vector<std::string>& names, UserFilter uidFilter, Logger* logger) {
    std::vector<std::string> failedNames;
    return KillAllProcessInstancesEx(names, failedNames, uidFilter, logger);
}

bool ProcessUtils::GetRunningProcesses(std::vector<ProcessInfo>& out) {
    out.clear();
    for (const ProcessRecord& process : platform::readProcessTable().value_or(std::vector<ProcessRecord>()))
        out.push_back(describe(process));
    return true;
}

bool ProcessUtils::GetPathsOfProcessesUsingFileAtPath(const std::string& filePath, std::vector<std::string>& out) {
    return appendUsers(platform::FilesInUse(), filePath, out);
}

bool ProcessUtils::GetPathOfProcessesUsingFilesAtPath(const std::string& path,
                                                      std::multimap<std::string, std::string>& out, bool stopAtFirst) {
    const platform::FilesInUse filesInUse;
    bool anyInUse = false;
    for (std::vector<std::string> pending{path}; !pending.empty() && !(stopAtFirst && anyInUse);) {
        const std::string item = std::move(pending.back());
        pending.pop_back();
        if (std::error_code ignored; !fs::is_directory(item, ignored)) {
            std::vector<std::string> executables;
            anyInUse |= appendUsers(filesInUse, item, executables);
            for (const std::string& executable : executables)
                out.emplace(item, executable);
        } else if (item == path || !fs::is_symlink(item, ignored)) {  // A link might lead in a circle.
            const std::vector<std::string> entries = platform::entriesOf(item);
            pending.insert(pending.end(), entries.rbegin(), entries.rend());
        }
    }
    return anyInUse;
}

bool ProcessUtils::GetListOfProcessesUsingFilesAtPath(const std::string&, std::multimap<std::string, std::string>&,
                                                      const bool&) {
    return true;
}

bool ProcessUtils::GetProcessPhysicalMemoryFootprint(unsigned long long& megabytes) {
    const std::optional<platform::MemoryUse> memory = platform::ownMemoryUse();
    megabytes = memory ? memory->footprint / kBytesPerMegabyte : 0;
    return memory.has_value();
}

bool ProcessUtils::GetProcessRunningMemory(unsigned long long& bytes) {
    bytes = platform::ownMemoryUse().value_or(platform::MemoryUse()).resident;
    return bytes != 0;
}

bool ProcessUtils::GetProcessUserId(unsigned& uid) {
    uid = getuid();
    return true;
}

bool ProcessUtils::GetProcessUserName(std::string& name) {
    // The layer makes up an account for a process whose user is not listed; such a name leads nowhere.
    const std::optional<platform::Account> account = platform::accountOf(getuid());
    name = account && platform::accountNamed(account->name) ? account->name : "";
    return !name.empty();
}

bool ProcessUtils::isCurrentProcess64bit() {
    return sizeof(void*) == 8;
}

}  // namespace FenwoUtils
