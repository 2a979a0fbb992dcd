// The localized texts, by key.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

using Dictionary = std::unordered_map<std::string, std::string>;

// Adds the members of a JSON object, which may hold comments. Names that differ only in ASCII case are one member: the
// last value, under the name as first written. Arrays, objects and unnamed members are skipped.
// False when the text is no object, an empty one, or breaks off; the members before the break are still taken.
bool parseDictionary(std::string_view json, Dictionary& dictionary);
