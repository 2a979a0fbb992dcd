#include <fcntl.h>
#include <sys/stat.h>

#include "platform/system/FileDescriptor.h"
#include "tests/support/FilesTest.h"
#include "tests/support/Programs.h"
#include "tests/support/SmallStack.h"
#include "tests/support/Swapping.h"
#include "utils/files/FileUtils.h"

namespace FenwoUtils {
namespace {

using support::plant;
using support::readFile;
using support::Tree;
using testing::UnorderedElementsAre;

using Browsing = support::FilesTest;
using BrowsingForAnotherUser = support::SecondUserTest;

// What a listing adds to a list that is not empty.
template <class Listing>
std::vector<std::string> addedBy(Listing listing) {
    std::vector<std::string> paths{"earlier"};
    EXPECT_TRUE(listing(paths));
    EXPECT_EQ(std::erase(paths, "earlier"), 1U);
    return paths;
}

TEST_F(Browsing, ListsWithoutEnteringALinkedFolder) {
    plant({{"d/a.txt", ""}, {"d/.txt", ""}, {"d/b.TXT", ""}, {"d/sub.txt/c.txt", ""}, {"d/loop", "-> ."}});
    const auto files = [](const char* folder, bool recursive) {
        return addedBy([&](auto& out) { return FileUtils::GetFilePathsAtPath(folder, out, recursive); });
    };
    const auto withExtension = [](const char* extension, bool recursive) {
        return addedBy(
            [&](auto& out) { return FileUtils::GetFilePathsWithExtensionAtPath("d", extension, out, recursive); });
    };
    EXPECT_THAT(files("d/", false), UnorderedElementsAre("d/a.txt", "d/.txt", "d/b.TXT", "d/loop"));
    EXPECT_THAT(files("d", true),
                UnorderedElementsAre("d/a.txt", "d/.txt", "d/b.TXT", "d/loop", "d/sub.txt", "d/sub.txt/c.txt"));
    EXPECT_THAT(addedBy([](auto& out) { return FileUtils::GetDirectoryPathsAtPath(".", out); }),
                UnorderedElementsAre("./d"));
    EXPECT_THAT(withExtension("txt", false), UnorderedElementsAre("d/a.txt"));
    EXPECT_THAT(withExtension(".txt", true), UnorderedElementsAre("d/a.txt", "d/sub.txt", "d/sub.txt/c.txt"));
    for (const char* folder : {"missing", "d/a.txt", ""})
        EXPECT_THAT(files(folder, true), testing::IsEmpty()) << folder;
}

TEST_F(Browsing, OpensAFolderAndNothingElse) {
    plant({{"-a folder/file", ""}});
    EXPECT_FALSE(FileUtils::OpenDirectoryAtPath("-a folder/file"));
    EXPECT_EQ(logged(), Lines{warning("Directory to open not present at location '-a folder/file'")});
    EXPECT_TRUE(FileUtils::OpenDirectoryAtPath("-a folder"));
    EXPECT_TRUE(support::ranOnceWith(sandbox_, "xdg-open", {absolute("-a folder")}));
}

TEST_F(Browsing, LocatesAFileInItsFolder) {
    plant({{"folder/file", ""}});
    EXPECT_FALSE(FileUtils::SetWorkingDirectory("missing"));
    EXPECT_TRUE(FileUtils::SetWorkingDirectory("folder"));
    EXPECT_FALSE(FileUtils::LocateFile("missing"));
    EXPECT_EQ(logged(), Lines{warning("LocateFile : File to locate not present at location 'missing'")});
    EXPECT_TRUE(FileUtils::LocateFile("file"));
    EXPECT_TRUE(support::ranOnceWith(sandbox_, "xdg-open", {absolute("folder")}));
}

TEST_F(Browsing, WithoutAnOpenerNothingIsShownAndTheAnswerSaysSo) {
    plant({{"folder/file", ""}});
    sandbox_.setEnvironment("PATH", sandbox_.path("bin"));
    std::filesystem::remove(sandbox_.path("bin/xdg-open"));
    EXPECT_FALSE(FileUtils::OpenDirectoryAtPath("folder"));
    EXPECT_FALSE(FileUtils::LocateFile("folder/file"));
    EXPECT_EQ(logged(), (Lines{
                            warning("Directory at location 'folder' could not be handed to the file browser"),
                            warning("LocateFile : File at location 'folder/file' could not be handed to the file "
                                    "browser"),
                        }));
}

TEST_F(Browsing, HidesAFolderOnceAndKeepsOtherNamesHidden) {
    plant({{"a/", ""}, {"ab/", ""}, {".hidden", "ab"}});
    EXPECT_TRUE(FileUtils::HideDirectoryAtPath("a") && FileUtils::HideDirectoryAtPath("a/"));
    EXPECT_EQ(readFile(".hidden"), "ab\na\n");
    EXPECT_TRUE(FileUtils::UnHideDirectoryAtPath("a") && FileUtils::UnHideDirectoryAtPath("a"));
    EXPECT_EQ(readFile(".hidden"), "ab\n");
    EXPECT_TRUE(FileUtils::UnHideDirectoryAtPath("ab"));
    EXPECT_EQ(support::treeOf(), (Tree{{"a/", ""}, {"ab/", ""}}));
}

// The user swaps the folder that holds what is hidden for a link to a stranger's folder again and again: the
// stranger's list of hidden names stays as it was.
TEST_F(BrowsingForAnotherUser, HidingEditsNoListThroughAFolderSwappedForALink) {
    const Tree stranger{{"private/.hidden", "kept\n"}, {"private/item/", ""}};
    plant(stranger);
    plant({{"theirs/box/item/", ""}, {"theirs/decoy", "-> ../private"}});
    for (const char* path : {"theirs", "theirs/box", "theirs/box/item", "theirs/decoy"})
        giveToUser(path);
    {
        const support::Swapping swapping(absolute("theirs/box"), absolute("theirs/decoy"), user_);
        for (int round = 0; round < 300; ++round) {
            FileUtils::HideDirectoryAtPath("theirs/box/item");
            FileUtils::UnHideDirectoryAtPath("theirs/box/item");
        }
    }
    EXPECT_EQ(support::treeOf("private"), (Tree{{".hidden", "kept\n"}, {"item/", ""}}));
}

// Root lists a folder of the user's while the user swaps a folder in it for a link to a stranger's folder again and
// again: no name of the stranger's comes into the list, nor into the log of a clean-up that goes by it.
TEST_F(BrowsingForAnotherUser, ListingTakesNoNameThroughAFolderSwappedForALink) {
    plant({{"private/secret.log", "kept"}, {"theirs/box/inner/own.log", ""}, {"theirs/decoy", "-> ../private"}});
    for (const char* path : {"theirs", "theirs/box", "theirs/box/inner", "theirs/box/inner/own.log", "theirs/decoy"})
        giveToUser(path);
    std::vector<std::string> listed;
    {
        const support::Swapping swapping(absolute("theirs/box"), absolute("theirs/decoy"), user_);
        for (int round = 0; round < 300; ++round) {
            FileUtils::GetFilePathsAtPath("theirs", listed, true);
            FileUtils::GetFilePathsAtPath("theirs/box", listed, false);
            FileUtils::GetFilePathsWithExtensionAtPath("theirs", "log", listed, true);
            FileUtils::GetDirectoryPathsAtPath("theirs/box", listed);
        }
    }
    for (const std::string& path : listed)
        EXPECT_EQ(path.find("secret"), path.npos) << path;
    EXPECT_THAT(listed, testing::Contains("theirs/box/inner/own.log"));
    EXPECT_EQ(support::treeOf("private"), (Tree{{"secret.log", "kept"}}));
}

// A tree that a user made as deep as they like is listed on a stack as small as a host may give its workers.
TEST_F(Browsing, ADeepTreeNeedsNoDeepStack) {
    constexpr int kDepth = 3000;
    platform::FileDescriptor folder(open(".", O_RDONLY | O_DIRECTORY));
    for (int level = 0; level < kDepth; ++level) {
        ASSERT_EQ(mkdirat(folder.get(), "d", 0700), 0);
        folder.reset(openat(folder.get(), "d", O_RDONLY | O_DIRECTORY));
    }
    std::vector<std::string> listed;
    support::runOnASmallStack([&] { FileUtils::GetFilePathsAtPath("d", listed, true); });
    EXPECT_EQ(listed.size(), kDepth - 1U);
    EXPECT_TRUE(FileUtils::DeleteDirectoryAtPath("d", true));
}

TEST_F(Browsing, HidingThatFailsSaysSo) {
    const Tree tree{{"file", "x"},      {"two\nlines/", ""},
                    {"blocked/a/", ""}, {"blocked/.hidden/", ""},
                    {"linked/a/", ""},  {"linked/.hidden", "-> ../file"}};
    plant(tree);
    for (const char* path : {"file", "two\nlines", "blocked/a", "linked/a"}) {
        EXPECT_FALSE(FileUtils::HideDirectoryAtPath(path)) << path;
        EXPECT_FALSE(FileUtils::UnHideDirectoryAtPath(path)) << path;
    }
    EXPECT_EQ(support::treeOf(), tree);
    EXPECT_EQ(logged(), Lines(2, warning("Directory to open not present at location 'file'")));
}

}  // namespace
}  // namespace FenwoUtils
