/*
 * Plants small folder trees and asks Bundle three things of them: which folder surrounds an
 * executable, which files its resource lookup finds, and which executable its property list may
 * name.
 */
#include "platform/system/Bundle.h"
#include "tests/support/FilesTest.h"
#include "tests/support/Programs.h"

namespace platform {
namespace {

using Bundles = support::FilesTest;

TEST_F(Bundles, LieAroundAnExecutableOrAreItsFolder) {
    support::plant({{"A.app/Contents/Resources/sub/icon.png", ""}, {"bare/Contents/Linux/sub/icon.png", ""}});
    const Bundle bundled = Bundle::around(absolute("A.app/Contents/Linux/A"));
    EXPECT_FALSE(bundled.isBareExecutable());
    EXPECT_EQ(bundled.path(), absolute("A.app"));
    EXPECT_EQ(bundled.resource("icon", "png", "sub"), absolute("A.app/Contents/Resources/sub/icon.png"));

    const Bundle bare = Bundle::around(absolute("bare/Contents/Linux/A"));
    EXPECT_TRUE(bare.isBareExecutable());
    EXPECT_EQ(bare.resource("icon.png", "", "sub"), absolute("bare/Contents/Linux/sub/icon.png"));

    // The last name leads back to the planted icon, so it is the way out of the folder that is
    // refused, not a missing file.
    for (const char* name : {"missing", "", "..", "../Resources/sub/icon.png"})
        EXPECT_EQ(bundled.resource(name, ""), "") << name;
}

TEST_F(Bundles, NameAnExecutableThatLiesInside) {
    support::plant({{"outside", ""}, {"A.app/Contents/MacOS/named", ""}});
    // Three steps up from A.app/Contents/MacOS is the folder that holds A.app, where a file named
    // outside does exist.
    const std::pair<std::string, std::string> cases[] = {
        {"named", "A.app/Contents/MacOS/named"}, {"../../../outside", ""}, {absolute("outside"), ""}};
    for (const auto& [name, expected] : cases) {
        support::plant({{"A.app/Contents/Info.plist", support::propertyListOf({{"CFBundleExecutable", name}})}});
        EXPECT_EQ(Bundle::at("A.app").value().executablePath(), expected);
    }
}

}  // namespace
}  // namespace platform
