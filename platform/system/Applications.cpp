#include "platform/system/Applications.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include <strings.h>

#include "platform/system/Bundle.h"
#include "platform/system/DesktopEntry.h"
#include "platform/system/Files.h"
#include "platform/system/Process.h"
#include "platform/system/Root.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Room for "Applications/<maker>/<suite>/X.app".
constexpr int kBundleSearchDepth = 3;

// Distributions file some browsers' entries under neither their identifier nor their name.
struct Alias {
    const char* entry;
    const char* identifier;
    const char* name;
};

constexpr Alias kAliases[] = {
    {"google-chrome", "com.google.Chrome", "Google Chrome"}, {"firefox", "org.mozilla.firefox", "Firefox"},
    {"firefox-esr", "org.mozilla.firefox", "Firefox"},       {"firefox_firefox", "org.mozilla.firefox", "Firefox"},
    {"opera", "com.operasoftware.Opera", "Opera"},           {"seamonkey", "org.mozilla.SeaMonkey", "SeaMonkey"},
};

bool same(const std::string& a, const std::string& b) {
    return !a.empty() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::optional<std::string> findBundle(const std::function<bool(const fs::path&)>& wanted) {
    std::vector<std::string> folders{belowRoot("/Applications")};
    for (int depth = 0; depth < kBundleSearchDepth; ++depth) {
        for (const std::string& folder : std::exchange(folders, {})) {
            for (const fs::path item : entriesOf(folder)) {
                if (item.extension() != ".app")
                    folders.push_back(item);
                else if (wanted(item))
                    return item;
            }
        }
    }
    return std::nullopt;
}

// Entries have no identifier apart from their file name, so `key` may be that, their name, or an alias of either.
std::optional<std::string> findEntry(const std::string& key) {
    for (const std::string& file : DesktopEntry::files()) {
        const std::string stem = fs::path(file).stem();
        const auto isAlias = [&](const Alias& alias) {
            return stem == alias.entry && (same(alias.identifier, key) || same(alias.name, key));
        };
        const std::optional<DesktopEntry> entry = DesktopEntry::read(file);
        if (entry && (same(stem, key) || same(entry->name(), key) || std::ranges::any_of(kAliases, isAlias)))
            return file;
    }
    return std::nullopt;
}

std::optional<Command> commandOf(const std::string& path, const std::vector<std::string>& arguments) {
    if (path.ends_with(".desktop")) {
        const std::optional<DesktopEntry> entry = DesktopEntry::read(path);
        if (!entry)
            return std::nullopt;
        return Command{.program = entry->program(), .arguments = entry->argumentsFor(arguments)};
    }
    const std::optional<Bundle> bundle = Bundle::at(path);
    return Command{.program = bundle ? bundle->executablePath() : path, .arguments = arguments};
}

// A script has no architecture of its own, and so suits any.
bool runsAs(const std::string& program, Architecture architecture) {
    const std::vector<Architecture> builtFor = architecturesOf(program);
    return canRun(architecture) && (builtFor.empty() || std::ranges::count(builtFor, architecture) > 0);
}

}  // namespace

std::optional<std::string> applicationWithIdentifier(const std::string& identifier) {
    const std::optional<std::string> bundle = findBundle([&](const fs::path& path) {
        const std::optional<Bundle> candidate = Bundle::at(path);
        return candidate && same(candidate->info()["CFBundleIdentifier"].text().value_or(""), identifier);
    });
    return bundle ? bundle : findEntry(identifier);
}

std::optional<std::string> applicationNamed(const std::string& name) {
    if (name.find('/') != name.npos)
        return access(name.c_str(), F_OK) == 0 ? std::optional(name) : std::nullopt;
    const std::optional<std::string> bundle =
        findBundle([&](const fs::path& path) { return same(path.stem(), name) || same(path.filename(), name); });
    return bundle ? bundle : findEntry(name);
}

std::error_code startApplication(const std::string& path, const std::vector<std::string>& arguments,
                                 std::optional<Architecture> architecture) {
    const std::optional<Command> command = commandOf(path, arguments);
    if (!command)
        return std::make_error_code(std::errc::no_such_file_or_directory);
    if (architecture && !runsAs(command->program, *architecture))
        return std::make_error_code(std::errc::executable_format_error);
    const Child child(*command, Child::Mode::kDetached);
    return child ? std::error_code() : child.failure()->error;
}

}  // namespace platform
