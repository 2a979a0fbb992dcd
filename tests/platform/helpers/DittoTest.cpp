#include "platform/system/Process.h"
#include "tests/support/FilesTest.h"
#include "tests/support/Swapping.h"

namespace platform {
namespace {

using support::Tree;
using support::treeOf;

using Ditto = support::FilesTest;
using DittoInTheFoldersOfAnotherUser = support::SecondUserTest;

int ditto(const support::Arguments& arguments) {
    return runTool("/usr/bin/ditto", arguments, Output::kCaptureWithErrors).value().status;
}

TEST_F(Ditto, MergesWithoutWritingThroughALink) {
    support::plant({{"from/a", "new"}, {"from/sub/b", "new"}, {"from/link", "-> a"}, {"victim/a", "kept"}});
    support::plant({{"a", "-> ../victim/a"}, {"sub", "-> ../victim"}, {"own", "kept"}}, "to");
    EXPECT_EQ(ditto({"--noqtn", "from", "to"}), 0);
    EXPECT_EQ(treeOf("to"), (Tree{{"a", "new"}, {"sub/b", "new"}, {"link", "-> a"}, {"own", "kept"}}));
    EXPECT_EQ(treeOf("victim"), (Tree{{"a", "kept"}}));

    EXPECT_EQ(ditto({"from/sub", "made/on/the way/"}), 0);
    EXPECT_EQ(ditto({"from/a", "made"}), 0);
    EXPECT_EQ(ditto({"from/link", "made/named"}), 0);
    EXPECT_EQ(ditto({"from/sub/..", "whole"}), 0);
    EXPECT_EQ(treeOf("whole"), (Tree{{"a", "new"}, {"sub/b", "new"}, {"link", "-> a"}}));
    EXPECT_EQ(treeOf("made"), (Tree{{"a", "new"}, {"named", "new"}, {"on/the way/b", "new"}}));
}

TEST_F(Ditto, FailsWithAStatusAndLeavesItsSourceAlone) {
    const Tree tree{{"from/a", "only"}};
    support::plant(tree);
    EXPECT_EQ(ditto({"from"}), 2);
    for (const support::Arguments& operands :
         {support::Arguments{"missing", "to"}, {"from", "from"}, {"from/a", "from"}, {"from", "from/inner"}})
        EXPECT_EQ(ditto(operands), 1) << operands.back();
    EXPECT_EQ(treeOf(), tree);
}

// Run by root, it takes no link that the user planted on the way to the destination, neither to copy into nor to make
// the folders that are missing.
TEST_F(DittoInTheFoldersOfAnotherUser, WritesNothingThroughTheirLinks) {
    support::plant({{"from/a", "new"}, {"private/kept", "kept"}, {"theirs/link", "-> ../private"}});
    giveToUser(absolute("theirs"));
    giveToUser(absolute("theirs/link"));
    for (const char* destination : {"theirs/link", "theirs/link/", "theirs/link/copy", "theirs/link/new/deep"})
        EXPECT_EQ(ditto({"--noqtn", "from", destination}), 1) << destination;
    EXPECT_EQ(ditto({"--noqtn", "from/a", "theirs/link"}), 1);
    EXPECT_EQ(treeOf("private"), (Tree{{"kept", "kept"}}));
}

// A link of root's is named as the destination, in a folder of root's that lies in one of the user's; the user swaps
// that folder for one of their own, with a link of the same name to a stranger's folder, again and again: the copy
// goes where root's link leads, or nowhere.
TEST_F(DittoInTheFoldersOfAnotherUser, FollowsNoLinkOfTheirsInPlaceOfOneOfRoots) {
    support::plant({{"from/a", "new"}, {"private/kept", "kept"}, {"wanted/", ""}});
    support::plant({{"theirs/held/to", "-> ../../wanted"}, {"theirs/fake/to", "-> ../../private"}});
    for (const char* path : {"theirs", "theirs/fake", "theirs/fake/to"})
        giveToUser(absolute(path));
    {
        const support::Swapping swapping(absolute("theirs/held"), absolute("theirs/fake"), user_);
        for (int round = 0; round < 300; ++round)
            ditto({"--noqtn", "from", "theirs/held/to"});
    }
    EXPECT_EQ(treeOf("private"), (Tree{{"kept", "kept"}}));
    EXPECT_EQ(treeOf("wanted"), (Tree{{"a", "new"}}));
}

}  // namespace
}  // namespace platform
