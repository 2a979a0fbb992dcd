#include <ctime>
#include <thread>

#include <gmock/gmock.h>

#include "tests/support/LogRecorder.h"
#include "utils/analytics/HealthData.h"
#include "utils/process/ProcessUtils.h"

namespace FenwoUtils {
namespace {

TEST(HealthData, MeasuresTheProcessOrOneThread) {
    constexpr std::clock_t kWork = CLOCKS_PER_SEC / 20;
    std::jthread([] {
        for (const std::clock_t start = std::clock(); std::clock() - start <= kWork;)
            continue;
    }).join();

    const std::time_t before = std::time(nullptr);
    HealthData thread{.perThread = true}, process;
    EXPECT_TRUE(thread.calculate() && process.calculate());
    EXPECT_THAT(process.getTimeElapsed(), testing::AllOf(testing::Ge(before), testing::Le(std::time(nullptr))));
    EXPECT_GE(process.getCPUUsage(thread), 45);
    EXPECT_LE(process.getCPUUsage(), std::clock() * 1000 / CLOCKS_PER_SEC);

    unsigned long long megabytes = 0;
    const HealthData withoutBallast = process;
    const std::vector<char> ballast(32 << 20, 1);
    EXPECT_TRUE(process.calculate() && ProcessUtils::GetProcessPhysicalMemoryFootprint(megabytes));
    EXPECT_NEAR(process.getMemoryUsage(), megabytes * 1024, 8 * 1024);
    // The machine's own count: the 32 MiB just written show, in whole MiB (a sanitizer adds its shadow to them).
    EXPECT_EQ(process.getMemoryUsage() % 1024, 0);
    EXPECT_GE(process.getMemoryUsage(withoutBallast), 30 * 1024);
    EXPECT_EQ(ballast.back(), 1);
}

TEST(HealthData, ReportsTotalsAndSignedChangesAndLeavesOtherEntries) {
    const support::LogRecorder log;
    const HealthData baseline{.time = 1000, .cpuMs = 30, .memory = 4096};
    const HealthData now{.time = 1060, .cpuMs = 530, .memory = 1024};
    std::map<std::string, std::string> params{{"event.event_code", "old"}, {"other", "stays"}};
    EXPECT_TRUE(now.getHealthIngestParams(params, baseline, "Hovi", "start"));

    const std::map<std::string, std::string> expected{
        {"event.event_code", "health-check"}, {"other", "stays"},
        {"hovi.process_name", "Hovi"},        {"hovi.workflow", "start"},
        {"hovi.rel_time_elapsed", "60"},      {"hovi.total_time_elapsed", "1060"},
        {"hovi.rel_cpu_usage", "500"},        {"hovi.total_cpu_usage", "530"},
        {"hovi.rel_memory_usage", "-3072"},   {"hovi.total_memory_usage", "1024"},
    };
    EXPECT_EQ(params, expected);
    EXPECT_EQ(log.count(fenwo::kLogInfo, "HealthData",
                        "getHealthIngestParams: process: Hovi, workflow: start, rel_time: 60, total_time: 1060, "
                        "rel_cpu: 500, total_cpu: 530, rel_mem: -3072, total_mem: 1024"),
              1);
}

}  // namespace
}  // namespace FenwoUtils
