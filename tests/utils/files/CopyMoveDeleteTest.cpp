#include "tests/support/FilesTest.h"
#include "tests/support/SmallStack.h"
#include "tests/support/Swapping.h"
#include "utils/files/FileUtils.h"

namespace fs = std::filesystem;

namespace FenwoUtils {
namespace {

using support::kPipe;
using support::plant;
using support::Tree;
using support::treeOf;

using Copying = support::FilesTest;
using Moving = support::FilesTest;
using Deleting = support::FilesTest;
using InTheFoldersOfAnotherUser = support::SecondUserTest;

std::string deleted(const std::string& path, bool recursive = true) {
    return "Successfully deleted directory from path: " + path + ". Recursive: " + (recursive ? "1" : "0");
}

// What the working folder holds before and after something is taken from "from" to `destination`.
struct Transfer {
    Tree before;
    std::string destination;
    Tree after;
};

TEST_F(Copying, ReplacesFilesAndNeverDestroysItsSource) {
    const Transfer cases[] = {
        {{{"from", "new"}}, "a/b/to", {{"from", "new"}, {"a/b/to", "new"}}},
        {{{"from", "new"}, {"to", "old"}}, "to", {{"from", "new"}, {"to", "new"}}},
        {{{"from", "new"}, {"to/", ""}}, "to", {{"from", "new"}, {"to", "new"}}},
        {{{"from", "new"}, {"to", "-> planted"}}, "to", {{"from", "new"}, {"to", "new"}}},
        {{{"from/a", "1"}, {"from/l", "-> a"}},
         "to",
         {{"from/a", "1"}, {"from/l", "-> a"}, {"to/a", "1"}, {"to/l", "-> a"}}},
        {{{"from", "only"}}, "./from", {{"from", "only"}}},
        {{{"from", "-> to"}, {"to", "only"}}, "to", {{"from", "-> to"}, {"to", "only"}}},
        {{{"from", "-> to"}, {"to", "-> kept"}, {"kept", "1"}},
         "to",
         {{"from", "-> to"}, {"to", "-> kept"}, {"kept", "1"}}},
        {{{"from", "-> hop"}, {"hop", "-> to"}, {"to", "1"}},
         "hop",
         {{"from", "-> hop"}, {"hop", "-> to"}, {"to", "1"}}},
    };
    for (const auto& [before, destination, after] : cases) {
        replant(before);
        EXPECT_TRUE(FileUtils::CopyFileFromSourceToDestination("from", destination, true));
        EXPECT_EQ(treeOf(), after);
    }
    EXPECT_EQ(logged(), Lines{});
}

TEST_F(Copying, ChangesNothingWhenItFails) {
    const std::string failed = "Error Failed to copy src file 'from' to dst file 'to'.";
    const struct {
        Tree tree;
        bool overwrite;
        std::string message;
    } cases[] = {
        {{{"from", "new"}, {"to", "old"}}, false, failed},
        {{{"from", "new"}, {"to", "-> planted"}}, false, failed},
        {{{"to", "old"}}, true, failed},
        {{{"from", kPipe}, {"to", "old"}}, true, failed},
        {{{"from/a", "1"}, {"to/", ""}}, true, failed},
        {{{"from/a", "1"}, {"from/z", kPipe}}, true, failed},
        {{{"from", "new"}, {"to/a", "1"}}, true, "Unable to delete destination file 'to'."},
    };
    for (const auto& [tree, overwrite, message] : cases) {
        replant(tree);
        EXPECT_FALSE(FileUtils::CopyFileFromSourceToDestination("from", "to", overwrite));
        EXPECT_EQ(treeOf(), tree);
        EXPECT_EQ(logged(), Lines{error(message)});
    }
}

TEST_F(Copying, IntoAFolderNeedsASourceWithASlash) {
    plant({{"file", "1"}});
    EXPECT_FALSE(FileUtils::CopyFileToDirectory("file", "first", true));
    EXPECT_TRUE(FileUtils::CopyFileToDirectory("./file", "second", true));
    EXPECT_FALSE(FileUtils::CopyFileToDirectory("./file", "second", false));
    EXPECT_EQ(treeOf(), (Tree{{"file", "1"}, {"second/file", "1"}}));
}

TEST_F(Copying, OfAFolderIsLeftToTheSystemTool) {
    plant({{"-from here/file", ""}});
    sandbox_.addRecordingTool("usr/bin/ditto", R"(test "$3" = accepted)");
    EXPECT_TRUE(FileUtils::utilCopySrcFolderToDstFolder("-from here", "accepted"));
    EXPECT_FALSE(FileUtils::utilCopySrcFolderToDstFolder("-from here", "refused"));
    EXPECT_FALSE(FileUtils::utilCopySrcFolderToDstFolder("-from here/file", "accepted"));
    EXPECT_EQ(sandbox_.callsOf("ditto"), (std::vector<support::Arguments>{{"--noqtn", "./-from here", "accepted"},
                                                                          {"--noqtn", "./-from here", "refused"}}));
}

// A tree that a user made as deep as they like is copied on a stack as small as a host may give its workers.
TEST_F(Copying, ADeepTreeNeedsNoDeepStack) {
    std::string deepest = "from";
    for (int level = 0; level < 600; ++level)
        deepest += "/d";
    plant({{deepest.substr(5) + "/file", "deep"}}, "from");
    bool copied = false;
    support::runOnASmallStack([&] { copied = FileUtils::CopyFileFromSourceToDestination("from", "to", true); });
    EXPECT_TRUE(copied);
    EXPECT_EQ(support::readFile("to" + deepest.substr(4) + "/file"), "deep");
}

TEST_F(Moving, ReplacesWhateverIsInTheWay) {
    const Transfer cases[] = {
        {{{"from", "new"}}, "a/b/to", {{"a/b/to", "new"}}},
        {{{"from", "new"}, {"to", "old"}}, "to", {{"to", "new"}}},
        {{{"from/a", "new"}, {"to", "old"}}, "to", {{"to/a", "new"}}},
        {{{"from/a", "new"}, {"to", "-> kept"}, {"kept/b", "1"}}, "to", {{"to/a", "new"}, {"kept/b", "1"}}},
        {{{"from/a", "only"}}, "./from", {{"from/a", "only"}}},
        {{{"from", "new"}, {"to/b", "old"}}, "to", {{"to", "new"}}},
        {{{"from/a", "new"}, {"to/b", "old"}}, "to/", {{"to/a", "new"}}},
        {{{"from", "-> kept"}, {"kept", "1"}, {"to", "old"}}, "to", {{"to", "-> kept"}, {"kept", "1"}}},
        {{{"from/a", "new"}, {"to", "-> from"}}, "to", {{"to/a", "new"}}},
        {{{"from", "new"}, {"to", "-> ."}}, "to", {{"to", "new"}}},
    };
    for (const auto& [before, destination, after] : cases) {
        replant(before);
        EXPECT_TRUE(FileUtils::MovePathToPath("from", destination, false, false));
        EXPECT_EQ(treeOf(), after);
    }
    EXPECT_EQ(logged(), (Lines{info(deleted("to")), info(deleted("to/"))}));
}

TEST_F(Moving, ChangesNothingWhenItFails) {
    const Tree tree{{"folder/inner/a", "1"}, {"file", "2"}};
    plant(tree);
    EXPECT_FALSE(FileUtils::MovePathToPath("missing", "file", false, true));
    EXPECT_EQ(logged(), Lines{error("MovePathToPath: inSrcPath doesn't exist")});

    sandbox_.write("Users/tester/letter", "kept");
    const std::pair<std::string, std::string> cases[] = {
        {"folder", "folder/inner"}, {"folder", "folder/new/deep/to"}, {"folder", "file/to"}, {"folder", ""},
        {"file", sandbox_.home()},
    };
    for (const auto& [source, destination] : cases) {
        EXPECT_FALSE(FileUtils::MovePathToPath(source, destination, false, true)) << destination;
        EXPECT_EQ(treeOf(), tree) << destination;
    }
    EXPECT_EQ(treeOf(sandbox_.path("Users")), (Tree{{"tester/letter", "kept"}}));

    EXPECT_FALSE(FileUtils::MovePathToPath("folder/inner", "folder", false, false));
    EXPECT_EQ(treeOf(), tree);
}

TEST_F(Moving, NeverOntoWhatTheSourceIsOrLeadsTo) {
    const struct {
        Tree tree;
        std::string source = "from";
        std::string destination = "to";
    } cases[] = {
        {{{"from", "-> to"}, {"to", "only"}}},
        {{{"from", "-> to"}, {"to/a", "only"}}},
        {{{"from", "-> hop"}, {"hop", "-> to/"}, {"to/a", "only"}}},
        {{{"from", "-> to"}, {"to", "-> kept"}, {"kept", "1"}}},
        {{{"from", "-> real/to"}, {"real/to", "only"}, {"via", "-> real"}}, "from", "via/to"},
        {{{"from", "-> hop/"}, {"hop", "-> to"}, {"to/a", "only"}}, "from", "hop"},
        // Onto a folder that holds the source, which would go with it.
        {{{"folder/inner/a", "1"}, {"folder/b", "2"}}, "folder/inner", "folder"},
        {{{"folder/deep/inner/a", "1"}}, "folder/deep/inner/", "folder"},
        {{{"real/inner/a", "1"}, {"via", "-> real"}}, "via/inner", "real"},
        {{{"folder/link", "-> ../kept"}, {"kept", "1"}}, "folder/link", "folder/"},
    };
    for (const auto& [tree, source, destination] : cases) {
        for (const bool copyWhenRenameFails : {false, true}) {
            replant(tree);
            EXPECT_FALSE(FileUtils::MovePathToPath(source, destination, false, copyWhenRenameFails))
                << source << " to " << destination;
            EXPECT_EQ(treeOf(), tree);
        }
    }

    replant({{"from", "only"}});
    fs::create_hard_link(absolute("from"), absolute("to"));
    EXPECT_FALSE(FileUtils::MovePathToPath("from", "to", false, true));
    EXPECT_EQ(support::statusOf("to").st_nlink, 2U);
    EXPECT_EQ(treeOf(), (Tree{{"from", "only"}, {"to", "only"}}));
    EXPECT_EQ(logged(), Lines{});
}

TEST_F(Moving, ToAnotherVolumeCopiesFirstAndOnlyWhenAllowed) {
    if (!confinement_.addVolume("small"))
        GTEST_SKIP() << "needs the right to mount";
    const std::string tooBig(1 << 20, 'x');
    const Tree before{{"file", "new"},     {"folder/a", "new"},   {"big", tooBig},          {"bulky/a", "fits"},
                      {"bulky/z", tooBig}, {"small/file", "old"}, {"small/folder/b", "old"}};
    plant(before);
    for (const char* destination : {"small/file", "small/folder", "small/new/deep"}) {
        EXPECT_FALSE(FileUtils::MovePathToPath("file", destination, false, false));
        EXPECT_FALSE(FileUtils::MovePathToPath("big", destination, false, true));
        EXPECT_FALSE(FileUtils::MovePathToPath("bulky", destination, false, true));
        EXPECT_TRUE(treeOf() == before) << destination;
    }
    fs::remove(absolute("big"));
    fs::remove_all(absolute("bulky"));

    log_.clear();
    EXPECT_TRUE(FileUtils::MovePathToPath("file", "small/file", false, true));
    EXPECT_TRUE(FileUtils::MovePathToPath("folder", "small/folder", false, true));
    EXPECT_EQ(treeOf(), (Tree{{"small/file", "new"}, {"small/folder/a", "new"}}));
    EXPECT_EQ(logged(), (Lines{info(deleted("small/folder")), info(deleted("folder"))}));
}

TEST_F(Moving, ByRenameAloneReportsTheSystemsReason) {
    plant({{"a", "1"}});
    std::multimap<std::string, std::string> unused;
    EXPECT_TRUE(FileUtils::RenamePathToPath("a", "b", unused));
    EXPECT_FALSE(FileUtils::RenamePathToPath("b", "new/c"));
    EXPECT_EQ(treeOf(), (Tree{{"b", "1"}}));
    EXPECT_EQ(logged(),
              Lines{error("Failed to rename Error code (2:No such file or directory) the directory from b to new/c.")});
}

TEST_F(Deleting, AFileIsDoneOnlyWhenItsNameIsFree) {
    const Tree kept{{"full/a", "1"}, {"folder link", "-> full"}};
    plant(kept);
    plant({{"file", ""}, {"empty/", ""}, {"link", "-> full/a"}, {"dangling", "-> nowhere"}});
    for (const char* path : {"file", "empty", "link", "dangling", "missing", "full/a/below"})
        EXPECT_TRUE(FileUtils::DeleteFileAtPath(path)) << path;
    for (const char* path : {"full", "folder link/"})
        EXPECT_FALSE(FileUtils::DeleteFileAtPath(path)) << path;
    EXPECT_EQ(treeOf(), kept);
    EXPECT_EQ(logged(), Lines{});
}

TEST_F(Deleting, AFolderTakesItsContentsOnlyWhenAskedAndFollowsNoLink) {
    const Tree kept{{"kept/a", "1"}, {"tidy/.DS_Store", ""}};
    plant(kept);
    plant({{"full/deep/link", "-> ../../kept"}, {"link", "-> kept"}, {"empty/", ""}, {"quiet/a", ""}});
    std::vector<std::string> unused;
    EXPECT_FALSE(FileUtils::DeleteDirectoryAtPath("", true));
    EXPECT_FALSE(FileUtils::DeleteDirectoryAtPath("tidy", false));
    EXPECT_TRUE(FileUtils::DeleteDirectoryAtPath("quiet", unused, true, false, nullptr, false));
    EXPECT_EQ(logged(), Lines{});

    EXPECT_TRUE(FileUtils::DeleteDirectoryAtPath("empty", false));
    EXPECT_TRUE(FileUtils::DeleteDirectoryAtPath("full", true));
    EXPECT_TRUE(FileUtils::DeleteDirectoryAtPath("link/", true));
    EXPECT_FALSE(FileUtils::DeleteDirectoryAtPath("missing", true));
    EXPECT_EQ(treeOf(), kept);
    EXPECT_EQ(logged(), (Lines{info(deleted("empty", false)), info(deleted("full")), info(deleted("link/")),
                               warning("Failed to remove file. Error: No such file or directory")}));
}

// The user swaps a folder of their own for a link to a stranger's folder again and again, while root deletes or moves
// there: nothing of the stranger's may be deleted, nor replaced.
TEST_F(InTheFoldersOfAnotherUser, NothingIsDeletedThroughAFolderSwappedForALink) {
    const Tree stranger{{"private/inner/kept", "kept"}, {"private/inner/deep/kept", "kept"}, {"theirs/", ""}};
    for (int round = 0; round < 40; ++round) {
        replant(stranger);
        plant({{"theirs/decoy", "-> ../private"}, {"theirs/box/inner/deep/file", ""}});
        for (int file = 0; file < 40; ++file)
            plant({{"theirs/box/inner/" + std::to_string(file), ""}});
        for (const char* path : {"theirs", "theirs/decoy", "theirs/box", "theirs/box/inner"})
            giveToUser(path);
        {
            const support::Swapping swapping(absolute("theirs/box"), absolute("theirs/decoy"), user_);
            FileUtils::DeleteDirectoryAtPath("theirs/box/inner", true);
            FileUtils::DeleteFileAtPath("theirs/box/inner/deep/file");
        }
        fs::remove_all("theirs");
        ASSERT_EQ(treeOf(), (Tree{{"private/inner/kept", "kept"}, {"private/inner/deep/kept", "kept"}})) << round;
    }
}

TEST_F(InTheFoldersOfAnotherUser, NothingIsMovedIntoAFolderSwappedForALink) {
    plant({{"private/kept", "kept"}, {"theirs/decoy", "-> ../private"}, {"theirs/box/", ""}});
    for (const char* path : {"theirs", "theirs/decoy", "theirs/box"})
        giveToUser(path);
    {
        const support::Swapping swapping(absolute("theirs/box"), absolute("theirs/decoy"), user_);
        for (int round = 0; round < 300; ++round) {
            plant({{"from", "moved"}});
            FileUtils::MovePathToPath("from", "theirs/box/kept", false, false);
            plant({{"from", "moved"}});
            FileUtils::RenamePathToPath("from", "theirs/box/kept", false);
            FileUtils::DeleteFileAtPath("theirs/box/kept");
        }
    }
    EXPECT_EQ(treeOf("private"), (Tree{{"kept", "kept"}}));
}

// Root copies into a folder of the user's while the user swaps it for a link: nothing may be made in the stranger's
// folder, neither the copy nor the draft that it is built in, and nothing may be taken from it.
TEST_F(InTheFoldersOfAnotherUser, NothingIsCopiedIntoAFolderSwappedForALink) {
    plant({{"private/kept", "kept"}, {"theirs/decoy", "-> ../private"}, {"theirs/box/", ""}});
    plant({{"from/a", "1"}, {"from/inner/b", "2"}, {"from/inner/deep/c", "3"}, {"file", "4"}});
    for (const char* path : {"theirs", "theirs/decoy", "theirs/box"})
        giveToUser(path);
    {
        const support::Swapping swapping(absolute("theirs/box"), absolute("theirs/decoy"), user_);
        for (int round = 0; round < 300; ++round) {
            FileUtils::CopyFileFromSourceToDestination("from", "theirs/box/copy", true);
            FileUtils::CopyFileFromSourceToDestination("file", "theirs/box/kept", true);
        }
    }
    EXPECT_EQ(treeOf("private"), (Tree{{"kept", "kept"}}));
}

// Root copies out of a folder of the user's while the user swaps it for a link to a stranger's folder: nothing of the
// stranger's may come along, be it by the file copier or by the system tool that copies folders.
TEST_F(InTheFoldersOfAnotherUser, NothingIsCopiedOutOfAFolderSwappedForALink) {
    plant({{"private/inner/kept", "kept"}, {"theirs/decoy", "-> ../private"}, {"theirs/box/inner/own", "own"}});
    for (const char* path : {"theirs", "theirs/decoy", "theirs/box", "theirs/box/inner", "theirs/box/inner/own"})
        giveToUser(path);
    {
        const support::Swapping swapping(absolute("theirs/box"), absolute("theirs/decoy"), user_);
        for (int round = 0; round < 150; ++round) {
            FileUtils::utilCopySrcFolderToDstFolder("theirs/box/inner", "out/tool");
            FileUtils::CopyFileFromSourceToDestination("theirs/box/inner", "out/copier", true);
        }
    }
    fs::remove_all("theirs");
    EXPECT_EQ(treeOf("out"), (Tree{{"copier/own", "own"}, {"tool/own", "own"}}));
    EXPECT_EQ(treeOf("private"), (Tree{{"inner/kept", "kept"}}));
}
TEST_F(Deleting, ByExtensionSparesWhatIsExcluded) {
    const Tree kept{{"d/kept.log", ""}, {"d/folder.log/note", ""}, {"other/a.log", ""}, {"d/link", "-> ../other"}};
    plant(kept);
    plant({{"d/folder.log/old.log", ""}});
    FileUtils::DeleteFilesWithExtension("d", "log", "x;d/kept.log;y");
    EXPECT_EQ(treeOf(), kept);
    EXPECT_THAT(logged(), testing::UnorderedElementsAre(info("Excluding File from delete : d/kept.log"),
                                                        info("Failed to delete File : d/folder.log"),
                                                        info("Deleted File : d/folder.log/old.log")));
}

}  // namespace
}  // namespace FenwoUtils
