/*
 * Times messages sent through the module's C boundary, and sets each time beside a floor.
 * measureMessages() builds the messages and wraps each work in a function, mediansOf() has Google
 * Benchmark repeat them, and Medians keeps one number for each name. The names tie the two ends
 * together, since the figures are looked up by the names under which the works were registered.
 */
#include <array>
#include <functional>
#include <map>
#include <sstream>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "benchmarks/Figures.h"
#include "benchmarks/QuietHost.h"
#include "tests/support/Script.h"

namespace bench {
namespace {

using Work = std::function<void()>;

// Keeps the median time of each benchmark, in nanoseconds, and prints nothing.
struct Medians : benchmark::BenchmarkReporter {
    bool ReportContext(const Context&) override { return true; }
    // With repetitions the library reports single runs and further aggregates, such as the mean,
    // as well; those are skipped. The function name is the registered name without suffixes such
    // as the repeat count, so it serves as the key.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median")
                byName[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    std::map<std::string, double> byName;
};

// The repetitions are interleaved, so that a busy moment of the machine falls on a figure and on its floor alike.
std::map<std::string, double> mediansOf(const std::map<std::string, Work>& works) {
    std::array arguments{const_cast<char*>("bench"), const_cast<char*>("--benchmark_enable_random_interleaving")};
    int count = arguments.size();
    benchmark::Initialize(&count, arguments.data());
    for (const auto& entry : works) {
        // Holds a reference into `works`, which is good only because the benchmarks run before
        // this function returns.
        const auto repeat = [&entry](benchmark::State& state) {
            while (state.KeepRunning())
                entry.second();
        };
        // An odd number of repetitions makes the median one of the measured times.
        benchmark::RegisterBenchmark(entry.first.c_str(), repeat)->Repetitions(21)->MinTime(0.1)->UseRealTime();
    }
    Medians medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    return medians.byName;
}

std::map<std::string, int> tableOfNames() {
    std::map<std::string, int> table;
    for (const std::string& name : support::sampleMessageNames())
        table[name] = 1;
    return table;
}

// The least that any dispatch must do.
void copyAndLookUp(const MessageStruct& record, const std::map<std::string, int>& table) {
    const std::array<std::string, 10> texts{
        record.message,  record.targetType,    record.targetID,         record.targetVersion, record.targetInstanceID,
        record.sourceID, record.sourceVersion, record.sourceInstanceID, record.requestID,     record.xmlData};
    // Nothing uses the copies or the result of the search, so the compiler could otherwise drop
    // the work being timed.
    benchmark::DoNotOptimize(texts);
    benchmark::DoNotOptimize(table.find(texts[0]));
}

void parseAndQuery(const char* xml) {
    pugi::xml_document document;
    document.load_string(xml);
    benchmark::DoNotOptimize(document.select_node("//commandLine"));
}

// Ten menus that share the items between them.
std::string menuOf(int items) {
    constexpr int kMenus = 10;
    std::ostringstream xml;
    xml << "<menu><menuList>";
    for (int item = 0; item < items; ++item) {
        // With 1,000 items a menu opens at items 0, 100 and so on up to 900, and each but the
        // first closes the one before. The count must be at least ten, or the remainder is taken
        // by zero, and a multiple of ten, or there are more than ten menus: 25 items would give
        // 13.
        if (item % (items / kMenus) == 0)
            xml << (item > 0 ? "</menuList></menu>" : "") << "<menu><title>Menu</title><menuList>";
        xml << "<menu><id>kItem" << item << "</id><title>Item " << item << "</title></menu>";
    }
    xml << "</menuList></menu></menuList></menu>";
    return xml.str();
}

}  // namespace

Figures measureMessages() {
    const QuietHost host;
    const auto table = tableOfNames();
    const MessageObject constant = pageMessage("IsHoviVisible");
    const MessageObject query =
        pageMessage("GetProcessCommandline", "<data><commandLine>workflow</commandLine></data>");
    const MessageObject smallMenu = pageMessage("CreateAppMenu", menuOf(1'000));
    const MessageObject largeMenu = pageMessage("CreateAppMenu", menuOf(10'000));

    const auto sending = [&](const MessageObject& message) {
        // The record is converted once, when the work is made, so the conversion stays out of the
        // timing.
        return [&host, record = message.convertToMessageStruct()] { host.deliver(record); };
    };
    const auto copying = [&](const MessageObject& message) {
        return [&table, record = message.convertToMessageStruct()] { copyAndLookUp(*record, table); };
    };
    // The floor of the query is the copying and look-up plus one parse and one XPath query of the
    // same XML.
    auto time = mediansOf({
        {"constant", sending(constant)},
        {"constant floor", copying(constant)},
        {"query", sending(query)},
        {"query floor",
         [&, copy = copying(query)] {
             copy();
             parseAndQuery(query.xmlData.c_str());
         }},
        {"large menu", sending(largeMenu)},
        {"small menu", sending(smallMenu)},
    });
    // A name without a median would read as 0 here, so these names must match those above. For the
    // menus the floor is the smaller menu: ten times the items give a ratio near 10 if the time
    // grows in step with them, and near 100 if it grows with their square.
    return {
        {"a message with a constant reply", "ns", time["constant"], time["constant floor"], Figure::kRatio, 1.4},
        {"GetProcessCommandline", "ns", time["query"], time["query floor"], Figure::kRatio, 1.5},
        {"a menu of 10,000 items, against 1,000", "ms", time["large menu"] / 1e6, time["small menu"] / 1e6,
         Figure::kRatio, 12},
    };
}

}  // namespace bench
