// Records what the framework and the module log, for as long as it lives. There is one at a time.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "utils/logging/Log.h"

namespace support {

struct LogLine {
    int level = 0;
    std::string module;
    std::string component;
    std::string text;

    bool operator==(const LogLine&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const LogLine& line);

class LogRecorder {
public:
    // Installs callback() for the framework and for the module.
    LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;
    ~LogRecorder();

    static LogMessageFn callback();

    std::vector<LogLine> lines() const;
    // The texts of the lines at this level.
    std::vector<std::string> texts(int level) const;
    // How many lines are exactly these.
    int count(int level, const std::string& component, const std::string& text) const;
    // Whether `fragment` stands in any line.
    bool mentions(const std::string& fragment) const;
    void clear();

    // Runs `action` inside the next log call that mentions `fragment`: a way to act at an exact point of the module.
    void whenLogged(const std::string& fragment, std::function<void()> action);
};

}  // namespace support
