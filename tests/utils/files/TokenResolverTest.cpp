/*
 * Names between delimiters are replaced by folder paths, first through FileUtils::ResolveToken and
 * then through TokenResolver objects with delimiters of their own. The expected paths are built
 * from the sandbox's root and home. Unknown names stay in the text as they are. A resolver holds
 * on to its values, which is why one test changes HOME after building it. A limit on the number of
 * tokens taken makes even a value that contains its own token come to an end.
 */
#include "tests/support/FilesTest.h"
#include "utils/files/FileUtils.h"
#include "utils/files/TokenResolver.h"

namespace FenwoUtils {
namespace {

using PathTokens = support::FilesTest;
using PathTokensOfAnotherUser = support::SecondUserTest;

std::string resolved(const std::string& text) {
    // The preset shows that out is written even on failure: empty text returns false and still has
    // to leave out empty.
    std::string out = "earlier";
    EXPECT_EQ(FileUtils::ResolveToken(text, out), !text.empty());
    return out;
}

std::string repeated(const std::string& text, int times) {
    std::string result;
    while (times-- > 0)
        result += text;
    return result;
}

TEST_F(PathTokens, StandForFoldersWithoutMakingThem) {
    const std::string root = sandbox_.root(), home = sandbox_.home();
    const std::pair<std::string, std::string> cases[] = {
        {"[KavrinCommon]", root + "/Library/Application Support/Kavrin"},
        {"[KavrinProgramFiles]/X", root + "/Applications/X"},
        {"[Utilities]", root + "/Applications/Utilities"},
        {"[FontsFolder]", root + "/Library/Fonts"},
        {"[SharedApplicationData]", root + "/Library/Application Support"},
        {"[SharedDocuments]", root + "/Users"},
        {"[LibraryPreferences]", root + "/Library/Preferences"},
        {"[ScriptingAdditions]", root + "/Library/ScriptingAdditions"},
        {"[InternetPlugins]", root + "/Library/Internet Plug-Ins"},
        {"[ColorSyncProfiles]", root + "/Library/ColorSync"},
        {"[UserInternetPlugins]", home + "/Library/Internet Plug-Ins"},
        {"[UserPreferences]", home + "/Library/Preferences"},
        {"[UserCommon]", home + "/Library/Application Support"},
        {"[UserDocuments]", home + "/Documents"},
        {"[UserHome]:[Temp]", home + ":/tmp"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(resolved(text), expected);
    // Resolving yields text only; a Library folder in either place would mean that a lookup had
    // created it.
    EXPECT_FALSE(FileUtils::PathExists(root + "/Library") || FileUtils::PathExists(home + "/Library"));
}

TEST_F(PathTokens, AreTakenInnermostFirstAndThirtyAtMost) {
    // After 29 unknown tokens [Temp] is the thirtieth and is still replaced; after 30 it is one
    // too many and stays. Forty stray closing brackets use up none of that allowance.
    const std::string unknown29 = repeated("[x]", 29), strays = repeated("]", 40);
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"[Temp", "[Temp"},
        {"[temp][][Temp]", "[temp][]/tmp"},
        {"[[Temp]]", "[/tmp]"},
        {unknown29 + "[Temp]", unknown29 + "/tmp"},
        {unknown29 + "[x][Temp]", unknown29 + "[x][Temp]"},
        {strays + "[Temp]", strays + "/tmp"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(resolved(text), expected);
    // With the same character at both ends, a single one must not serve as opening and closing at
    // once.
    EXPECT_EQ(TokenResolver(false, '%', '%').ResolveToken("%Temp"), "%Temp");
}

TEST_F(PathTokens, AreWorkedOutOnceForEachResolver) {
    TokenResolver resolver(false, '{', '}');
    resolver.AddTokenValue("Notes", "{UserHome}/Notes");
    // HOME changes only after the resolver is built, and the result must still name the earlier
    // home. [Temp] stays because this resolver knows only braces.
    sandbox_.setEnvironment("HOME", sandbox_.path("moved"));
    EXPECT_EQ(resolver.ResolveToken("{Notes} {UserHome} [Temp]"),
              sandbox_.home() + "/Notes " + sandbox_.home() + " [Temp]");

    TokenResolver fresh(false, '[', ']');
    std::string first, second;
    // The order of the two calls matters: the first gives the value with its inner token still in
    // it, the second the full path.
    EXPECT_TRUE(fresh.GetTokenValue("FontsFolder", first) && fresh.GetTokenValue("FontsFolder", second));
    EXPECT_EQ(first, "[Library]/Fonts");
    EXPECT_EQ(second, sandbox_.path("Library/Fonts"));
    // Notes was added to the other resolver, and values are not shared between them.
    EXPECT_FALSE(fresh.GetTokenValue("Notes", first));
}

TEST_F(PathTokens, AFolderThatSpellsItsOwnTokenStillEnds) {
    // Each replacement brings the token back, so the path grows until the limit stops it. The
    // check therefore looks at the end of the text and not at its length.
    sandbox_.setEnvironment("HOME", sandbox_.path("[UserHome]"));
    EXPECT_THAT(resolved("][UserHome]"), testing::EndsWith("/[UserHome]"));
}

TEST_F(PathTokensOfAnotherUser, StandForThatUsersFolders) {
    EXPECT_EQ(resolved("[UserHome] [UserPreferences]"), user_.home + ' ' + user_.home + "/Library/Preferences");
    // Looking up the other user's folders must not leave the process with that user's rights.
    EXPECT_EQ(geteuid(), 0U);
}

}  // namespace
}  // namespace FenwoUtils
