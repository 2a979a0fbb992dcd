#include "tests/support/FilesTest.h"
#include "tests/support/MachOFixture.h"
#include "tests/support/Programs.h"
#include "tests/support/SmallStack.h"
#include "utils/files/FileUtils.h"

namespace FenwoUtils {
namespace {

using support::fatMachO;
using support::MachOImage;
using support::propertyListOf;
using support::thinMachO;

const std::string kInfo = propertyListOf({{"CFBundleVersion", "5.2.1"}});
const std::string kObtained = "Version for the dylib library successfully obtained";
const std::string kNoVersion = "Error Failed to get the dylib library  version";

class BundleVersions : public support::FilesTest {
protected:
    // "" when there is none.
    std::string versionOfLibrary(const std::string& bytes) {
        replant({{"library", bytes}});
        StringUtils::PackageVersion version{};
        std::string text;
        if (FileUtils::GetDynamicLibraryVersion("library", version))
            StringUtils::GetPackageVersionStringFromPackageVersion(version, text);
        return text;
    }
};

TEST_F(BundleVersions, ALibraryIsReadThinOrFromItsFirstSlice) {
    EXPECT_EQ(versionOfLibrary(thinMachO({.contents = kInfo})), "5.2.1.0.0");
    EXPECT_EQ(logged(), Lines{info(kObtained)});

    const MachOImage second{.contents = propertyListOf({{"CFBundleVersion", "9"}})};
    EXPECT_EQ(versionOfLibrary(fatMachO({{platform::macho::kCpuX86_64, kInfo}, second})), "5.2.1.0.0");
    EXPECT_EQ(logged(),
              (Lines{info("Dynamic library is universal so calling the GetUniversalDynamicLibraryVersion method"),
                     info("Type of load command 0x1b"), info("Type of load command 0x19"),
                     info("Segment loaded: __TEXT and it contains sections: 2"), info(kObtained)}));
}

TEST_F(BundleVersions, ALibraryWithoutOneSaysWhatIsWrong) {
    const MachOImage narrow{.contents = kInfo, .magic = platform::macho::kMagic32};
    const std::pair<std::string, std::string> cases[] = {
        {thinMachO({.contents = kInfo, .segment = "__DATA"}), kNoVersion},
        {thinMachO({.contents = kInfo, .section = "__const"}), kNoVersion},
        {thinMachO({.contents = "no list"}), kNoVersion},
        {thinMachO(narrow), kNoVersion},
        {fatMachO({{.contents = propertyListOf({})}, {.contents = kInfo}}), kNoVersion},
        {fatMachO({narrow, {.contents = kInfo}}), "magic value of dylib not matched feedface"},
        {"", "Error Failed map the dylib library while getting its version"},
        {support::kPipe, "Error Failed map the dylib library while getting its version"},
    };
    for (const auto& [bytes, message] : cases) {
        EXPECT_EQ(versionOfLibrary(bytes), "");
        EXPECT_THAT(logged(), testing::Contains(error(message)));
    }

    StringUtils::PackageVersion version{};
    EXPECT_FALSE(FileUtils::GetDynamicLibraryVersion("missing", version));
    EXPECT_FALSE(FileUtils::GetUniversalDynamicLibraryVersion("missing", version));
    EXPECT_EQ(logged(), Lines(2, error("Error Failed open the dylib missing while getting its version")));
}

TEST_F(BundleVersions, ALibraryThatIsCutShortAnywhereHasNone) {
    const std::string whole = fatMachO({{.contents = kInfo}});
    for (std::size_t size = 0; size < whole.size(); ++size) {
        EXPECT_EQ(versionOfLibrary(whole.substr(0, size)), "") << size;
        EXPECT_EQ(log_.texts(fenwo::kLogError).size(), size + 1);
    }
}

TEST_F(BundleVersions, AnApplicationTellsItsVersionAndExecutable) {
    support::addApplication(sandbox_, "work/Whole.app", {{"CFBundleShortVersionString", "6.1"}});
    support::plant({{"Hollow.app/Contents/Info.plist", kInfo}});
    const struct {
        std::string path, version, executable;
        bool isBundle;
    } cases[] = {
        {"Whole.app/", "6.1", "Whole.app/Contents/Linux/Whole", true},
        {"Hollow.app", "none", "none", true},
        {"Missing.app", "none", "none", false},
        {"", "none", "none", false},
    };
    for (const auto& expected : cases) {
        std::string version = "none", executable = "none";
        EXPECT_EQ(FileUtils::getApplicationVersion(expected.path, version), expected.version != "none");
        EXPECT_EQ(FileUtils::GetBundleExecutablePath(expected.path, executable), expected.isBundle);
        EXPECT_EQ(std::tie(version, executable), std::tie(expected.version, expected.executable));
    }
}

// The version of the log's header is read on whatever thread the host starts the module on.
TEST_F(BundleVersions, AListThatNestsTooDeepGivesNoVersionOnASmallStack) {
    std::string deep =
        "<plist><dict><key>CFBundleShortVersionString</key><string>1</string><key>CFBundleVersion</key>"
        "<string>1</string><key>deep</key>";
    for (int level = 0; level < 12000; ++level)
        deep += "<array>";
    support::plant({{"Deep.app/Contents/Info.plist", deep}});
    std::string version = "none";
    std::string library;
    support::runOnASmallStack([&] {
        EXPECT_FALSE(FileUtils::getApplicationVersion("Deep.app", version));
        library = versionOfLibrary(thinMachO({.contents = deep}));
    });
    EXPECT_EQ(version, "none");
    EXPECT_EQ(library, "");
}

}  // namespace
}  // namespace FenwoUtils
