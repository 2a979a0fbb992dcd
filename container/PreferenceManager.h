// The window and theme preferences of one context, held in memory. They are loaded from the preferences applet, or
// from a fallback file until initialize() has made a client for it, and only size and mode are written back. Any
// thread may use it. Each context has its own, so a message of an ended context neither reads nor writes the next
// one's.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "utils/threads/Guarded.h"

class PrefsManagerWrapper;

// Only Normal and Maximized are ever stored.
enum class WindowMode : std::int32_t { None = 0, Normal = 1, Maximized = 2, Hidden = 4 };

class PreferenceManager {
public:
    using Values = std::map<std::string, std::string>;

    // Those of the context that the calling thread acts for; it keeps that context alive.
    static std::shared_ptr<PreferenceManager> GetInstance();

    // Makes the clients and loads the local configuration.
    void initialize();

    // Without a client, `value` becomes the default and the result is false.
    bool getPreference(const std::string& key, const std::string& defaultValue, bool global, std::string& value);
    bool setPreference(const std::string& key, const std::string& value, bool global);

    void loadPreferences();
    void savePreferences();

    // False, with the outputs unchanged, when no usable size is stored.
    bool getWindowSizeAndModePref(int& width, int& height, WindowMode& mode) const;
    bool setWindowSizePref(int width, int height);
    bool setWindowModePref(WindowMode mode);

    static void getDefaultColorThemePref(std::string& theme);
    // The result, "true" or "false", says whether themes are switched on. When they are not, `theme` is "light".
    std::string getColorThemePref(std::string& theme);
    bool setColorThemePref(const std::string& theme, const std::string& fgState);

    std::string getZeltEnvironment() const;
    std::string getZeltClientID() const;
    // "" without a client.
    std::string getLocalConfigXml() const;

    // Adds the properties of the domain's fallback file. False when it has none.
    static bool getPrefsMapWithoutPrefWrapper(const std::string& domain, Values& out);
    static bool readLaunchAtLoginPrefs();
    static bool readKeepHoviRunningOnClosePrefs();

private:
    std::optional<std::string> stored(const std::string& key) const;
    void choose(const std::string& key, const std::string& value);
    void store(const std::string& key, const std::string& value);
    // Replaces the stored value by the applet's.
    void fetch(const std::string& key, const std::string& defaultValue);

    FenwoUtils::Guarded<std::shared_ptr<PrefsManagerWrapper>> prefsWrapper_;
    FenwoUtils::Guarded<std::shared_ptr<PrefsManagerWrapper>> encryptedPrefsWrapper_;
    FenwoUtils::Guarded<Values> preferences_;
    // The size and mode set in this run. The window opens before the applet is asked, whose older values must not win.
    FenwoUtils::Guarded<Values> chosen_;
};
