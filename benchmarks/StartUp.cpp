#include <algorithm>
#include <chrono>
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
    samples.mebibytes.push_back(statusField("/proc/" + std::to_string(running.pid()), "VmRSS") / 1024.0);
}

}  // namespace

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
        {"process start to the first frame", "ms", median(host.firstFrame), median(bare.firstFrame), Figure::kRatio, 1},
        {"process start to JSLoadComplete", "ms", median(host.milliseconds), median(bare.milliseconds), Figure::kRatio,
         1.1},
        {"resident memory with the page up", "MiB", median(host.mebibytes), median(bare.mebibytes), Figure::kExcess, 5},
    };
}

}  // namespace bench
