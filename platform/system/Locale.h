// The user's language settings, read from the environment at each call.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Language tags such as "de-AT", the most wanted first. A locale's name always carries a region, whether or not the
// user cares about it, so the bare languages follow as a last resort: LANG=he_IL.UTF-8 gives "he-IL", "he".
std::vector<std::string> preferredLanguages();

// The locale of the user's messages, such as "ar_MA"; "" when none is chosen.
std::string currentLocaleIdentifier();

}  // namespace platform
