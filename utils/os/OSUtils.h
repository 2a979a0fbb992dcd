// Questions about the operating system and the machine. Nothing is cached, and any thread may ask.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace FenwoUtils {

class Logger;

class OSUtils {
public:
    OSUtils() = delete;

    struct OSVersion {
        std::int64_t major = 0;
        std::int64_t minor = 0;
        std::int64_t patch = 0;

        auto operator<=>(const OSVersion&) const = default;
    };

    enum OSBitness { kBitness32 = 32, kBitness64 = 64 };

    enum OSArchitecture { kArchitectureI386 = 0, kArchitectureX86_64 = 1, kArchitectureArm64 = 2 };

    enum LoginItemStatus {
        kLoginItemUnknown = 1,
        kLoginItemNotRegistered = 3,
        kLoginItemEnabled = 4,
        kLoginItemRequiresApproval = 5,
        kLoginItemServiceUnavailable = 7,
        kLoginItemFileMissing = 8,
    };

    static bool GetCurrentOSVersion(OSVersion& out);
    static bool GetOSVersionStringFromOSVersion(const OSVersion& version, std::string& out);
    // Never refuses a text: "10.15" is 10.15.0 and "12.x.3" is 12.0.3.
    static bool GetOSVersionFromOSVersionString(const std::string& text, OSVersion& out);
    // "14.2.1", or "14.2.1:64".
    static bool GetCurrentOSVersionString(std::string& out, bool withBitness);
    // "Mac OS 14.2.1" on every system, because peers read it.
    static bool GetCurrentOSName(const OSVersion& version, std::string& out);
    // -1, 0 or 1.
    static int CompareOSVersion(const OSVersion& a, const OSVersion& b);
    // Both ends are in the range.
    static bool IsOSVersionInRange(const OSVersion& version, const OSVersion& low, const OSVersion& high);

    // Whether the system has a light and a dark theme that applications follow, as it has since 10.14.
    static bool hasSystemThemes();

    static bool GetCurrentOSBitness(OSBitness& out);
    static bool GetOSKernelVersion(std::string& out);
    static bool GetCurrentOSArchitecture(OSArchitecture& out);
    static bool IsIntelArchitectureLoadable();
    // Appends to `out`, and tells whether `out` then holds anything.
    static bool getApplicationArchitectures(const std::string& bundlePath, std::vector<OSArchitecture>& out);
    // Standard time's offset from UTC in milliseconds, east positive. Daylight saving is not counted.
    static bool GetTimeZoneOffset(long& out);
    // Appends the DNS search domains.
    static bool GetMachineDnsList(std::vector<std::string>& out);

    static bool OpenFileInFinder(const std::string& path);
    // Has the file browser open an Intel-only application, which makes the system offer its translator.
    static bool ShowRosettaInstallPrompt(const std::string& pathToIntelProcess, Logger* logger = nullptr);
    // One of LoginItemStatus.
    static int GetLoginItemStatus(Logger* logger = nullptr);
};

}  // namespace FenwoUtils
