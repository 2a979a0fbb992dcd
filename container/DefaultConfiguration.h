// The identity service's settings, for when the local configuration has no property of the same section and key.
#pragma once

#include <utility>

struct ConfigurationDefault {
    const char* section;
    const char* key;
    const char* value;
};

namespace configuration {

inline constexpr char kSection[] = "quenta.container";

inline constexpr ConfigurationDefault kZeltClientID{kSection, "ZeltClientID", "Lumivo_v5_10"};

// The two secrets have no built-in value: a deployment supplies them in its local configuration.
inline constexpr ConfigurationDefault kDefaults[] = {
    {kSection, "ZeltServer", "https://id.lumivo.example"},
    kZeltClientID,
    {kSection, "ZeltClientSecret", ""},
    {kSection, "ZeltScope", "openid,profile"},
    {kSection, "ZeltDelegatedServer", "https://delegated.id.lumivo.example"},
    {kSection, "ZeltDelegatedClientID", "LumivoWeb_v5_0"},
    {kSection, "ZeltDelegatedClientSecret", ""},
    {kSection, "ZeltDelegatedScope", "openid,profile"},
    {kSection, "NeskServer", "https://nesk.lumivo.example"},
};

inline constexpr std::pair<int, const char*> kArchitectureNames[] = {
    {0, "OS_ARCH_X86"},
    {1, "OS_ARCH_X64"},
    {2, "OS_ARCH_ARM64"},
};

}  // namespace configuration
