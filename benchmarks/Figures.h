// What scripts/bench measures. Each figure comes with its floor, taken in the same run.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Figure {
    // Whether the goal bounds measured / floor, or measured - floor.
    enum Kind { kRatio, kExcess };

    std::string work;
    std::string unit;
    double measured = 0;
    double floor = 0;
    Kind kind = kRatio;
    double goal = 0;
    // Where the figure comes of several runs: the least and the most of each side.
    struct Spread {
        double least = 0;
        double most = 0;
    };
    std::optional<std::pair<Spread, Spread>> spread;
};

using Figures = std::vector<Figure>;

// Dispatch through the C boundary, and building a menu.
Figures measureMessages();
// The development host against a bare window, on a screen of their own.
Figures measureStartUp();
// A million messages, and a minute of nothing.
Figures measureEndurance();

// A number from a "status" file of /proc, such as "VmRSS".
long statusField(const std::string& processFolder, const std::string& name);

}  // namespace bench
