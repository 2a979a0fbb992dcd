#include "platform/system/DesktopEntry.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "platform/system/Files.h"
#include "platform/system/Process.h"
#include "platform/system/Root.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    return first == text.npos ? "" : text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string unescaped(const std::string& value) {
    constexpr std::string_view kCodes = "sntr\\", kMeanings = " \n\t\r\\";
    std::string text;
    for (std::size_t at = 0; at < value.size(); ++at) {
        const std::size_t code = value[at] == '\\' ? kCodes.find(value[at + 1]) : kCodes.npos;
        text += code == kCodes.npos ? value[at] : kMeanings[code];
        at += code != kCodes.npos;
    }
    return text;
}

// Far more than any entry holds.
constexpr std::size_t kMaxEntryBytes = 1 << 20;

// The keys of the main group; the other groups describe extra actions. Anyone may have put an entry in their data
// folder, so it is read only when it is a file, and only so far: a pipe would hold the look-up, a device never end.
std::map<std::string, std::string> readKeys(const std::string& path) {
    std::map<std::string, std::string> keys;
    std::istringstream file(readFile(path, kMaxEntryBytes).value_or(""));
    bool inMainGroup = false;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with('['))
            inMainGroup = trimmed(line) == "[Desktop Entry]";
        else if (const std::size_t equals = line.find('='); inMainGroup && equals != line.npos)
            keys.emplace(trimmed(line.substr(0, equals)), unescaped(trimmed(line.substr(equals + 1))));
    }
    return keys;
}

// Blanks separate words, except within double quotes, where a backslash protects the next character.
std::vector<std::string> splitCommand(const std::string& command) {
    std::vector<std::string> words;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t at = 0; at < command.size(); ++at) {
        if (command[at] == ' ' && !quoted) {
            inWord = false;
            continue;
        }
        if (!std::exchange(inWord, true))
            words.emplace_back();
        if (command[at] == '"')
            quoted = !quoted;
        else if (command[at] == '\\' && quoted && at + 1 < command.size())
            words.back() += command[++at];
        else
            words.back() += command[at];
    }
    return words;
}

// An item is never spliced into a longer word, which might be a script for a shell.
std::string withoutFieldCodes(const std::string& word) {
    std::string text;
    for (std::size_t at = 0; at < word.size(); ++at) {
        if (word[at] != '%' || word[++at] == '%')
            text += word[at];
    }
    return text;
}

std::string variableOr(const char* name, const std::string& fallback) {
    const char* value = secure_getenv(name);
    return value && *value ? value : fallback;
}

}  // namespace

std::optional<DesktopEntry> DesktopEntry::read(const std::string& path) {
    std::map<std::string, std::string> keys = readKeys(path);
    const std::vector<std::string> words = splitCommand(keys["Exec"]);
    if (keys["Type"] != "Application" || keys["Hidden"] == "true" || words.empty())
        return std::nullopt;
    const std::optional<std::string> program = findProgram(words.front());
    if (!program || (keys.contains("TryExec") && !findProgram(keys["TryExec"])))
        return std::nullopt;
    DesktopEntry entry;
    entry.name_ = keys["Name"];
    entry.program_ = *program;
    entry.arguments_.assign(words.begin() + 1, words.end());
    return entry;
}

std::vector<std::string> DesktopEntry::files() {
    std::istringstream folders(variableOr("XDG_DATA_HOME", variableOr("HOME", "") + "/.local/share") + ":" +
                               variableOr("XDG_DATA_DIRS", belowRoot("/usr/local/share:") + belowRoot("/usr/share")));
    std::vector<std::string> files;
    std::set<std::string> names;
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.starts_with('/'))
            continue;
        for (const fs::path file : entriesOf(folder + "/applications")) {
            if (file.extension() == ".desktop" && names.insert(file.filename()).second)
                files.push_back(file);
        }
    }
    return files;
}

std::vector<std::string> DesktopEntry::argumentsFor(const std::vector<std::string>& items) const {
    std::vector<std::string> arguments;
    bool placed = false;
    const auto placeItems = [&] {
        if (!std::exchange(placed, true))
            arguments.insert(arguments.end(), items.begin(), items.end());
    };
    for (const std::string& word : arguments_) {
        if (word == "%u" || word == "%U" || word == "%f" || word == "%F")
            placeItems();
        else if (const std::string text = withoutFieldCodes(word); !text.empty() || word.empty())
            arguments.push_back(text);
    }
    placeItems();
    return arguments;
}

}  // namespace platform
