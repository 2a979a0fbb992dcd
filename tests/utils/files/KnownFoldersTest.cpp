#include <future>
#include <thread>

#include <fcntl.h>

#include "platform/system/FileDescriptor.h"
#include "tests/support/FilesTest.h"
#include "tests/support/Swapping.h"
#include "utils/files/FileUtils.h"
#include "utils/files/SwitchToLoginUser.h"

namespace fs = std::filesystem;

namespace FenwoUtils {
namespace {

using enum FileUtils::PathType;
using support::modeOf;
using support::statusOf;

using KnownFolders = support::FilesTest;
using KnownFoldersOfAnotherUser = support::SecondUserTest;

const std::string kRefused = "refused";

std::string folderOf(std::uint32_t type) {
    std::string out = kRefused;
    const bool found = FileUtils::GetDirectoryPath(static_cast<FileUtils::PathType>(type), out);
    EXPECT_EQ(found, out != kRefused) << type;
    return out;
}

TEST_F(KnownFolders, EveryNumberHasItsPlace) {
    const std::string root = sandbox_.root(), home = sandbox_.home();
    const std::string shared = root + "/Library/Application Support", own = home + "/Library/Application Support";
    const fs::path application = fs::canonical("/proc/self/exe").parent_path().parent_path().parent_path();
    const std::pair<std::vector<std::uint32_t>, std::string> cases[] = {
        {{1, 4, 5, 6, 7, 8, 12, 15, 48, 0x80000000}, kRefused},
        {{0}, root + "/Applications"},
        {{2, 3}, shared},
        {{9, 10}, home},
        {{11}, home + "/Documents"},
        {{13}, own},
        {{14}, root + "/Users/Shared"},
        {{16}, root + "/Applications/Utilities"},
        {{17}, shared + "/../LaunchAgents/"},
        {{18}, "/tmp"},
        {{19}, application},
        {{20}, application.parent_path()},
        {{21, 22, 23}, shared + "/Kavrin"},
        {{24}, own + "/Kavrin"},
        {{25}, root + "/Users/Shared/Kavrin"},
        {{26}, shared + "/Kavrin/Fenwo"},
        {{27}, own + "/Kavrin/Fenwo"},
        {{28}, root + "/Users/Shared/Kavrin/Fenwo"},
        {{29}, root + "/Applications/Utilities/Frell/"},
        {{30}, shared + "/Kavrin/Fenwo/Krelt"},
        {{31}, own + "/Kavrin/Fenwo/Krelt"},
        {{32}, shared + "/Kavrin/Frell/FrellRefs"},
        {{33, 34}, shared + "/Kavrin/WendoRefs"},
        {{35, 36}, shared + "/Kavrin/Wendo"},
        {{37, 38}, root + "/Applications/Utilities/Kavrin Lumivo/"},
        {{39}, root + "/Library/Preferences"},
        {{40}, home + "/Library/Preferences"},
        {{41}, home + "/Library/Logs"},
        {{42}, root + "/Library"},
        {{43}, home + "/Library"},
        {{44}, home + "/Desktop"},
        {{45}, home + "/Downloads"},
        {{46, 47}, shared + "/Kavrin/Ulvar"},
    };
    for (const auto& [types, expected] : cases) {
        for (const std::uint32_t type : types)
            EXPECT_EQ(folderOf(type), expected) << type;
    }
    EXPECT_TRUE(fs::is_empty(shared) && fs::is_empty(own)) << "a lookup makes the standard folder and nothing below";
    EXPECT_EQ(logged(), Lines{});
}

TEST_F(KnownFolders, ABaseThatCannotBeMadeGivesNothing) {
    for (const char* blocked : {"Applications", "Library", "Users/tester/Library", "Users/tester/Desktop"})
        sandbox_.write(blocked, "a file in the way");
    for (const std::uint32_t type : {0, 2, 13, 16, 17, 21, 24, 27, 39, 40, 41, 42, 43, 44})
        EXPECT_EQ(folderOf(type), kRefused) << type;
    std::string out;
    EXPECT_FALSE(FileUtils::CreateDirectoryAtPath(PATH_TYPE_KAVRIN, out, false));
}

TEST_F(KnownFolders, TheLogsFolderIsPrivateWhenNewAndLeftAloneWhenOld) {
    const std::string logs = folderOf(PATH_TYPE_USER_LOGS);
    EXPECT_EQ(modeOf(logs), 0700U);
    EXPECT_EQ(modeOf(sandbox_.home() + "/Library"), 0700U);

    fs::permissions(logs, fs::perms(0750));
    EXPECT_EQ(modeOf(folderOf(PATH_TYPE_USER_LOGS)), 0750U);

    fs::remove(logs);
    sandbox_.write("Users/tester/Library/Logs", "a file in the way");
    EXPECT_EQ(folderOf(PATH_TYPE_USER_LOGS), kRefused);
}

TEST_F(KnownFolders, MakesEveryMissingFolderOrSaysWhyNot) {
    support::plant({{"file", ""}});
    EXPECT_EQ(FileUtils::GetExistentParentDirectory(absolute("a/b/c")), sandbox_.path("work"));
    EXPECT_EQ(FileUtils::GetExistentParentDirectory("a/b"), ".");
    EXPECT_EQ(FileUtils::GetExistentParentDirectory(""), "");

    EXPECT_TRUE(FileUtils::CreateDirectoryAtPathEx("a/b/c/"));
    EXPECT_TRUE(FileUtils::CreateDirectoryAtPathEx("a/b"));
    EXPECT_FALSE(FileUtils::CreateDirectoryAtPathEx("file"));
    EXPECT_FALSE(FileUtils::CreateDirectoryAtPath("file/below"));
    EXPECT_EQ(support::treeOf(), (support::Tree{{"a/b/c/", ""}, {"file", ""}}));
    EXPECT_EQ(logged(), (Lines{error("Failed to create directory at path ex file "),
                               error("Failed to create directory at path ex file/below ")}));
}

TEST_F(KnownFoldersOfAnotherUser, AreInThatUsersHomeAndBelongToThem) {
    EXPECT_EQ(folderOf(PATH_TYPE_USER_HOME), user_.home);
    EXPECT_EQ(folderOf(PATH_TYPE_CONSOLE_USER_HOME), user_.home);
    EXPECT_EQ(folderOf(PATH_TYPE_USER_LOGS), user_.home + "/Library/Logs");
    for (const std::uint32_t type : {11, 13, 41, 43, 44, 45}) {
        const std::string folder = folderOf(type);
        EXPECT_EQ(std::pair(statusOf(folder).st_uid, statusOf(folder).st_gid), std::pair(user_.uid, user_.gid)) << type;
    }
    EXPECT_EQ(std::pair(statusOf(folderOf(PATH_TYPE_LIBRARY)).st_uid, statusOf(folderOf(PATH_TYPE_LIBRARY)).st_gid),
              std::pair(0U, 0U));

    std::string out;
    EXPECT_TRUE(FileUtils::CreateDirectoryAtPath(PATH_TYPE_USER_FENWO, out, true));
    EXPECT_EQ(out, user_.home + "/Library/Application Support/Kavrin/Fenwo");
    EXPECT_EQ(std::tuple(modeOf(out), statusOf(out).st_uid, statusOf(out).st_gid),
              std::tuple(0755U, user_.uid, user_.gid));
    EXPECT_TRUE(FileUtils::CreateDirectoryAtPath(PATH_TYPE_KAVRIN, out, true));
    EXPECT_EQ(std::tuple(modeOf(out), statusOf(out).st_uid), std::tuple(0775U, 0U));
}

TEST_F(KnownFoldersOfAnotherUser, AreOurOwnWhileNobodyIsLoggedIn) {
    ASSERT_EQ(chown(sandbox_.path("dev/console").c_str(), 1234567, 0), 0);
    const SwitchToLoginUser toNobody;
    EXPECT_EQ(geteuid(), 0U);
    EXPECT_EQ(folderOf(PATH_TYPE_CONSOLE_USER_HOME), sandbox_.home());
}

TEST_F(KnownFoldersOfAnotherUser, NewFoldersInheritTheOwnerButNotThroughALink) {
    support::plant({{"theirs/", ""}, {"link", "-> theirs"}});
    fs::permissions("theirs", fs::perms(0700));
    giveToUser("theirs");
    giveToUser("link");

    EXPECT_TRUE(FileUtils::CreateDirectoryAtPath("theirs/a/b", true));
    for (const char* made : {"theirs/a", "theirs/a/b"}) {
        EXPECT_EQ(std::tuple(modeOf(made), statusOf(made).st_uid, statusOf(made).st_gid),
                  std::tuple(0775U, user_.uid, user_.gid));
    }
    EXPECT_EQ(modeOf("theirs"), 0700U);
    EXPECT_EQ(logged(), (Lines{info(" shouldSetPermission is true, parent folder found  =  theirs "),
                               info("shouldSetPermission is true,owner =" + std::to_string(user_.uid) +
                                    ",group =" + std::to_string(user_.gid))}));

    EXPECT_TRUE(FileUtils::CreateDirectoryAtPath("link/c", true));
    EXPECT_EQ(std::tuple(modeOf("theirs/c"), statusOf("theirs/c").st_uid), std::tuple(0775U, 0U));
}

// A link that the user put in their own folder leads root nowhere: no folder is made, nor given away, where it points.
TEST_F(KnownFoldersOfAnotherUser, AreNeverMadeThroughALinkThatTheUserPlanted) {
    support::plant({{"theirs/", ""}, {"closed/", ""}, {"theirs/link", "-> ../closed"}});
    fs::permissions("closed", fs::perms(0700));
    giveToUser("theirs");
    giveToUser("theirs/link");
    for (const bool setPermission : {false, true})
        EXPECT_FALSE(FileUtils::CreateDirectoryAtPath("theirs/link/made/deeper", setPermission));
    EXPECT_THAT(support::treeOf("closed"), testing::IsEmpty());

    EXPECT_EQ(std::pair(modeOf("closed"), statusOf("closed").st_uid), std::pair(0700U, 0U));
}

// The user swaps a folder of their own for one of root's again and again while root makes a folder there that inherits
// its owner: each folder made is its parent's owner's, never the user's inside root's folder.
TEST_F(KnownFoldersOfAnotherUser, NewFoldersInheritTheOwnerOfTheFolderTheyAreMadeIn) {
    support::plant({{"theirs/box/", ""}, {"theirs/roots/", ""}});
    giveToUser("theirs");
    giveToUser("theirs/box");
    const platform::FileDescriptor box(open("theirs/box", O_RDONLY | O_DIRECTORY));
    const platform::FileDescriptor roots(open("theirs/roots", O_RDONLY | O_DIRECTORY));
    {
        const support::Swapping swapping(absolute("theirs/box"), absolute("theirs/roots"), user_);
        for (int round = 0; round < 300; ++round) {
            FileUtils::CreateDirectoryAtPath("theirs/box/made", true);
            for (const auto& [folder, owner] : {std::pair(&box, user_.uid), {&roots, 0U}}) {
                struct stat status {};
                if (fstatat(folder->get(), "made", &status, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                ASSERT_EQ(status.st_uid, owner) << round;
                unlinkat(folder->get(), "made", AT_REMOVEDIR);
            }
        }
    }
}

using UserSwitch = support::SecondUserTest;

TEST_F(UserSwitch, LastsUntilTheLastOfSeveralHasEnded) {
    const auto ids = [] { return std::pair(geteuid(), getegid()); };
    const auto before = ids();
    std::optional<SwitchToLoginUser> first(std::in_place), second;
    EXPECT_EQ(ids(), std::pair(user_.uid, user_.gid));
    std::thread([&] { second.emplace(); }).join();
    first.reset();
    EXPECT_EQ(ids(), std::pair(user_.uid, user_.gid));
    std::thread([&] { second.reset(); }).join();
    EXPECT_EQ(ids(), before);
}

TEST_F(UserSwitch, HoldsOnEveryThreadWhileOthersComeAndGo) {
    std::vector<std::future<void>> threads(4);
    for (std::future<void>& thread : threads) {
        thread = std::async(std::launch::async, [&] {
            for (int round = 0; round < 50; ++round)
                ASSERT_EQ(folderOf(PATH_TYPE_USER_HOME), user_.home);
        });
    }
    threads.clear();
    EXPECT_EQ(geteuid(), 0U);
}

}  // namespace
}  // namespace FenwoUtils
