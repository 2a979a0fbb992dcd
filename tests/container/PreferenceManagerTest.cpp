// The window and theme preferences: what a stored value yields, what a setter refuses, and what reaches the applet.
#include <filesystem>

#include <gmock/gmock.h>

#include "container/PreferenceManager.h"
#include "platform/Product.h"
#include "tests/support/ModuleRig.h"
#include "tests/support/Transcript.h"
#include "utils/files/FileUtils.h"

using namespace support;
using namespace support::line;
using testing::IsEmpty;

namespace {

// The module is initialized in the constructor, before a test body writes a fallback file or makes
// a manager.
class PreferenceManagerTest : public ModuleTest {
protected:
    PreferenceManagerTest() { initializeModule(); }

    // A manager without a client, loaded from the container's fallback file.
    std::shared_ptr<PreferenceManager> loadedFrom(const Texts& file) const {
        // The file has to be in place before loadPreferences() reads it. A new manager is made for
        // each call, so values loaded for one table row cannot carry over to the next.
        writeFallbackPreferences(product::kContainerPreferenceDomain, file);
        auto manager = std::make_shared<PreferenceManager>();
        manager->loadPreferences();
        return manager;
    }
};

TEST_F(PreferenceManagerTest, AStoredSizeCountsOnlyWhenBothSidesArePositive) {
    // A side length that no stored size in the table uses, so an output that the getter leaves
    // alone can be told from one it has filled.
    constexpr int kUnsetSide = 7;
    const struct {
        // The defaults below describe an untouched output, so a row that names only `found` as
        // false also demands that a failed read changes nothing. The row with "Maximized" relies
        // on this too: the size is accepted, but the mode is not recognized in that spelling and
        // stays Hidden. In " 1024:640px:9" the leading blank and the text after the second number
        // are passed over, giving 1024 by 640.
        Texts file;
        bool found;
        int width = kUnsetSide, height = kUnsetSide;
        WindowMode mode = WindowMode::Hidden;
    } cases[] = {
        {{{"windowSize", "1280:800"}, {"windowMode", "maximized"}}, true, 1280, 800, WindowMode::Maximized},
        {{{"windowSize", "1280:800"}, {"windowMode", "normal"}}, true, 1280, 800, WindowMode::Normal},
        {{{"windowSize", "1280:800"}, {"windowMode", "Maximized"}}, true, 1280, 800},
        {{{"windowSize", " 1024:640px:9"}}, true, 1024, 640},
        {{{"windowSize", "1280800"}, {"windowMode", "maximized"}}, false},
        {{{"windowSize", "0:800"}, {"windowMode", "maximized"}}, false},
        {{{"windowSize", "1280:-1"}}, false},
        {{{"windowSize", ":"}}, false},
        {{{"windowMode", "maximized"}}, false},
    };
    // The names bind by position, so their order must follow the members of the struct.
    for (const auto& [file, found, width, height, mode] : cases) {
        SCOPED_TRACE(testing::PrintToString(file));
        int actualWidth = kUnsetSide;
        int actualHeight = kUnsetSide;
        WindowMode actualMode = WindowMode::Hidden;
        EXPECT_EQ(loadedFrom(file)->getWindowSizeAndModePref(actualWidth, actualHeight, actualMode), found);
        EXPECT_EQ(actualWidth, width);
        EXPECT_EQ(actualHeight, height);
        EXPECT_EQ(actualMode, mode);
    }
}

// The accepted change to Maximized comes before the two refused modes, so the final check shows
// that a refusal keeps the latest good value and not merely the one loaded from the file.
TEST_F(PreferenceManagerTest, SettersRefuseWhatCannotBeStoredAndKeepTheFormerValue) {
    const auto manager = loadedFrom({{"windowSize", "1100:700"}, {"windowMode", "normal"}});
    EXPECT_FALSE(manager->setWindowSizePref(0, 600));
    EXPECT_FALSE(manager->setWindowSizePref(600, -1));
    EXPECT_TRUE(manager->setWindowModePref(WindowMode::Maximized));
    EXPECT_FALSE(manager->setWindowModePref(WindowMode::Hidden));
    EXPECT_FALSE(manager->setWindowModePref(WindowMode::None));

    // These start values differ from the expected ones, so the getter must fill all three to pass.
    int width = 0;
    int height = 0;
    WindowMode mode = WindowMode::None;
    EXPECT_TRUE(manager->getWindowSizeAndModePref(width, height, mode));
    EXPECT_EQ(std::tuple(width, height, mode), std::tuple(1100, 700, WindowMode::Maximized));
}

TEST_F(PreferenceManagerTest, WithoutAClientNothingIsAskedOrSaved) {
    const auto manager = loadedFrom({{"windowSize", "1100:700"}});
    manager->savePreferences();
    EXPECT_FALSE(manager->setPreference("k", "v", true));
    std::string value;
    // A false result still fills the output: it receives the fallback that was passed in.
    EXPECT_FALSE(manager->getPreference("k", "fallback", true, value));
    EXPECT_EQ(value, "fallback");
    EXPECT_EQ(manager->getZeltClientID(), "Lumivo_v5_10");
    EXPECT_EQ(manager->getZeltEnvironment(), "");
    EXPECT_EQ(manager->getLocalConfigXml(), "");
    // Checked last, so it covers the save, the setter and all the getters above.
    EXPECT_THAT(transcript(host), IsEmpty());
}

TEST_F(PreferenceManagerTest, TheFallbackFileKeepsTheLastValueOfAKey) {
    std::string folder;
    ASSERT_TRUE(FenwoUtils::FileUtils::GetDirectoryPath(FenwoUtils::FileUtils::PATH_TYPE_USER_FENWO, folder));
    const auto write = [&](const std::string& xml) {
        // sandbox.write() takes a path relative to the sandbox root, while `folder` is absolute.
        // Cutting size() + 1 characters drops the root and the slash after it: with root "/tmp/s",
        // "/tmp/s/Users/t" becomes "Users/t". This holds only while the folder lies below the
        // root.
        sandbox.write(folder.substr(sandbox.root().size() + 1) + "/d.default.prefs", xml);
    };
    // An entry that the file does not have, to show that reading merges into the map and does not
    // replace it.
    PreferenceManager::Values values{{"kept", "1"}};

    write("<prefs><property key=\"a\">1</property><property>bare</property><property key=\"a\">2</property></prefs>");
    EXPECT_TRUE(PreferenceManager::getPrefsMapWithoutPrefWrapper("d", values));
    // The property without a key is stored under the empty key, and the second "a" overwrites the
    // first.
    EXPECT_EQ(values, (PreferenceManager::Values{{"", "bare"}, {"a", "2"}, {"kept", "1"}}));

    // One file has no property, the other is never closed. The second would set "a" to 3 if
    // entries were taken over before the whole document had been parsed.
    for (const char* nothing : {"<prefs/>", "<prefs><property key=\"a\">3</property>"}) {
        write(nothing);
        EXPECT_FALSE(PreferenceManager::getPrefsMapWithoutPrefWrapper("d", values)) << nothing;
    }
    EXPECT_EQ(values.at("a"), "2");

    // The file lies in the user's folder: a link in its place is not followed, and a file of any size is not read
    // whole.
    const std::string elsewhere = sandbox.write("elsewhere.prefs", "<prefs><property key=\"a\">4</property></prefs>");
    std::filesystem::remove(folder + "/d.default.prefs");
    std::filesystem::create_symlink(elsewhere, folder + "/d.default.prefs");
    EXPECT_FALSE(PreferenceManager::getPrefsMapWithoutPrefWrapper("d", values));
    // The link is removed first, so that a regular file stands here and its size alone is the
    // reason for the refusal.
    std::filesystem::remove(folder + "/d.default.prefs");
    // The comment holds 20 << 20 = 20,971,520 blanks. The XML itself is well formed, and reading
    // it would change "a" to 5.
    write("<prefs><property key=\"a\">5</property><!--" + std::string(20 << 20, ' ') + "--></prefs>");
    EXPECT_FALSE(PreferenceManager::getPrefsMapWithoutPrefWrapper("d", values));
    EXPECT_EQ(values.at("a"), "2");
}

// With a client, the theme's switch is asked again on every call, the theme itself only while none is known.
TEST_F(PreferenceManagerTest, TheThemeSwitchIsAskedEachTimeAndTheThemeOnce) {
    const auto manager = PreferenceManager::GetInstance();
    manager->initialize();
    std::string theme;
    const auto asked = [&] {
        // Drops the messages of earlier calls, so that a transcript taken afterwards shows only
        // what the latest call sent.
        host.take();
        const std::string result = manager->getColorThemePref(theme);
        return Lines{result, theme};
    };

    preferences.set({{"colorThemeFGState", "true"}, {"colorTheme", "darkest"}});
    EXPECT_EQ(asked(), (Lines{"true", "darkest"}));
    // The stored theme changes, but "darkest" is already known, so the transcript below holds the
    // question for the switch and none for the theme.
    preferences.set({{"colorThemeFGState", "true"}, {"colorTheme", "other"}});
    EXPECT_EQ(asked(), (Lines{"true", "darkest"}));
    EXPECT_EQ(transcript(host), (Lines{getValue("colorThemeFGState", "false")}));
    // Only the exact text "true" turns the switch on. With "TRUE" the result is "false" and the
    // theme handed out is "light", although "darkest" was known before.
    preferences.set({{"colorThemeFGState", "TRUE"}, {"colorTheme", "other"}});
    EXPECT_EQ(asked(), (Lines{"false", "light"}));
}

}  // namespace
