// A snapshot of what this process has used so far. It is a plain value, all zero until calculate() fills it.
// Times are in seconds, processor time in milliseconds and memory in KiB.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace FenwoUtils {

class Logger;

struct HealthData {
    struct HealthParams {
        long long relativeTime;
        long long totalTime;
        long long relativeCpu;
        long long totalCpu;
        long long relativeMemory;
        long long totalMemory;
    };

    // False when the memory cannot be measured; the rest is filled all the same.
    bool calculate();

    // The snapshot's own figure, or its change since `base`.
    long long getTimeElapsed() const { return time; }
    long long getTimeElapsed(const HealthData& base) const { return time - base.time; }
    long long getCPUUsage() const { return static_cast<long long>(cpuMs); }
    long long getCPUUsage(const HealthData& base) const { return getCPUUsage() - base.getCPUUsage(); }
    long long getMemoryUsage() const { return static_cast<long long>(memory); }
    long long getMemoryUsage(const HealthData& base) const { return getMemoryUsage() - base.getMemoryUsage(); }

    HealthParams getHealthParams(const HealthData& base) const;
    // Sets the entries of a "health-check" event and leaves the others. Always true.
    bool getHealthIngestParams(std::map<std::string, std::string>& params, const HealthData& baseline,
                               const std::string& process, const std::string& workflow, Logger* logger = nullptr) const;

    std::int64_t time = 0;   // Since the epoch.
    bool perThread = false;  // Measure the calling thread's processor time, not the process's.
    std::uint64_t cpuNs = 0;
    std::uint64_t cpuMs = 0;
    std::uint64_t memory = 0;
};

}  // namespace FenwoUtils
