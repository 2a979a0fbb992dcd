// A fresh folder that is the machine's root and holds the user's home for as long as the object lives. A recording
// xdg-open comes first on PATH, so no test opens a real browser. Make it before the test starts a thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace support {

using Arguments = std::vector<std::string>;

class Sandbox {
public:
    Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    // Kills the processes whose executable lies in the sandbox, removes it and restores the environment.
    ~Sandbox();

    const std::string& root() const { return root_; }
    std::string home() const { return path("Users/tester"); }
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }

    // Each makes the folders above it and returns the full path.
    std::string write(const std::string& relative, const std::string& content) const;
    std::string makeFolder(const std::string& relative) const;
    std::string copyProgram(const std::string& program, const std::string& relative) const;

    // A program that records its arguments and then runs the shell text `script`. "bin/" is on PATH.
    std::string addRecordingTool(const std::string& relative, const std::string& script = "") const;
    // The arguments of each run so far of the recording tool with this file name.
    std::vector<Arguments> callsOf(const std::string& toolName) const;
    // The same, once no run of it is under way, so that one which has just started counts: for a tool started
    // detached, whose run records itself after its start has returned.
    std::vector<Arguments> settledCallsOf(const std::string& toolName) const;

    // The live processes whose executable lies in the sandbox.
    std::vector<int> processes() const;

    // Sets an environment variable, or unsets it, until the sandbox ends.
    void setEnvironment(const std::string& name, const std::optional<std::string>& value);

private:
    std::string root_;
    std::map<std::string, std::optional<std::string>> savedEnvironment_;
};

// A file's bytes; "" when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace support
