// The kernel's view of running processes. Each answer is a snapshot. A stopped process is running and a zombie is not.
// In a sandbox there are only the processes whose executable lies below its root.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

struct ProcessRecord {
    pid_t pid = 0;
    uid_t effectiveUser = 0;
    std::string name;        // The command name; the executable's file name where the kernel may have cut it short.
    std::string executable;  // Empty when it cannot be read, as for another user's process.
};

// Nothing when the table cannot be read. A sandbox's may well be empty.
std::optional<std::vector<ProcessRecord>> readProcessTable();

// Stays the same when the file is replaced or deleted, as in an update.
std::optional<std::string> executableOf(pid_t pid);

// The path in an application bundle under which the process was started. It differs from executableOf() for a link,
// and is also known of another user's process.
std::optional<std::string> bundleExecutableOf(pid_t pid);

enum class Ending { kPolite, kForced };

// Whether the signal was sent. It does not wait for the end.
bool endProcess(pid_t pid, Ending ending);

// Which processes have which file open, mapped or as their working folder.
class FilesInUse {
public:
    FilesInUse();

    std::set<pid_t> usersOf(const std::string& path) const;

private:
    std::map<std::string, std::set<pid_t>> users_;
};

// In bytes, of this process.
struct MemoryUse {
    std::uint64_t resident = 0;   // Anonymous memory in RAM.
    std::uint64_t footprint = 0;  // That, and what is swapped out.
};

std::optional<MemoryUse> ownMemoryUse();

}  // namespace platform
