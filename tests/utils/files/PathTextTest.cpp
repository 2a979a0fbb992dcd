/*
 * Tables of paths drive the text functions of FileUtils: joining, splitting, normalising, relative
 * paths, extensions and free names. Functions that edit their argument in place work on a copy of
 * the row, and where they report success the flag is checked beside the text. Some outputs start
 * as a marker word, so that a row can show that a call left them alone. Most rows are plain text,
 * but resolving links and finding a free name need folders and links planted in the sandbox first.
 */
#include "tests/support/FilesTest.h"
#include "utils/files/FileUtils.h"

namespace FenwoUtils {
namespace {

using PathText = support::FilesTest;

// Each test renames the three strings in its binding: second is a part to append in one test, and
// a full path, an extension or a file name in others.
struct Case {
    std::string first;
    std::string second;
    std::string expected;
};

TEST_F(PathText, JoinsWithExactlyOneSlash) {
    for (auto [base, part, expected] :
         {Case{"a", "b", "a/b"}, {"a/", "///b/", "a/b/"}, {"a", "//", "a/"}, {"a", "", "a"}, {"", "b", ""}}) {
        // An empty side makes AppendPath return false and leave base alone: "a" with "" stays "a",
        // and "" with "b" stays empty. A part of slashes only still counts, so "a" with "//" gives
        // "a/".
        const bool hasBoth = !base.empty() && !part.empty();
        EXPECT_EQ(FileUtils::AppendPath(base, part), hasBoth);
        EXPECT_EQ(base, expected);
    }
}

TEST_F(PathText, TakesAPathApart) {
    const struct {
        std::string path, parent, name, trimmed;
    } cases[] = {
        {"/a/b.txt", "/a", "b.txt", "/a/b.txt"}, {"/a/b//", "/a", "", "/a/b"}, {"/", "/", "", ""},
        {"bare", ".", "untouched", "bare"},      {"", "", "untouched", ""},
    };
    for (const auto& expected : cases) {
        // GetFileNameFromPath returns true for "bare" too, but finds no slash there and leaves the
        // marker in name. "/a/b//" empties it, since nothing follows the last slash, although its
        // parent is still "/a".
        std::string parent = expected.path, name = "untouched", trimmed = expected.path;
        EXPECT_EQ(FileUtils::GetParentDirectory(parent), !expected.path.empty());
        EXPECT_TRUE(FileUtils::GetFileNameFromPath(expected.path, name));
        EXPECT_EQ(FileUtils::RemoveSeparatorAtEnd(trimmed), !expected.path.empty());
        EXPECT_EQ(std::tie(parent, name, trimmed), std::tie(expected.parent, expected.name, expected.trimmed));
    }
}

TEST_F(PathText, StandardisesAndResolves) {
    support::plant({{"deep/down/", ""}, {"link", "-> deep/down"}});
    // A relative path keeps its "..": "a/./../b/" loses only the dot and the last slash. In an
    // absolute one the link is followed first: link leads to deep/down, so link/../x is deep/x and
    // not x.
    const std::pair<std::string, std::string> cases[] = {
        {R"(\a\\b\.\c\..\)", "/a/b"},
        {"/../..", "/"},
        {"a/./../b/", "a/../b"},
        {"./", "."},
        {"", ""},
        {"~/x", sandbox_.home() + "/x"},
        {"~no such user/x", "~no such user/x"},
        {absolute("link/../x"), absolute("deep/x")},
    };
    for (auto [path, expected] : cases) {
        EXPECT_TRUE(FileUtils::ConvertPathToOSPath(path));
        EXPECT_EQ(path, expected);
    }

    std::string out;
    EXPECT_TRUE(FileUtils::getAbsoluteFilePath("link", out));
    EXPECT_EQ(out, absolute("deep/down"));
    // Failure still overwrites out: it receives the path as given, not the earlier result.
    EXPECT_FALSE(FileUtils::getAbsoluteFilePath("link/missing", out));
    EXPECT_EQ(out, "link/missing");
}

TEST_F(PathText, ARelativePathIgnoresCaseAndSeparatorsOfItsBase) {
    // An empty result stands both for a path outside the base and for the base itself. Only the
    // comparison ignores case and the kind of slash; the remainder keeps its spelling, as c\d
    // shows.
    for (const auto& [base, full, expected] : {Case{"/Users/Ann", "/users/ANN//Docs/x", "Docs/x"},
                                               {R"(\a\b\)", R"(/a/b/c\d)", R"(c\d)"},
                                               {"/a/b", "/a/c/d", ""},
                                               {"/a/b", "/a/b//", ""},
                                               {"/a/b", "/a////", ""},
                                               {"/a////", "/a/b", ""},
                                               {"", "/a", "a"}})
        EXPECT_EQ(FileUtils::GetRelativePath(base, full), expected) << base << " in " << full;
}

TEST_F(PathText, OnlyTheLastNameHasAnExtension) {
    // The dot in "/a.d/b" belongs to a folder, so ".txt" is appended there instead of replacing
    // "d/b".
    for (const auto& [path, extension, expected] : {Case{"/a/b.tar.gz", ".xz", "/a/b.tar.xz"},
                                                    {"/a.d/b", ".txt", "/a.d/b.txt"},
                                                    {"../b", ".txt", "../b.txt"},
                                                    {"b.txt", "", "b"}})
        EXPECT_EQ(FileUtils::RenameExtension(path, extension), expected);
}

TEST_F(PathText, NumbersANameUntilItIsFree) {
    // The link to nowhere still occupies its name, so a.b.txt skips (1) and becomes a.b(2).txt.
    // The number goes before the last extension, or at the end when there is none.
    support::plant({{"d.x/a.b.txt", ""}, {"d.x/a.b(1).txt", "-> nowhere"}, {"d.x/plain/", ""}});
    for (const auto& [folder, name, expected] : {Case{"d.x", "free.txt", "d.x/free.txt"},
                                                 {"d.x/", "a.b.txt", "d.x/a.b(2).txt"},
                                                 {"d.x", "plain", "d.x/plain(1)"},
                                                 {"", "a.b.txt", ""}})
        EXPECT_EQ(FileUtils::GetUniquifiedFileInDirectory(folder, name), expected);
}

}  // namespace
}  // namespace FenwoUtils
