// A log target in a sandbox, and the means to write to it and read it back.
#pragma once

#include <cstdarg>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "tests/support/Sandbox.h"
#include "utils/logging/LogTargetDefault.h"

namespace fenwo {

class LogTargetFixture : public testing::Test {
protected:
    static constexpr char kLogs[] = "Users/tester/Library/Logs/";

    // The fields are "a" to "d", then a null and "f".
    static void write(LogTargetDefault& target, Log_Level level, unsigned long long timeMs, const char* format, ...) {
        std::va_list arguments;
        va_start(arguments, format);
        EXPECT_TRUE(target.writeLog(level, "a", "b", "c", "d", nullptr, "f", format, &arguments, timeMs, true));
        va_end(arguments);
    }

    // The last column of each line.
    static std::vector<std::string> messagesIn(const std::string& path) {
        std::vector<std::string> messages;
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);) {
            const std::size_t separator = line.rfind(" | ");
            messages.push_back(separator == line.npos ? line : line.substr(separator + 3));
        }
        return messages;
    }

    std::string put(const std::string& name, const std::string& content = "") const {
        return sandbox_.write(kLogs + name, content);
    }

    support::Sandbox sandbox_;
    const std::string log_ = sandbox_.path(kLogs) + "Fenwo.log";
    LogTargetDefault target_{"Test"};
};

}  // namespace fenwo
