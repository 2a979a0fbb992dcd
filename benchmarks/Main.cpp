/*
 * Runs the groups of benchmarks named on the command line, or all of them when none is named, and
 * prints a row for each figure with its verdict. It also holds the reader of /proc that other
 * benchmarks share.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <utility>

#include "benchmarks/Figures.h"
#include "tests/support/Sandbox.h"

namespace bench {
namespace {

constexpr std::pair<std::string_view, Figures (*)()> kGroups[] = {
    {"messages", measureMessages},
    {"start-up", measureStartUp},
    {"endurance", measureEndurance},
};

void print(const Figure& figure) {
    const bool isRatio = figure.kind == Figure::kRatio;
    // A measured 130 ns over a floor of 100 ns is a ratio of 1.30, which meets a goal of 1.4.
    const double result = isRatio ? figure.measured / figure.floor : figure.measured - figure.floor;
    const char* mark = isRatio ? "x" : "more";
    std::printf("%-40s %9.1f %9.1f %-8s %7.2f %-4s %5.1f %-4s  %-6s", figure.work.c_str(), figure.measured,
                figure.floor, figure.unit.c_str(), result, mark, figure.goal, mark,
                result <= figure.goal ? "met" : "MISSED");
    if (const auto& spread = figure.spread)
        std::printf("  runs %.1f to %.1f, floor %.1f to %.1f", spread->first.least, spread->first.most,
                    spread->second.least, spread->second.most);
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

long statusField(const std::string& processFolder, const std::string& name) {
    const std::string status = support::readFile(processFolder + "/status");
    // The newline ties the name to the start of a line: "voluntary_ctxt_switches:" is also the
    // tail of "nonvoluntary_ctxt_switches:".
    const std::string label = "\n" + name + ":";
    return std::stol(status.substr(status.find(label) + label.size()));
}

}  // namespace bench

int main(int argc, char** argv) {
    const std::span<char*> wanted(argv + 1, argc - 1);
    std::printf("%-40s %9s %9s %-8s %7s %-4s %5s\n", "work", "measured", "floor", "", "result", "", "goal");
    // Groups run in the order of the table, whatever the order of the arguments.
    for (const auto& [name, measure] : bench::kGroups) {
        if (wanted.empty() || std::ranges::count(wanted, name) > 0)
            std::ranges::for_each(measure(), bench::print);
    }
}
