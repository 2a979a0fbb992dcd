/*
 * Turns the "--key=value" words of a command line into the `arguments` map, answers lookups from
 * it and writes it out as XML. parseCommandLineArguments hands the words after argv[0] one by one
 * to parseArgument, which strips the dashes, lets parseSingleArgument split the pair and inserts
 * the result. Parsing keeps a value that is already there while setValueForArgument overwrites it,
 * so a value set before parsing wins over the command line and one set afterwards replaces it.
 * Call setLogger before parsing if its messages are to reach that logger.
 */
#include "utils/strings/CommandLineParser.h"

#include "utils/logging/Log.h"
#include "utils/strings/URLUtils.h"
#include "utils/xml/XMLParser1.h"
#include "utils/xml/XMLText.h"

namespace FenwoUtils {
namespace {

constexpr FrameworkLog kLog{"CommandLineParser"};

}  // namespace

CommandLineParser& CommandLineParser::operator=(const CommandLineParser& other) {
    if (this != &other)
        arguments = other.arguments;
    return *this;
}

bool CommandLineParser::parseCommandLineArguments(int argc, const char* const* argv) {
    const FrameworkLog log = kLog.to(logger_);
    log.info("Parsing the command line provided. Number of command line arguments is %d", argc);
    if (argc <= 0) {
        log.error("Argument count is zero. There should be at least one i.e. name of application.");
        return false;
    }
    log.debug("First command line argument is %s, Assuming the first argument to be executable address ignoring it.",
              argv[0]);
    // A refused word does not end the loop or change the result; the log alone tells of it.
    for (int i = 1; i < argc; ++i)
        parseArgument(argv[i]);
    return true;
}

void CommandLineParser::parseArgument(const std::string& argument) {
    const FrameworkLog log = kLog.to(logger_);
    log.debug("Argument specified is %s", argument);
    // The process serial number, which a launcher adds on its own.
    if (argument.starts_with("-psn"))
        return;
    // "-psn" has a single dash, so the test above has to come first or that word would be reported
    // here as an error.
    if (!argument.starts_with("--")) {
        log.error(R"(The "--" is not there for the argument. Every argument should have "--")");
        return;
    }

    const std::string pair = argument.substr(2);
    std::string key = pair;
    std::string value;
    parseSingleArgument(pair, key, value);
    // emplace leaves an existing entry as it is: "--a=1 --a=2" keeps "1" and logs the second.
    if (key.empty())
        log.error("The argument key is empty for %s", argument);
    else if (!arguments.emplace(key, value).second)
        log.error("The argument %s already sepecified", key);
}

bool CommandLineParser::getValueForArgument(const std::string& key, std::string& out) const {
    const auto found = arguments.find(key);
    if (found == arguments.end())
        return false;
    out = found->second;
    return true;
}

bool CommandLineParser::setValueForArgument(const std::string& key, const std::string& value) {
    if (key.empty() || value.empty())
        return false;
    arguments[key] = value;
    return true;
}

// Children follow the map's key order. The result is true even when keys were left out.
bool CommandLineParser::getArgumentsXML(std::string& out) const {
    XMLParser1 document;
    document.initWithXMLString("<CommandLineArguments/>");
    XMLNodeHandle root = nullptr;
    document.getRootNode(root);
    // A key that can't be an element's name is left out; a character that XML can't carry is replaced.
    for (const auto& [key, value] : arguments) {
        if (isXMLName(key))
            document.addChildToNode(key, xmlSafeText(value), root);
        else
            kLog.to(logger_).warn("The argument %s is left out of the XML: its name can't be an element's", key);
    }
    document.getXMLString(out);
    return true;
}

}  // namespace FenwoUtils
