// Starts, counts and ends other programs. Nothing is kept between calls, and any thread may call.
// Counting and ending work on one snapshot of the process table, so a process may be gone by the time it is signalled.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace FenwoUtils {

class Logger;

class ProcessUtils {
public:
    ProcessUtils() = delete;

    enum LaunchError : unsigned long {
        kEmptyPath = 1,
        kMissingExecutable = 2,
        kProcessNotCreated = 3,
        kStartFailed = 4,
        kWaitFailed = 5,
    };

    struct ProcessInfo {
        std::int64_t pid = 0;
        std::string processName;
        std::string bundleName;  // processName when there is none.
        std::string executablePath;
    };

    // Null for every user, else the effective user id that a process must have.
    using UserFilter = const unsigned* const&;

    // `errorCode` gets a LaunchError on failure and is left alone on success. `bringToFront` blocks for up to five
    // seconds, until the child shows a window.
    static bool LaunchProcess(const std::string& path, const std::vector<std::string>& args, unsigned long& errorCode,
                              bool wait, unsigned long& exitCode, bool bringToFront, const int& reserved,
                              Logger* logger = nullptr);
    // The child of a root process is the console user for good, or is not started. Any other process launches as
    // itself.
    static bool LaunchProcessDeElevated(const std::string& path, const std::vector<std::string>& args,
                                        unsigned long& errorCode, bool wait, unsigned long& exitCode, bool bringToFront,
                                        Logger* logger = nullptr);

    // These three are true once their input is acceptable, whatever becomes of the request.
    // `args` are items for the application to open.
    static bool LaunchAppViaOpen(const std::string& appPath, const std::vector<std::string>& args,
                                 Logger* logger = nullptr);
    static bool LaunchAppViaOpenDeElevated(const std::string& appPath, const std::vector<std::string>& args,
                                           Logger* logger = nullptr);
    // `platformName` is "INTEL" or "ARM", in any case.
    static bool LaunchUniversalAppInPlatform(const std::string& appPath, const std::vector<std::string>& args,
                                             const std::string& platformName, Logger* logger = nullptr);
    // These two are true once the desktop's opener has been started with the item, whatever it makes of it.
    static bool OpenURL(const std::string& url, bool addTrackingParams);
    static bool OpenDocument(const std::string& path);

    // `name` is the executable's file name in any case, a pattern to search in it, or the "X.app" that holds it.
    static unsigned GetProcessInstancesCount(const std::string& name, bool isRegex, UserFilter uidFilter,
                                             Logger* logger = nullptr);
    static unsigned GetProcessInstancesCountForGivenPath(const std::string& name, const std::string& pathPrefix,
                                                         bool isRegex, UserFilter uidFilter, Logger* logger = nullptr);
    static unsigned GetUserProcessInstancesCount(const std::string& name, bool isRegex, Logger* logger = nullptr);

    // These select by the exact file name (unless `byPathOnly`), the start of the executable's path and the user.
    // The result is the number of processes killed, or -1 when the table cannot be read or is empty, or a kill
    // failed.
    static int KillAllProcessInstancesEx(const std::string& name, std::string& failedName,
                                         const std::string& pathPrefix, bool byPathOnly, UserFilter uidFilter,
                                         Logger* logger = nullptr);
    static int KillAllProcessInstances(const std::string& name, const std::string& pathPrefix, bool byPathOnly,
                                       UserFilter uidFilter, Logger* logger = nullptr);
    static int KillAllUserProcessInstances(const std::string& name, const std::string& pathPrefix, bool byPathOnly,
                                           Logger* logger = nullptr);
    static void QuitAllProcessInstances(const std::string& name, const std::string& pathPrefix, bool byPathOnly,
                                        UserFilter uidFilter, Logger* logger = nullptr);

    // The result counts failed kills too, and is -1 only when the table cannot be read or is empty.
    static int KillAllProcessInstancesEx(const std::vector<std::string>& names, std::vector<std::string>& failedNames,
                                         UserFilter uidFilter, Logger* logger = nullptr);
    static int KillAllProcessInstances(const std::vector<std::string>& names, UserFilter uidFilter,
                                       Logger* logger = nullptr);

    static bool GetRunningProcesses(std::vector<ProcessInfo>& out);

    // Appends the executable of each process that uses the file; true when there is such a process.
    static bool GetPathsOfProcessesUsingFileAtPath(const std::string& filePath, std::vector<std::string>& out);
    // The same for a file or every file below a folder, as pairs of file and executable.
    static bool GetPathOfProcessesUsingFilesAtPath(const std::string& path,
                                                   std::multimap<std::string, std::string>& out, bool stopAtFirst);
    // Lists nothing and is always true.
    static bool GetListOfProcessesUsingFilesAtPath(const std::string& path,
                                                   std::multimap<std::string, std::string>& out, const bool& flag);

    // About this process.
    static bool GetProcessPhysicalMemoryFootprint(unsigned long long& megabytes);
    static bool GetProcessRunningMemory(unsigned long long& bytes);
    static bool GetProcessUserId(unsigned& uid);
    static bool GetProcessUserName(std::string& name);
    static bool isCurrentProcess64bit();
};

}  // namespace FenwoUtils
