// An application's arguments as key/value pairs. Keys are compared exactly. It is a plain value and takes no lock.
#pragma once

#include <map>
#include <string>

namespace FenwoUtils {

class Logger;

class CommandLineParser {
public:
    CommandLineParser() = default;
    // Only the arguments are copied: the logger is borrowed, and a copy may outlive it.
    CommandLineParser(const CommandLineParser& other) : arguments(other.arguments) {}
    CommandLineParser& operator=(const CommandLineParser& other);

    void setLogger(Logger* logger) { logger_ = logger; }

    // Stores each "--key=value" and "--key" after argv[0]; the first value of a key stays. Any other argument is
    // logged and skipped. False only for a vector without argv[0].
    bool parseCommandLineArguments(int argc, const char* const* argv);

    bool hasArgument(const std::string& key) const { return arguments.contains(key); }
    // Leaves `out` alone when the key is absent.
    bool getValueForArgument(const std::string& key, std::string& out) const;
    // Replaces an earlier value. An empty key or value is refused.
    bool setValueForArgument(const std::string& key, const std::string& value);
    int getArgumentCount() const { return static_cast<int>(arguments.size()); }

    // A <CommandLineArguments> document with one child for each pair that XML can hold.
    bool getArgumentsXML(std::string& out) const;

    std::map<std::string, std::string> arguments;

private:
    void parseArgument(const std::string& argument);

    Logger* logger_ = nullptr;
};

}  // namespace FenwoUtils
