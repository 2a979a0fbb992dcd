#include <functional>

#include "tests/support/FilesTest.h"
#include "tests/support/Swapping.h"
#include "utils/files/FileUtils.h"
#include "utils/files/SwitchToLoginUser.h"
#include "utils/files/WriteGuard.h"
#include "utils/xml/XMLParser1.h"
#include "utils/xml/XMLParser2.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace FenwoUtils {
namespace {

using enum FileUtils::FileType;
using support::plant;
using support::Tree;
using support::treeOf;

using FileContent = support::FilesTest;
using FileContentOfAnotherUser = support::SecondUserTest;

TEST_F(FileContent, TellsWhatIsThere) {
    plant({{"empty/", ""}, {"tidy/.DS_Store", ""}, {"full/.x", ""}, {"link", "-> empty"}, {"dangling", "-> nowhere"}});
    const struct {
        const char* path;
        bool exists, isFolder, isEmpty;
    } cases[] = {
        {"empty", true, true, true},     {"tidy", true, true, true}, {"full", true, true, false},
        {"full/.x", true, false, false}, {"link", true, true, true}, {"dangling", false, false, false},
        {"", false, false, false},
    };
    for (const auto& [path, exists, isFolder, isEmpty] : cases) {
        bool found = !isFolder;
        EXPECT_EQ(FileUtils::PathExists(path, found), exists) << path;
        EXPECT_EQ(found, isFolder) << path;
        EXPECT_EQ(FileUtils::isDirectoryEmpty(path), isEmpty) << path;
    }
}

TEST_F(FileContent, FindsLinksOnlyWhereItIsAskedToLook) {
    plant({{"real/deep/file", ""}, {"real/twin", ""}, {"link", "-> real"}});
    fs::create_hard_link("real/twin", "second name");
    const struct {
        std::string path;
        bool checkParents, checkHardLinks;
        FileUtils::FileType expected;
    } cases[] = {
        {absolute("real/deep/file"), true, true, kOrdinary},
        {"link", false, false, kSymbolicLink},
        {"link/deep/file", false, true, kOrdinary},
        {"link/deep/missing", true, false, kBelowSymbolicLink},
        {"real/twin", true, false, kOrdinary},
        {"link/twin", true, true, kHardLinked},
        {"", true, true, kOrdinary},
    };
    for (const auto& [path, checkParents, checkHardLinks, expected] : cases)
        EXPECT_EQ(FileUtils::CheckFileType(path, checkParents, checkHardLinks), expected) << path;
    EXPECT_FALSE(openForWriting("real/twin", true));
}

// Another process swaps the written file's folder for a link to a stranger's folder again and again: no writer may
// replace the stranger's file, nor leave its scratch copy there.
TEST_F(FileContent, IsNeverWrittenThroughAFolderSwappedForALink) {
    plant({{"box/", ""}, {"private/config.xml", "<untouched/>"}, {"decoy", "-> private"}});
    const std::string document = "<written/>";
    XMLParser1 first;
    XMLParser2 second;
    ASSERT_TRUE(first.initWithXMLString(document) && second.initWithXMLString(document));
    const std::function<bool(const std::string&)> writers[] = {
        [&](const std::string& path) { return FileUtils::CreateFileWithContentAtPath(path, document); },
        [&](const std::string& path) { return first.writeXMLToFilePathInUTF8(path, false); },
        [&](const std::string& path) { return second.writeXMLToFilePathInUTF8(path, false); },
    };
    {
        const support::Swapping swapping(absolute("box"), absolute("decoy"));
        for (int round = 0; round < 200; ++round) {
            for (const auto& write : writers)
                write(absolute("box/config.xml"));
        }
    }
    EXPECT_EQ(treeOf("private"), (Tree{{"config.xml", "<untouched/>"}}));
}

TEST_F(FileContent, TextComesAsUtf8WhateverItWasStoredIn) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"café\0."s, "café\0."s},
        {"\xEF\xBB\xBF"
         "café",
         "café"},
        {"\xE9\xE9\xE9", "ééé"},
        {"\xFF\xFE\xAC\x20", "€"},
        {"\xFE\xFF\xD8\x3D\xDE\x00"s, "😀"},
        {"\xFF\xFE\0\0\xAC\x20\0\0"s, "€"},
    };
    for (const auto& [stored, expected] : cases) {
        plant({{"file", stored}});
        std::string text = "earlier";
        EXPECT_TRUE(FileUtils::LoadContentOfFileAtPath("file", text));
        EXPECT_EQ(text, expected);
    }
}

TEST_F(FileContent, BytesComeWholeOrUpToALimit) {
    const std::string content = std::string(40000, '\xFF') + "\0end"s;
    plant({{"file", content}});
    std::vector<char> bytes{'x'};
    EXPECT_TRUE(FileUtils::LoadContentOfFileAtPath("file", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    for (const std::size_t limit : {0, 20000, 50000}) {
        EXPECT_TRUE(FileUtils::LoadContentOfFileAtPath("file", limit, bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content.substr(0, limit));
    }
}

TEST_F(FileContent, OnlyARegularFileIsRead) {
    plant({{"folder/", ""}, {"pipe", support::kPipe}});
    for (const char* path : {"missing", "folder", "pipe"}) {
        std::string text = "untouched";
        std::vector<char> bytes{'x'};
        EXPECT_FALSE(FileUtils::LoadContentOfFileAtPath(path, text)) << path;
        EXPECT_FALSE(FileUtils::LoadContentOfFileAtPath(path, bytes)) << path;
        EXPECT_EQ(text, "untouched");
        EXPECT_TRUE(bytes.empty());
    }
}

TEST_F(FileContent, AWriteReplacesALinkAndNeverGoesThroughOne) {
    const Tree kept{{"real/secret", "kept"}, {"real/inner", "-> secret"}, {"folder link", "-> real"}};
    plant(kept);
    plant({{"link", "-> real/secret"}, {"dangling", "-> real/planted"}});
    for (const char* path : {"", "folder link/new", "folder link/inner", "missing/new", "real"})
        EXPECT_FALSE(FileUtils::CreateFileWithContentAtPath(path, "new")) << path;

    Tree expected = kept;
    for (const char* path : {"link", "dangling"}) {
        EXPECT_TRUE(FileUtils::CreateFileWithContentAtPath(path, "n\0w"s));
        expected[path] = "n\0w"s;
    }
    EXPECT_TRUE(FileUtils::CreateFileWithContentAtPath("folder link/allowed", "", nullptr, true));
    expected["real/allowed"] = "";
    EXPECT_EQ(treeOf(), expected);
}

TEST_F(FileContent, AWriteThatRunsOutOfRoomKeepsTheOldContent) {
    if (!confinement_.addVolume("small"))
        GTEST_SKIP() << "needs the right to mount";
    plant({{"small/file", "old"}});
    EXPECT_FALSE(FileUtils::CreateFileWithContentAtPath("small/file", std::string(1 << 20, 'x')));
    EXPECT_EQ(treeOf(), (Tree{{"small/file", "old"}}));
}

TEST_F(FileContent, ReportsSizeAndMode) {
    plant({{"file", "12345"}});
    unsigned long long size = 99;
    std::string mode;
    EXPECT_TRUE(FileUtils::SetMode("file", 0755));
    EXPECT_TRUE(FileUtils::GetPermissionsOfFileAtPath("file", mode) && FileUtils::GetFileSize("file", size));
    EXPECT_EQ(std::pair(mode, size), std::pair("493"s, 5ULL));

    EXPECT_FALSE(FileUtils::SetMode("missing", 0755));
    EXPECT_FALSE(FileUtils::GetPermissionsOfFileAtPath("missing", mode) || FileUtils::GetFileSize("missing", size));
    EXPECT_EQ(std::pair(mode, size), std::pair("493"s, 0ULL));
}

// A link that the user put in their own folder, in the place of a file or of a folder, leads root to no file of root's.
TEST_F(FileContentOfAnotherUser, ModeIsNeverSetThroughALinkThatTheUserPlanted) {
    plant({{"secret", "x"}, {"closed/file", "x"}, {"theirs/link", "-> ../secret"}, {"theirs/box", "-> ../closed"}});
    for (const char* path : {"secret", "closed/file"})
        fs::permissions(path, fs::perms(0600));
    for (const char* path : {"theirs", "theirs/link", "theirs/box"})
        giveToUser(path);
    for (const char* path : {"theirs/link", "theirs/box/file"})
        EXPECT_FALSE(FileUtils::SetMode(path, 0777)) << path;
    EXPECT_EQ(std::pair(support::modeOf("secret"), support::modeOf("closed/file")), std::pair(0600U, 0600U));

    // A second name that the user gave a file of root's that is open to all, as the shared logs are, is no way to it
    // either.
    plant({{"shared", "x"}});
    fs::permissions("shared", fs::perms(0666));
    fs::create_hard_link("shared", "theirs/name");
    EXPECT_FALSE(FileUtils::SetMode("theirs/name", 0600));
    EXPECT_EQ(support::modeOf("shared"), 0666U);
}

// Skipping the check lets a write go through the links that root planted, never through one of the user's.
TEST_F(FileContentOfAnotherUser, IsNeverWrittenThroughALinkThatTheUserPlantedEvenUnchecked) {
    plant({{"closed/file", "x"}, {"theirs/box", "-> ../closed"}});
    for (const char* path : {"theirs", "theirs/box"})
        giveToUser(path);
    for (const bool skipLinkCheck : {false, true}) {
        for (const char* path : {"theirs/box/file", "theirs/box/new"})
            EXPECT_FALSE(FileUtils::CreateFileWithContentAtPath(path, "new", nullptr, skipLinkCheck)) << path;
    }
    EXPECT_EQ(treeOf("closed"), (Tree{{"file", "x"}}));
}

// Acting as that user, the process follows the user's own links, which lead it nowhere the user could not go.
TEST_F(FileContentOfAnotherUser, AsThatUserAnUncheckedWriteFollowsTheLinksOfTheirOwnFolders) {
    plant({{"theirs/real/", ""}, {"theirs/box", "-> real"}});
    for (const char* path : {"theirs", "theirs/real", "theirs/box"})
        giveToUser(path);
    {
        const SwitchToLoginUser asUser;
        EXPECT_TRUE(FileUtils::CreateFileWithContentAtPath("theirs/box/new", "new", nullptr, true));
    }
    EXPECT_EQ(treeOf("theirs/real"), (Tree{{"new", "new"}}));
}

TEST_F(FileContentOfAnotherUser, KeepsItsOwnerAndModeWhenRootRewritesIt) {
    plant({{"file", "old"}});
    fs::permissions("file", fs::perms(0600));
    giveToUser("file");
    EXPECT_TRUE(FileUtils::CreateFileWithContentAtPath("file", "new"));
    EXPECT_EQ(support::statusOf("file").st_uid, user_.uid);
    EXPECT_EQ(support::modeOf("file"), 0600U);
}

TEST_F(FileContentOfAnotherUser, IsOutOfReachWithoutPermission) {
    const Tree roots{{"closed/", ""}, {"open/secret.txt", "x"}, {"open/link", "-> secret.txt"}};
    plant(roots);
    fs::permissions("closed", fs::perms(0700));
    fs::permissions("open/secret.txt", fs::perms(0600));
    {
        const SwitchToLoginUser asUser;
        std::string text;
        std::vector<std::string> listed;
        EXPECT_FALSE(FileUtils::isDirectoryEmpty("closed"));
        EXPECT_TRUE(FileUtils::GetFilePathsAtPath("closed", listed, true) && listed.empty());
        EXPECT_FALSE(FileUtils::LoadContentOfFileAtPath("open/secret.txt", text));
        EXPECT_FALSE(openForWriting("open/link", false));
        EXPECT_FALSE(FileUtils::HideDirectoryAtPath("open"));
        EXPECT_FALSE(FileUtils::DeleteDirectoryAtPath("open", true));
        EXPECT_EQ(logged(), Lines{warning("Failed to remove file. Error: Permission denied")});
    }
    EXPECT_EQ(treeOf(), roots);
}

}  // namespace
}  // namespace FenwoUtils
