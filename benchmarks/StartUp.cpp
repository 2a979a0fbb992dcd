#include <algorithm>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "benchmarks/Figures.h"
#include "benchmarks/FirstFrame.h"
#include "tests/e2e/Screen.h"
#include "tests/support/Wait.h"

using namespace std::chrono_literals;

namespace bench {
namespace {

struct Samples {
    std::vector<double> firstFrame;
    std::vector<double> milliseconds;
    std::vector<double> mebibytes;
};

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// The resident memory of a process, counted page by page. The count of "status" is kept per processor and read
// without adding up what each holds back, so there it may be some MiB off, and more so the more processors there are.
double residentMebibytes(int pid) {
    std::istringstream rollup(support::readFile("/proc/" + std::to_string(pid) + "/smaps_rollup"));
    for (std::string label; rollup >> label;) {
        if (label == "Rss:") {
            double kibibytes = 0;
            rollup >> kibibytes;
            return kibibytes / 1024;
        }
    }
    throw std::runtime_error("no resident memory in smaps_rollup");
}

void startOnce(const support::Sandbox& sandbox, const char* program, const QStringList& arguments,
               const std::string& lineWhenLoaded, Samples& samples) {
    FirstFrame frame;
    const auto begin = std::chrono::steady_clock::now();
    const e2e::Program running(program, arguments, sandbox.path("output.log"));
    frame.watch(running.pid());
    if (!support::eventually([&] { return running.output().find(lineWhenLoaded) != std::string::npos; }))
        throw std::runtime_error(std::string(program) + " did not load the page:\n" + running.output());
    samples.milliseconds.push_back((std::chrono::steady_clock::now() - begin) / 1.0ms);
    if (!support::eventually([&] { return frame.drawn().has_value(); }))
        throw std::runtime_error(std::string(program) + " drew no window");
    samples.firstFrame.push_back((*frame.drawn() - begin) / 1.0ms);

    std::this_thread::sleep_for(1s);  // for the page to be drawn
    samples.mebibytes.push_back(residentMebibytes(running.pid()));
}

double least(std::vector<double> values) {
    return std::ranges::min(values);
}

// The median of the measured runs against `floorStatistic` of the floor's, and how far the runs of each side spread.
Figure compared(std::string work, std::string unit, const std::vector<double>& measured,
                const std::vector<double>& floor, double (*floorStatistic)(std::vector<double>), Figure::Kind kind,
                double goal) {
    const auto spread = [](const std::vector<double>& values) {
        const auto [low, high] = std::ranges::minmax(values);
        return Figure::Spread{low, high};
    };
    return {std::move(work),
            std::move(unit),
            median(measured),
            floorStatistic(floor),
            kind,
            goal,
            std::pair(spread(measured), spread(floor))};
}

}  // namespace

// The two programs take turns, so that a busy moment of the machine falls on both alike.
Figures measureStartUp() {
    constexpr int kRounds = 15;
    support::Sandbox sandbox;
    const e2e::Screen screen(sandbox);
    sandbox.setEnvironment("QT_QPA_PLATFORM", "xcb");
    sandbox.setEnvironment("HOVI_LOG", "info");

    Samples host;
    Samples bare;
    for (int round = 0; round < kRounds; ++round) {
        startOnce(sandbox, HOVI_HOST_PROGRAM, {}, "Inside JSLoadComplete", host);
        startOnce(sandbox, HOVI_BARE_PROGRAM, {HOVI_PAGE}, "The page has loaded", bare);
    }
    return {
        compared("process start to the first frame", "ms", host.firstFrame, bare.firstFrame, median, Figure::kRatio, 1),
        compared("process start to JSLoadComplete", "ms", host.milliseconds, bare.milliseconds, median, Figure::kRatio,
                 1.1),
        compared("resident memory with the page up", "MiB", host.mebibytes, bare.mebibytes, median, Figure::kExcess, 5),
        // In about half of its runs the bare window's engine keeps some ten more of its shared buffers of 212 and 256
        // KiB mapped, about 3 MiB, so that the median of its runs falls on one side or the other of that from one run
        // of the bench to the next. The least of them is what a bare window needs.
        compared("  against the bare window's least", "MiB", host.mebibytes, bare.mebibytes, least, Figure::kExcess, 5),
    };
}

}  // namespace bench
