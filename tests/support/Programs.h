// Real processes and installed applications for tests, all inside a sandbox.
#pragma once

#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/system/Process.h"
#include "tests/support/Sandbox.h"

namespace support {

// A child that runs until it is signalled: a copy of `sleep` at a path in the sandbox, or whatever is already there.
class IdleProcess {
public:
    IdleProcess(const Sandbox& sandbox, const std::string& relative,
                const std::optional<platform::Identity>& identity = std::nullopt);
    ~IdleProcess();

    pid_t pid() const { return child_.pid(); }
    // Ends the child with SIGUSR1 and tells which signal really ended it: a fatal one sent earlier comes first.
    int endingSignal();

private:
    platform::Child child_;
    std::optional<int> endingSignal_;
};

// An XML property list of texts.
std::string propertyListOf(const std::map<std::string, std::string>& texts);

// A bundle such as "Applications/Name.app" whose executable is the recording tool "Name". Returns its path.
std::string addApplication(const Sandbox& sandbox, const std::string& relative,
                           const std::map<std::string, std::string>& info = {});

// Whether the recording tool comes to have been run, and then exactly once with these arguments.
testing::AssertionResult ranOnceWith(const Sandbox& sandbox, const std::string& toolName, const Arguments& arguments);

}  // namespace support
