#include "utils/analytics/HealthData.h"

#include <ctime>

#include "utils/logging/Log.h"
#include "utils/process/ProcessUtils.h"

namespace FenwoUtils {
namespace {

constexpr FrameworkLog kLog{"HealthData"};

std::uint64_t nanosecondsOn(clockid_t clock) {
    timespec used{};
    return clock_gettime(clock, &used) == 0 ? used.tv_sec * 1'000'000'000ULL + used.tv_nsec : 0;
}

}  // namespace

bool HealthData::calculate() {
    time = std::time(nullptr);
    cpuNs = nanosecondsOn(perThread ? CLOCK_THREAD_CPUTIME_ID : CLOCK_PROCESS_CPUTIME_ID);
    cpuMs = cpuNs / 1'000'000;

    unsigned long long mebibytes = 0;
    const bool measured = ProcessUtils::GetProcessPhysicalMemoryFootprint(mebibytes);
    memory = measured ? mebibytes * 1024 : 0;
    return measured;
}

HealthData::HealthParams HealthData::getHealthParams(const HealthData& base) const {
    return {
        .relativeTime = getTimeElapsed(base),
        .totalTime = getTimeElapsed(),
        .relativeCpu = getCPUUsage(base),
        .totalCpu = getCPUUsage(),
        .relativeMemory = getMemoryUsage(base),
        .totalMemory = getMemoryUsage(),
    };
}

bool HealthData::getHealthIngestParams(std::map<std::string, std::string>& params, const HealthData& baseline,
                                       const std::string& process, const std::string& workflow, Logger* logger) const {
    const HealthParams health = getHealthParams(baseline);
    kLog.to(logger).info(
        "getHealthIngestParams: process: %s, workflow: %s, rel_time: %lld, total_time: %lld, rel_cpu: %lld, "
        "total_cpu: %lld, rel_mem: %lld, total_mem: %lld",
        process, workflow, health.relativeTime, health.totalTime, health.relativeCpu, health.totalCpu,
        health.relativeMemory, health.totalMemory);

    params["event.event_code"] = "health-check";
    params["hovi.process_name"] = process;
    params["hovi.workflow"] = workflow;
    params["hovi.rel_time_elapsed"] = std::to_string(health.relativeTime);
    params["hovi.total_time_elapsed"] = std::to_string(health.totalTime);
    params["hovi.rel_cpu_usage"] = std::to_string(health.relativeCpu);
    params["hovi.total_cpu_usage"] = std::to_string(health.totalCpu);
    params["hovi.rel_memory_usage"] = std::to_string(health.relativeMemory);
    params["hovi.total_memory_usage"] = std::to_string(health.totalMemory);
    return true;
}

}  // namespace FenwoUtils
