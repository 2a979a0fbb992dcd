#include "tests/support/FilesTest.h"

#include <fcntl.h>
#include <sys/inotify.h>

#include "platform/system/Files.h"
#include "tests/support/Background.h"
#include "tests/support/SmallStack.h"
#include "tests/support/Swapping.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

using support::modeOf;
using support::plant;
using support::Tree;

using Trees = support::FilesTest;
using Reading = support::FilesTest;

// What stands in a file's place, or where a link leads, is looked at before it is opened: a pipe's other end may be
// waiting for the open, and opening a device may act. Only a regular file is opened at all.
TEST_F(Reading, OpensNothingButARegularFile) {
    plant({{"file", "text"}, {"pipe", support::kPipe}, {"link", "-> pipe"}, {"folder/", ""}});
    const FileDescriptor opens(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_GE(inotify_add_watch(opens.get(), "pipe", IN_OPEN), 0);
    const FileDescriptor folder(open(".", O_RDONLY | O_DIRECTORY));
    EXPECT_EQ(readFile("file"), "text");
    EXPECT_EQ(readFileIn(folder, "file", 2), "te");
    for (const char* name : {"pipe", "link", "folder", "missing"}) {
        EXPECT_EQ(readFile(name), std::nullopt) << name;
        EXPECT_EQ(readFileIn(folder, name), std::nullopt) << name;
    }
    char event[sizeof(inotify_event) + NAME_MAX + 1];
    EXPECT_EQ(read(opens.get(), event, sizeof event), -1);
}

TEST_F(Trees, ACopyKeepsModesAndTimesButLendsNoRights) {
    plant({{"from/program", "x"}});
    const fs::file_time_type past = fs::last_write_time("from") - std::chrono::hours(100);
    for (const auto& [path, mode] : {std::pair{"from/program", 06751}, {"from", 0750}}) {
        fs::permissions(path, fs::perms(mode));
        fs::last_write_time(path, past);
    }
    EXPECT_FALSE(copyTree("from", "to"));
    EXPECT_EQ(std::pair(modeOf("to"), modeOf("to/program")), std::pair(0750U, 0751U));
    EXPECT_TRUE(fs::last_write_time("to") == past && fs::last_write_time("to/program") == past);
}

// A file that is nearly all holes, as a user may make one of any length, is copied as it is, holes and all.
TEST_F(Trees, ACopyKeepsTheHolesOfAFile) {
    constexpr off_t kMiB = 1 << 20;
    plant({{"from/sparse", ""}});
    fs::resize_file("from/sparse", 256 * kMiB);
    const FileDescriptor file(open("from/sparse", O_WRONLY));
    ASSERT_EQ(pwrite(file.get(), "middle", 6, 100 * kMiB), 6);
    ASSERT_FALSE(copyTree("from", "to"));
    struct stat copy {};
    ASSERT_EQ(stat("to/sparse", &copy), 0);
    EXPECT_EQ(copy.st_size, 256 * kMiB);
    EXPECT_LT(copy.st_blocks * 512, kMiB);
    EXPECT_TRUE(haveSameContents("from", "to"));
}

TEST_F(Trees, AreNeverCopiedOntoOrIntoThemselves) {
    const Tree tree{{"folder/file", "only"}, {"link", "-> folder"}};
    plant(tree);
    for (const auto& [source, destination] : {std::pair{"folder/file", "link/file"},
                                              {"folder", "link/inner"},
                                              {"link", "./link"},
                                              {"link", "folder"},
                                              {"missing", "link"}}) {
        EXPECT_TRUE(copyTree(source, destination)) << source << " to " << destination;
        EXPECT_EQ(support::treeOf(), tree);
    }
}

TEST_F(Trees, AreTheSameOnlyAllTheWayDown) {
    const Tree tree{{"deep/file", "abc"}, {"link", "-> deep"}};
    for (const Tree& other :
         {tree, Tree{{"deep/file", "abd"}, {"link", "-> deep"}}, Tree{{"deep/file", "abc"}, {"link", "-> ./deep"}},
          Tree{{"deep/file", "abc"}, {"link/file", "abc"}},
          Tree{{"deep/file", "abc"}, {"link", "-> deep"}, {"more", ""}}}) {
        replant({});
        plant(tree, "first");
        plant(other, "second");
        EXPECT_EQ(haveSameContents("first", "second"), other == tree) << testing::PrintToString(other);
    }
    EXPECT_FALSE(haveSameContents("missing", "missing"));
}

// Two trees that a user made as deep as they like are compared on a stack as small as a host may give its workers,
// and a pipe that another process swaps in for one of their files holds nothing up.
TEST_F(Trees, AreComparedOnASmallStackAndWaitOnNoPipe) {
    std::string deepest = "first";
    for (int level = 0; level < 600; ++level)
        deepest += "/d";
    plant({{deepest.substr(6) + "/file", "deep"}}, "first");
    ASSERT_FALSE(copyTree("first", "second"));
    bool same = false;
    support::runOnASmallStack([&] { same = haveSameContents("first", "second"); });
    EXPECT_TRUE(same);

    replant({{"first/file", "text"}, {"second/file", "text"}, {"pipe", support::kPipe}});
    const support::Swapping swapping(absolute("second/file"), absolute("pipe"));
    support::Background([] {
        for (int round = 0; round < 3000; ++round)
            haveSameContents("first", "second");
        return true;
    }).result();
}

}  // namespace
}  // namespace platform
