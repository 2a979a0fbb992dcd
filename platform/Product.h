// The names that tie the module to one deployment. Change them here and nowhere else.
#pragma once

namespace product {

inline constexpr char kSignInBaseUrl[] = "https://signin.lumivo.example/";
// Where the UI engine lands when a page fails to load.
inline constexpr char kErrorPagePrefix[] = "chrome-error://chromewebdata/";

inline constexpr char kContainerPreferenceDomain[] = "example.lumivo.hovi.container";
inline constexpr char kApplicationPreferenceDomain[] = "example.lumivo.hovi";
inline constexpr char kLaunchAgentFileName[] = "example.lumivo.hovi.plist";

}  // namespace product
