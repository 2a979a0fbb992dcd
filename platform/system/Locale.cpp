/*
 * Builds the language list from environment variables: LANGUAGE gives a colon-separated priority
 * list, currentLocaleIdentifier adds the message locale after it, and the shortened forms come
 * last. Both sources pass through identifierOf, and a duplicate keeps its first place.
 */
#include "platform/system/Locale.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace platform {
namespace {

// "de_DE.UTF-8@euro" gives "de_DE". The portable locale names no language and gives "".
std::string identifierOf(const std::string& localeName) {
    const std::string identifier = localeName.substr(0, localeName.find_first_of(".@"));
    return identifier == "C" || identifier == "POSIX" ? "" : identifier;
}

}  // namespace

std::vector<std::string> preferredLanguages() {
    std::vector<std::string> tags;
    const auto add = [&](std::string tag) {
        std::ranges::replace(tag, '_', '-');
        if (!tag.empty() && std::ranges::find(tags, tag) == tags.end())
            tags.push_back(std::move(tag));
    };

    const char* priorityList = std::getenv("LANGUAGE");
    std::istringstream names(priorityList ? priorityList : "");
    for (std::string name; std::getline(names, name, ':');)
        add(identifierOf(name));
    add(currentLocaleIdentifier());

    // A copy, because add grows tags while the loop runs. LANGUAGE=de_AT:en with only
    // LANG=de_AT.UTF-8 beside it gives de-AT, en, de.
    const std::vector<std::string> chosen = tags;
    for (const std::string& tag : chosen)
        add(tag.substr(0, tag.find('-')));
    return tags;
}

std::string currentLocaleIdentifier() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The first variable that is set and not empty decides, so LC_ALL=C gives "" even when
        // LANG names a language.
        if (const char* name = std::getenv(variable); name && *name)
            return identifierOf(name);
    }
    return {};
}

}  // namespace platform
