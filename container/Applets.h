// The applets that the container exchanges messages with. All of them are at version 1.0.
#pragma once

namespace applets {

inline constexpr char kVersion[] = "1.0";

inline constexpr char kNative[] = "HoviContainer_Native";
inline constexpr char kWebUI[] = "HoviContainer_JS";
inline constexpr char kNotificationUI[] = "HoviNotificationJS";
inline constexpr char kUIEngine[] = "JORV_UIX";
inline constexpr char kBusinessLogic[] = "RanthContainer_BL";
inline constexpr char kPreferences[] = "RanthPrefs_CoreExt";
inline constexpr char kAnalytics[] = "Analytics_CoreExt";

}  // namespace applets
