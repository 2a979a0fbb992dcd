#include "container/PreferenceManager.h"

#include "applet/AppletMessageManager.h"
#include "applet/PrefsManagerWrapper.h"
#include "container/Applets.h"
#include "container/ApplicationContext.h"
#include "container/DefaultConfiguration.h"
#include "platform/Product.h"
#include "platform/system/Files.h"
#include "platform/system/FolderWalk.h"
#include "utils/files/FileUtils.h"
#include "utils/logging/Log.h"
#include "utils/os/OSUtils.h"
#include "utils/strings/StringUtils.h"
#include "utils/xml/XMLParser2.h"

using FenwoUtils::FileUtils;

namespace {

constexpr ModuleLog kLog{"PreferenceManager"};

// Far more than any list of preferences takes.
constexpr std::size_t kMostPrefsBytes = 1 << 20;

constexpr char kWindowSize[] = "windowSize";
constexpr char kWindowMode[] = "windowMode";
constexpr char kColorTheme[] = "colorTheme";
constexpr char kColorThemeFGState[] = "colorThemeFGState";

constexpr char kNormal[] = "normal";
constexpr char kMaximized[] = "maximized";

std::shared_ptr<PrefsManagerWrapper> makeClient(const char* domain, bool encrypted) {
    AppletMessageManager* manager = GetMessageManager();
    const AppletIdentity self = manager->identity();
    const PrefsManagerClientInfo info{
        .sourceID = self.appletID,
        .sourceVersion = self.appletVersion,
        .sourceInstanceID = self.appletInstanceID,
        .targetID = applets::kPreferences,
        .targetVersion = applets::kVersion,
        .appID = domain,
        .encrypted = encrypted,
    };
    return std::make_shared<PrefsManagerWrapper>(manager->getExternalGateway(), info);
}

std::string defaultTheme() {
    std::string theme;
    PreferenceManager::getDefaultColorThemePref(theme);
    return theme;
}

}  // namespace

std::shared_ptr<PreferenceManager> PreferenceManager::GetInstance() {
    const auto context = ApplicationContext::GetInstance();
    return context->share(context->getPreferenceManager());
}

void PreferenceManager::initialize() {
    encryptedPrefsWrapper_.set(makeClient(product::kContainerPreferenceDomain, true));
    const auto client = makeClient(product::kContainerPreferenceDomain, false);
    prefsWrapper_.set(client);
    client->initLocalConfig();
}

bool PreferenceManager::getPreference(const std::string& key, const std::string& defaultValue, bool global,
                                      std::string& value) {
    if (const auto client = prefsWrapper_.get())
        return client->getValue(key, defaultValue, value, global);
    value = defaultValue;
    return false;
}

bool PreferenceManager::setPreference(const std::string& key, const std::string& value, bool global) {
    const auto client = prefsWrapper_.get();
    return client && client->setValue(key, value, true, global);
}

void PreferenceManager::loadPreferences() {
    if (prefsWrapper_.get()) {
        fetch(kWindowSize, "0:0");
        fetch(kWindowMode, kNormal);
        fetch(kColorTheme, defaultTheme());
        return;
    }
    Values fromFile;
    getPrefsMapWithoutPrefWrapper(product::kContainerPreferenceDomain, fromFile);
    for (const auto& [key, value] : fromFile)
        store(key, value);
}

void PreferenceManager::savePreferences() {
    for (const char* key : {kWindowSize, kWindowMode})
        setPreference(key, stored(key).value_or(""), true);
}

bool PreferenceManager::getWindowSizeAndModePref(int& width, int& height, WindowMode& mode) const {
    const std::string size = stored(kWindowSize).value_or("");
    const std::size_t colon = size.find(':');
    if (colon == size.npos)
        return false;
    const int storedWidth = StringUtils::NativeStringToInt(size.substr(0, colon));
    const int storedHeight = StringUtils::NativeStringToInt(size.substr(colon + 1));
    if (storedWidth < 1 || storedHeight < 1)
        return false;

    width = storedWidth;
    height = storedHeight;
    const auto storedMode = stored(kWindowMode);
    if (storedMode == kNormal)
        mode = WindowMode::Normal;
    else if (storedMode == kMaximized)
        mode = WindowMode::Maximized;
    return true;
}

bool PreferenceManager::setWindowSizePref(int width, int height) {
    if (width < 1 || height < 1)
        return false;
    choose(kWindowSize, std::to_string(width) + ":" + std::to_string(height));
    return true;
}

bool PreferenceManager::setWindowModePref(WindowMode mode) {
    if (mode != WindowMode::Normal && mode != WindowMode::Maximized)
        return false;
    choose(kWindowMode, mode == WindowMode::Maximized ? kMaximized : kNormal);
    return true;
}

void PreferenceManager::getDefaultColorThemePref(std::string& theme) {
    theme = FenwoUtils::OSUtils::hasSystemThemes() ? "mirror" : "light";
}

std::string PreferenceManager::getColorThemePref(std::string& theme) {
    const bool hasClient = prefsWrapper_.get() != nullptr;
    if (hasClient)
        fetch(kColorThemeFGState, kFalse);
    if (stored(kColorThemeFGState) != kTrue) {
        theme = "light";
        return kFalse;
    }
    if (hasClient && !stored(kColorTheme))
        fetch(kColorTheme, defaultTheme());
    theme = stored(kColorTheme).value_or(defaultTheme());
    return kTrue;
}

bool PreferenceManager::setColorThemePref(const std::string& theme, const std::string& fgState) {
    store(kColorTheme, theme);
    store(kColorThemeFGState, fgState);
    return true;
}

std::string PreferenceManager::getZeltEnvironment() const {
    const auto client = prefsWrapper_.get();
    return client ? client->getNamespaceProperty(configuration::kSection, "ZELT_ENV", "") : "";
}

std::string PreferenceManager::getZeltClientID() const {
    const auto& [section, key, value] = configuration::kZeltClientID;
    const auto client = prefsWrapper_.get();
    return client ? client->getNamespaceProperty(section, key, value) : value;
}

std::string PreferenceManager::getLocalConfigXml() const {
    const auto client = prefsWrapper_.get();
    return client ? client->localConfigXml() : "";
}

bool PreferenceManager::getPrefsMapWithoutPrefWrapper(const std::string& domain, Values& out) {
    std::string path;
    if (!FileUtils::GetDirectoryPath(FileUtils::PATH_TYPE_USER_FENWO, path)) {
        kLog.trace("Failed in getting path for preference file");
        return false;
    }
    FileUtils::AppendPath(path, domain);

    // The file lies in the user's folder, where root reads it too: through no link that the user planted, which could
    // lead to a stranger's file, and only so far, as a file of theirs may be of any size.
    const std::optional<platform::ItemInFolder> item =
        platform::openParentSafely(path + ".default.prefs", platform::Links::followedWhereOnlyRootCanPlantThem);
    const std::optional<std::string> text =
        item ? platform::readFileIn(item->folder, item->name, kMostPrefsBytes + 1) : std::nullopt;
    FenwoUtils::XMLParser2 file;
    if (!text || text->size() > kMostPrefsBytes || !file.initWithXMLBytes(*text))
        return false;
    int count = 0;
    for (const FenwoUtils::XMLNodeHandle property : file.getNodeListForXQuery("//prefs/property", &count))
        out[file.text("@key", property)] = file.text(".", property);
    return count > 0;
}

bool PreferenceManager::readLaunchAtLoginPrefs() {
    Values values;
    getPrefsMapWithoutPrefWrapper(product::kApplicationPreferenceDomain, values);
    return values["launchAtLogin"] != kFalse;
}

bool PreferenceManager::readKeepHoviRunningOnClosePrefs() {
    std::string value;
    makeClient(product::kApplicationPreferenceDomain, false)->getValue("keepHoviRunningOnClose", kTrue, value, true);
    return value != kFalse;
}

std::optional<std::string> PreferenceManager::stored(const std::string& key) const {
    const auto find = [&](const Values& values) {
        const auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    };
    const auto chosen = chosen_.with(find);
    return chosen ? chosen : preferences_.with(find);
}

void PreferenceManager::choose(const std::string& key, const std::string& value) {
    chosen_.with([&](Values& values) { values[key] = value; });
}

void PreferenceManager::store(const std::string& key, const std::string& value) {
    preferences_.with([&](Values& values) { values[key] = value; });
}

void PreferenceManager::fetch(const std::string& key, const std::string& defaultValue) {
    std::string value;
    getPreference(key, defaultValue, true, value);
    store(key, value);
}
