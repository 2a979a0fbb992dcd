#include "platform/system/ProcessTable.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/system/Bundle.h"
#include "platform/system/Files.h"
#include "platform/system/Root.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::size_t kLongestCommandName = 15;
constexpr std::string_view kDeletedMark = " (deleted)";

fs::path procFolder(pid_t pid) {
    return "/proc/" + std::to_string(pid);
}

// Why a file of a process that is there could not be read: the process is gone, or this one may not look.
bool couldNotLook(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM;
}

// The "Key: value" lines of a file in /proc; none once the process has gone. `unread` is set where it could not look.
std::map<std::string, std::string> readFields(const fs::path& file, bool* unread = nullptr) {
    std::map<std::string, std::string> fields;
    errno = 0;
    std::ifstream lines(file);
    if (!lines && unread)
        *unread = couldNotLook(errno);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(':');
        if (const std::size_t value = line.find_first_not_of(": \t", colon); value != line.npos)
            fields.emplace(line.substr(0, colon), line.substr(value));
    }
    return fields;
}

std::vector<pid_t> allPids() {
    std::vector<pid_t> pids;
    for (const fs::path entry : entriesOf("/proc")) {
        if (const pid_t pid = std::atoi(entry.filename().c_str()); pid > 0)
            pids.push_back(pid);
    }
    std::ranges::sort(pids);
    return pids;
}

// How every visible executable's path begins. The kernel reports paths with their links resolved.
std::string visiblePrefix() {
    if (!isSandboxed())
        return {};
    std::error_code error;
    const fs::path root = fs::canonical(belowRoot("/"), error);
    return error ? belowRoot("/") : (root / "").string();
}

// The name as the process holds it: the status file escapes a newline or a backslash in it.
std::string commandNameOf(pid_t pid) {
    std::ifstream file(procFolder(pid) / "comm");
    std::string name{std::istreambuf_iterator<char>(file), {}};
    if (name.ends_with('\n'))
        name.pop_back();
    return name;
}

std::optional<ProcessRecord> readRecord(pid_t pid, std::string executable, bool& unread) {
    std::map<std::string, std::string> status = readFields(procFolder(pid) / "status", &unread);
    ProcessRecord record{.pid = pid, .name = commandNameOf(pid), .executable = std::move(executable)};
    uid_t realUser = 0;
    const bool ended = status["State"].starts_with('Z') || status["State"].starts_with('X');
    if (ended || !(std::istringstream(status["Uid"]) >> realUser >> record.effectiveUser))
        return std::nullopt;
    if (record.name.size() >= kLongestCommandName && !record.executable.empty())
        record.name = fs::path(record.executable).filename();
    return record;
}

bool liesInBundle(const std::string& executable) {
    return !Bundle::around(executable).isBareExecutable();
}

std::set<std::string> filesUsedBy(pid_t pid) {
    const fs::path folder = procFolder(pid);
    std::error_code gone;
    std::set<std::string> files{fs::read_symlink(folder / "cwd", gone).string()};
    for (const std::string& descriptor : entriesOf(folder / "fd"))
        files.insert(fs::read_symlink(descriptor, gone));
    std::ifstream mappings(folder / "maps");
    for (std::string line; std::getline(mappings, line);) {
        if (const std::size_t path = line.find('/'); path != line.npos)
            files.insert(line.substr(path));
    }
    return files;
}

}  // namespace

// A process that could not be looked at fails the whole table, which would otherwise tell that it does not run.
std::optional<std::vector<ProcessRecord>> readProcessTable() {
    const std::vector<pid_t> pids = allPids();
    if (pids.empty())
        return std::nullopt;
    const std::string prefix = visiblePrefix();
    std::vector<ProcessRecord> table;
    for (const pid_t pid : pids) {
        std::string executable = executableOf(pid).value_or("");
        if (!executable.starts_with(prefix))
            continue;
        bool unread = false;
        if (std::optional<ProcessRecord> record = readRecord(pid, std::move(executable), unread))
            table.push_back(std::move(*record));
        else if (unread)
            return std::nullopt;
    }
    return table;
}

std::optional<std::string> executableOf(pid_t pid) {
    std::error_code error;
    std::string path = fs::read_symlink(procFolder(pid) / "exe", error);
    if (error)
        return std::nullopt;
    if (path.ends_with(kDeletedMark) && !fs::exists(path, error))
        path.resize(path.size() - kDeletedMark.size());
    return path;
}

std::optional<std::string> bundleExecutableOf(pid_t pid) {
    std::string startedAs;
    std::ifstream arguments(procFolder(pid) / "cmdline");
    std::getline(arguments, startedAs, '\0');
    const std::optional<std::string> executable = executableOf(pid);

    // A process can claim any first argument, so it counts only as a name of the executable that the kernel knows.
    std::error_code ignored;
    const bool credible = startedAs.starts_with('/') && executable && fs::equivalent(startedAs, *executable, ignored);
    if (credible && liesInBundle(startedAs))
        return startedAs;
    return executable && liesInBundle(*executable) ? executable : std::nullopt;
}

bool endProcess(pid_t pid, Ending ending) {
    // Zero and negative numbers would address whole groups.
    return pid > 0 && kill(pid, ending == Ending::kForced ? SIGKILL : SIGTERM) == 0;
}

FilesInUse::FilesInUse() {
    for (const ProcessRecord& process : readProcessTable().value_or(std::vector<ProcessRecord>())) {
        for (const std::string& file : filesUsedBy(process.pid)) {
            if (file.starts_with('/'))
                users_[file].insert(process.pid);
        }
    }
}

std::set<pid_t> FilesInUse::usersOf(const std::string& path) const {
    std::error_code ignored;
    const auto found = users_.find(fs::canonical(path, ignored));
    return found == users_.end() ? std::set<pid_t>() : found->second;
}

// The kernel's running counts, which cost nothing to read; a sum over the mappings would walk the page tables of a
// process that holds a web engine, for milliseconds.
std::optional<MemoryUse> ownMemoryUse() {
    std::map<std::string, std::string> totals = readFields("/proc/self/status");
    const auto bytesOf = [&](const char* key) { return std::strtoull(totals[key].c_str(), nullptr, 10) * 1024; };
    if (!totals.contains("RssAnon"))
        return std::nullopt;
    const std::uint64_t resident = bytesOf("RssAnon");
    return MemoryUse{.resident = resident, .footprint = resident + bytesOf("VmSwap")};
}

}  // namespace platform
