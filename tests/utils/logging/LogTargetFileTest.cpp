#include <csignal>
#include <functional>
#include <list>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/system/FileDescriptor.h"
#include "platform/system/Files.h"
#include "platform/system/FolderWalk.h"
#include "platform/system/Users.h"
#include "tests/support/Background.h"
#include "tests/support/Forked.h"
#include "tests/support/Swapping.h"
#include "tests/utils/logging/LogTargetFixture.h"
#include "utils/files/FileUtils.h"
#include "utils/logging/DatedCopies.h"
#include "utils/logging/LogPaths.h"
#include "utils/logging/LogText.h"

namespace fs = std::filesystem;

namespace fenwo {
namespace {

using support::readFile;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr std::uintmax_t kMiB = 1 << 20;

class LogFile : public LogTargetFixture {
protected:
    // A zone in which it is about noon, so that no test runs into another day.
    LogFile() { sandbox_.setEnvironment("TZ", "NOON" + std::to_string(std::time(nullptr) / 3600 % 24 - 12)); }

    void fill(std::uintmax_t size) const { fs::resize_file(put("Fenwo.log"), size); }

    static unsigned long long secondsFromNow(long long seconds) { return (std::time(nullptr) + seconds) * 1000; }

    static std::string copyName(int daysAgo, const std::string& time) {
        return formatLocalTime(std::time(nullptr) - daysAgo * 86'400, "Fenwo %F ") + time + ".log";
    }

    std::vector<std::string> copies() const {
        std::vector<std::string> paths;
        for (const DatedCopy& copy : datedCopiesOf(log_))
            paths.push_back(copy.path);
        return paths;
    }
};

TEST_F(LogFile, LiesWhereItIsToldAndIsOpenToAllWhenNew) {
    const std::string elsewhere = sandbox_.makeFolder("elsewhere");
    EXPECT_FALSE(target_.setLogFile("sub/x.log", nullptr));
    EXPECT_FALSE(target_.onRegisterTarget());

    ASSERT_TRUE(target_.setLogFile("", nullptr) && target_.onRegisterTarget());
    write(target_, kLogInfo, 0, "first");
    ASSERT_TRUE(target_.setLogFile("x.log", elsewhere.c_str()));
    write(target_, kLogInfo, 0, "second");

    EXPECT_THAT(messagesIn(sandbox_.path(kLogs) + "Lumivo/Parvo/Fenwo.log"), ElementsAre("first"));
    EXPECT_THAT(messagesIn(elsewhere + "/x.log"), ElementsAre("second"));
    EXPECT_EQ(fs::status(elsewhere + "/x.log").permissions(), fs::perms(0666));
    BinaryLock ofNewFile;
    ASSERT_TRUE(ofNewFile.create(elsewhere + "/x.log", 11));
    EXPECT_GE(ofNewFile.getReferenceCount(), 2);

    EXPECT_TRUE(target_.renameLogFile());
    EXPECT_THAT(target_.getRenamedFilePath(), testing::MatchesRegex(".*/elsewhere/x [-0-9]{10} [-0-9]{8}\\.log"));
    EXPECT_THAT(platform::entriesOf(elsewhere), ElementsAre(target_.getRenamedFilePath()));
}

// Root runs the test, and another real user sits at the console and owns the home.
class LogFileOfAnotherUser : public LogFile {
protected:
    void SetUp() override {
        if (geteuid() != 0 || user_.uid == 0)
            GTEST_SKIP() << "needs root and a second user";
        ASSERT_EQ(chown(sandbox_.write("dev/console", "").c_str(), user_.uid, user_.gid), 0);
        fs::create_directories(user_.home);
        giveToUser(user_.home);
    }

    void giveToUser(const std::string& path) const { ASSERT_EQ(lchown(path.c_str(), user_.uid, user_.gid), 0); }

    // A folder that only root may enter, as the application's own are.
    std::string rootOnlyFolder(const std::string& relative) const {
        std::string folder = sandbox_.makeFolder(relative);
        fs::permissions(folder, fs::perms(0700));
        return folder;
    }

    static std::tuple<uid_t, gid_t, mode_t> accessOf(const std::string& path) {
        struct stat status {};
        EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
        return {status.st_uid, status.st_gid, status.st_mode & ALLPERMS};
    }

    const platform::Account user_ = platform::accountNamed("nobody").value_or(platform::Account{});
};

// Whatever part of the way stands already, every folder that root makes on it is the user's.
TEST_F(LogFileOfAnotherUser, FoldersThatRootMakesBelongToTheConsoleUser) {
    const std::pair<const char*, mode_t> way[] = {
        {"/Library", 0700}, {"/Logs", 0700}, {"/Lumivo", 0777}, {"/Parvo", 0777}};
    for (std::size_t standing = 0; standing < std::size(way); ++standing) {
        fs::remove_all(user_.home + "/Library");
        std::string folder = user_.home;
        for (std::size_t part = 0; part < standing; ++part) {
            fs::create_directory(folder.append(way[part].first));
            giveToUser(folder);
            fs::permissions(folder, fs::perms(way[part].second));
        }

        EXPECT_TRUE(target_.setLogFile(nullptr, nullptr)) << standing;
        EXPECT_EQ(geteuid(), 0U);
        folder = user_.home;
        for (const auto& [name, mode] : way) {
            EXPECT_EQ(accessOf(folder.append(name)), std::tuple(user_.uid, user_.gid, mode)) << folder;
        }
    }
    // So are those that a log's own folder needs on the way.
    const std::string family = user_.home + "/Library/Logs/Lumivo";
    EXPECT_TRUE(createDirectoryPath(family + "/Other/deeper"));
    for (const std::string& made : {family + "/Other", family + "/Other/deeper"})
        EXPECT_EQ(std::get<0>(accessOf(made)), user_.uid) << made;
}

// A part of the way that is a link, or is not the user's, ends it: nothing is made there, nor handed over.
TEST_F(LogFileOfAnotherUser, FolderIsMadeOnlyAlongTheUsersOwnFolders) {
    const std::string library = user_.home + "/Library";
    const std::string closed = rootOnlyFolder("closed");
    const std::function<void()> cases[] = {
        [&] { fs::create_directory_symlink(closed, library); },
        [&] { fs::create_directory(library); },
        [&] {
            fs::create_directory(library);
            giveToUser(library);
            fs::create_directory_symlink(closed, library + "/Logs");
        },
    };
    for (std::size_t plant = 0; plant < std::size(cases); ++plant) {
        fs::remove_all(library);
        cases[plant]();
        std::string logs;
        EXPECT_FALSE(getTempPath(logs)) << plant;
        EXPECT_FALSE(FenwoUtils::FileUtils::GetDirectoryPath(FenwoUtils::FileUtils::PATH_TYPE_USER_LOGS, logs));
        EXPECT_FALSE(target_.setLogFile(nullptr, nullptr)) << plant;
        EXPECT_THAT(platform::entriesOf(closed), IsEmpty()) << plant;
        EXPECT_EQ(accessOf(closed), std::tuple(0U, 0U, 0700U)) << plant;
    }

    // Below a Logs folder of the user's own, the product's folders are walked as the others are.
    for (const char* planted : {"/Lumivo", "/Lumivo/Parvo"}) {
        fs::remove_all(library);
        fs::create_directories(library + "/Logs/Lumivo");
        for (const std::string& folder : {library, library + "/Logs", library + "/Logs/Lumivo"})
            giveToUser(folder);
        fs::remove(library + "/Logs" + planted);
        fs::create_directory_symlink(closed, library + "/Logs" + planted);
        EXPECT_FALSE(target_.setLogFile(nullptr, nullptr)) << planted;
        EXPECT_THAT(platform::entriesOf(closed), IsEmpty()) << planted;
        EXPECT_EQ(accessOf(closed), std::tuple(0U, 0U, 0700U)) << planted;
    }
}

// The user swaps "Lumivo" for a link to a folder of root's again and again, while root makes the product's folder:
// root must neither make "Parvo" there nor open the one that stands there to all.
TEST_F(LogFileOfAnotherUser, ProductFolderIsNeverMadeNorOpenedThroughASwappedParent) {
    const std::string logs = user_.home + "/Library/Logs";
    for (const std::string& folder : {user_.home + "/Library", logs, logs + "/Lumivo"}) {
        fs::create_directory(folder);
        giveToUser(folder);
    }
    const std::string application = rootOnlyFolder("application");
    const std::string own = rootOnlyFolder("application/Parvo");
    fs::create_directory_symlink(application, logs + "/decoy");
    giveToUser(logs + "/decoy");
    // The real folder, whatever name it has at the moment.
    const platform::FileDescriptor family(open((logs + "/Lumivo").c_str(), O_RDONLY | O_DIRECTORY));
    {
        const support::Swapping swapping(logs + "/Lumivo", logs + "/decoy", user_);
        for (int round = 0; round < 400; ++round) {
            target_.setLogFile(nullptr, nullptr);
            // The next round has to make the folder again.
            const platform::FileDescriptor made(openat(family.get(), "Parvo", O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
            for (const std::string& name : made ? platform::namesIn(made) : std::vector<std::string>())
                unlinkat(made.get(), name.c_str(), 0);
            unlinkat(family.get(), "Parvo", AT_REMOVEDIR);
        }
    }
    EXPECT_THAT(platform::entriesOf(application), ElementsAre(own));
    EXPECT_THAT(platform::entriesOf(own), IsEmpty());
    EXPECT_EQ(accessOf(own), std::tuple(0U, 0U, 0700U));
}

TEST_F(LogFile, IsNeverWrittenThroughALink) {
    const std::string logs = sandbox_.path(kLogs);
    const std::string victim = sandbox_.write("private/victim", "untouched");
    fs::create_directory_symlink(sandbox_.path("private"), logs + "Lumivo");
    EXPECT_FALSE(target_.setLogFile("victim", (logs + "Lumivo").c_str()));
    EXPECT_FALSE(target_.setLogFile("x.log", nullptr));

    fs::create_symlink(victim, log_);
    ASSERT_TRUE(target_.setLogFile("Fenwo.log", logs.c_str()) && target_.onRegisterTarget());
    write(target_, kLogInfo, 0, "line");
    EXPECT_THAT(messagesIn(log_), ElementsAre("line"));

    fs::remove(log_);
    fs::create_hard_link(victim, log_);
    EXPECT_FALSE(target_.cleanFile());
    EXPECT_FALSE(LogTargetDefault("Second").onRegisterTarget());
    EXPECT_FALSE(copyContentOfFileToFile(put("other"), log_, false));

    EXPECT_EQ(readFile(victim), "untouched");
    EXPECT_THAT(platform::entriesOf(sandbox_.path("private")), ElementsAre(victim));
}

// A copy that is made lends no one more rights to the bytes than its source gives, wherever the source's name led.
TEST_F(LogFile, ACopyIsNoWiderOpenThanItsSource) {
    const std::string secret = sandbox_.write("private/secret", "secret");
    fs::permissions(secret, fs::perms(0600));
    fs::create_symlink(secret, sandbox_.path(kLogs) + "link");
    for (const bool skipCheck : {false, true}) {
        const std::string copy = sandbox_.path(kLogs) + "copy" + std::to_string(skipCheck);
        EXPECT_TRUE(copyContentOfFileToFile(sandbox_.path(kLogs) + "link", copy, skipCheck));
        EXPECT_EQ(readFile(copy), "secret");
        EXPECT_EQ(fs::status(copy).permissions(), fs::perms(0600)) << skipCheck;
    }
    // So is the copy that rotation leaves of a log that someone has closed to others.
    ASSERT_TRUE(target_.onRegisterTarget());
    fill(10 * kMiB);
    fs::permissions(log_, fs::perms(0600));
    ASSERT_TRUE(target_.SegmentLogFile(false));
    ASSERT_THAT(copies(), SizeIs(1));
    EXPECT_EQ(fs::status(copies().front()).permissions(), fs::perms(0600));
}

// Another process puts a link to a stranger's file in place again and again while the target opens, empties and
// copies its file: one that came in between the checks and the opening would carry the writes there.
TEST_F(LogFile, IsNeverWrittenThroughALinkPlantedAfterTheChecks) {
    const std::string logs = sandbox_.path(kLogs);
    const std::string victim = sandbox_.write("private/victim", "untouched");
    const std::string scratch = logs + "planted";
    const auto whilePlanting = [](const std::function<void()>& plant, const std::function<void()>& work) {
        const support::Forked planter([&] {
            while (true)
                plant();
        });
        work();
    };

    ASSERT_TRUE(target_.setLogFile(nullptr, logs.c_str()) && target_.onRegisterTarget());
    whilePlanting(
        [&] {
            symlink(victim.c_str(), scratch.c_str());
            rename(scratch.c_str(), log_.c_str());
        },
        [&] {
            for (int round = 0; round < 500; ++round) {
                target_.setLogFile(nullptr, logs.c_str());
                write(target_, kLogInfo, 0, "line");
                target_.cleanFile();
            }
        });
    EXPECT_EQ(readFile(victim).substr(0, 80), "untouched");

    sandbox_.write("private/victim", "untouched");
    fs::remove(log_);
    ASSERT_TRUE(target_.setLogFile(nullptr, logs.c_str()));
    whilePlanting([&] { symlink(victim.c_str(), nextDatedCopyPath(log_).c_str()); },
                  [&] {
                      for (int round = 0; round < 120; ++round) {
                          fill(10 * kMiB);
                          target_.SegmentLogFile(false);
                      }
                  });
    EXPECT_EQ(readFile(victim).substr(0, 80), "untouched");
}

// Another process swaps the log's folder for a link to a stranger's folder again and again, while the target opens,
// writes, empties, rotates and clears away: none of it may reach a file there.
TEST_F(LogFile, IsNeverWrittenThroughAFolderSwappedForALink) {
    const std::string logs = sandbox_.path(kLogs);
    const std::string folder = sandbox_.makeFolder(std::string(kLogs) + "box");
    const std::string victim = sandbox_.write("private/Fenwo.log", "untouched");
    const std::string oldCopy = sandbox_.write("private/Fenwo 2020-01-01 00-00-00.log", "old");
    fs::create_directory_symlink(sandbox_.path("private"), logs + "decoy");
    // The real folder, whatever name it has at the moment.
    const platform::FileDescriptor box(open(folder.c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_TRUE(target_.setLogFile(nullptr, folder.c_str()) && target_.onRegisterTarget());
    {
        const support::Swapping swapping(folder, logs + "decoy");
        for (int round = 0; round < 300; ++round) {
            target_.setLogFile(nullptr, folder.c_str());
            write(target_, kLogInfo, 0, "line");
            target_.cleanFile();
            if (round % 8 == 0) {
                const platform::FileDescriptor log(openat(box.get(), "Fenwo.log", O_WRONLY | O_NOFOLLOW));
                ASSERT_EQ(ftruncate(log.get(), 10 * kMiB), 0);
                target_.SegmentLogFile(false);
            }
            target_.removeLogFilesBeforeNDays(1);
        }
    }
    EXPECT_EQ(readFile(victim), "untouched");
    EXPECT_EQ(readFile(oldCopy), "old");
    EXPECT_THAT(platform::entriesOf(sandbox_.path("private")), ElementsAre(oldCopy, victim));
}

// While the log's folder is swapped for a link again and again, a target that registers shares the lock of the file
// that it writes, and not that of a file elsewhere whose lock someone else may hold.
TEST_F(LogFile, LockIsThatOfTheFileItWrites) {
    const std::string logs = sandbox_.path(kLogs);
    const std::string folder = sandbox_.makeFolder(std::string(kLogs) + "box");
    sandbox_.write("private/Fenwo.log", "");
    fs::create_directory_symlink(sandbox_.path("private"), logs + "decoy");
    const platform::FileDescriptor box(open(folder.c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_TRUE(target_.setLogFile(nullptr, folder.c_str()));
    const platform::FileDescriptor written(openat(box.get(), "Fenwo.log", O_RDONLY | O_NOFOLLOW));
    {
        const support::Swapping swapping(folder, logs + "decoy");
        for (int round = 0; round < 1000; ++round) {
            LogTargetDefault target("Round");
            if (!target.setLogFile(nullptr, folder.c_str()) || !target.onRegisterTarget())
                continue;
            BinaryLock ofWrittenFile;
            ASSERT_TRUE(ofWrittenFile.create(platform::descriptorPath(written), 11));
            ASSERT_EQ(ofWrittenFile.getReferenceCount(), 2) << round;
        }
    }
}

// Every user may take the lock of a log and keep it: that costs a writer one wait, and silences no line.
TEST_F(LogFile, AStrangerWhoKeepsTheLockHoldsUpNoWriterAndSilencesNoLine) {
    ASSERT_TRUE(target_.setLogFile(nullptr, sandbox_.path(kLogs).c_str()) && target_.onRegisterTarget());
    // The stranger may not enter the home, but knows the file, as its key.
    const platform::FileDescriptor known(open(log_.c_str(), O_RDONLY));
    const support::Forked stranger([&] {
        if (geteuid() == 0) {
            ASSERT_EQ(setuid(4321), 0);
        }
        BinaryLock own;
        ASSERT_TRUE(own.create(platform::descriptorPath(known), 11) && own.wait());
        pause();
    });
    const int set = semget(ftok(log_.c_str(), 11), 0, 0);
    ASSERT_TRUE(support::eventually([&] { return semctl(set, 1, GETVAL) == 0; }));
    std::vector<std::string> lines;
    support::Background writing([&] {
        for (int line = 0; line < 10; ++line) {
            lines.push_back("line " + std::to_string(line));
            write(target_, kLogInfo, 0, "%s", lines.back().c_str());
        }
        return true;
    });
    // Waits of two seconds for each line would take twice as long.
    EXPECT_TRUE(support::eventually([&] { return writing.isDone(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(writing.result());
    EXPECT_THAT(messagesIn(log_), testing::IsSupersetOf(lines));
    // The stranger's count stays, so nobody else would remove the set.
    semctl(set, 0, IPC_RMID);
}

// Most hosts close none of their descriptors for the programs that they start.
TEST_F(LogFile, IsOpenInNoProgramThatTheHostStarts) {
    const std::string elsewhere = sandbox_.makeFolder("elsewhere");
    const std::string listing = sandbox_.path("descriptors");
    const auto descriptorsOfAProgram = [&] {
        EXPECT_EQ(std::system(("ls -l /proc/self/fd > '" + listing + "'").c_str()), 0);
        return readFile(listing);
    };
    ASSERT_TRUE(target_.setLogFile(nullptr, sandbox_.path(kLogs).c_str()) && target_.onRegisterTarget());
    EXPECT_THAT(descriptorsOfAProgram(), testing::Not(testing::HasSubstr("Fenwo.log")));
    ASSERT_TRUE(target_.setLogFile("moved.log", elsewhere.c_str()));
    write(target_, kLogInfo, 0, "moved");
    EXPECT_THAT(descriptorsOfAProgram(), testing::Not(testing::ContainsRegex("Fenwo.log|moved.log")));
}

// A pipe in place of a file is refused at once: nothing waits for the other end of it.
TEST_F(LogFile, WaitsOnNoPipe) {
    const std::string file = put("file", "text");
    const std::string pipe = sandbox_.path(kLogs) + "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    ASSERT_EQ(mkfifo(log_.c_str(), 0666), 0);
    const platform::FileDescriptor reader(open(pipe.c_str(), O_RDONLY | O_NONBLOCK));
    const auto refused = [](const std::function<bool()>& work) { return !support::Background(work).result(); };
    for (const bool skipCheck : {false, true}) {
        EXPECT_TRUE(refused([&] { return copyContentOfFileToFile(pipe, file, skipCheck); })) << skipCheck;
        EXPECT_TRUE(refused([&] { return copyContentOfFileToFile(file, pipe, skipCheck); })) << skipCheck;
    }
    EXPECT_TRUE(refused([&] { return target_.setLogFile(nullptr, sandbox_.path(kLogs).c_str()); }));
    EXPECT_EQ(readFile(file), "text");
}

TEST_F(LogFile, IsRotatedAtRegistrationFromASizeThatDependsOnTheLevel) {
    for (const auto& [level, limit] :
         {std::pair{kLogWarn, 10 * kMiB}, {kLogDebug, 20 * kMiB}, {kLogTrace, 50 * kMiB}}) {
        target_.setLogLevel(level);
        for (const std::uintmax_t size : {limit - 1, limit}) {
            fill(size);
            EXPECT_TRUE(target_.onRegisterTarget() && target_.onUnregisterTarget());
            EXPECT_EQ(fs::file_size(log_), size % limit);
        }
        ASSERT_THAT(copies(), testing::Not(IsEmpty()));
        EXPECT_EQ(fs::file_size(copies().back()), limit);
    }
}

TEST_F(LogFile, IsLookedAtEveryQuarterOfAnHourAndStartsAnewWithTheHeader) {
    const unsigned long long tooSoon = secondsFromNow(899);
    ASSERT_TRUE(target_.onRegisterTarget());
    fill(10 * kMiB);
    write(target_, kLogInfo, tooSoon, "old");
    write(target_, kLogInfo, secondsFromNow(900), "last");
    EXPECT_THAT(copies(), IsEmpty());

    write(target_, kLogInfo, 0, "new");
    ASSERT_THAT(copies(), SizeIs(1));
    EXPECT_THAT(messagesIn(copies()[0]), ElementsAre("old", "last"));
    const std::string rule(78, '*');
    EXPECT_THAT(messagesIn(log_), ElementsAre(rule, "Bit: 64", testing::_, testing::_, testing::_, rule, "new"));
}

TEST_F(LogFile, RotationOverwritesNoCopyOfTheSameSecond) {
    ASSERT_TRUE(target_.onRegisterTarget());
    put("qem.trace", "keeplogs");
    // Whichever second the rotation falls in, it has a copy already.
    constexpr int kSeconds = 180;
    const std::time_t start = std::time(nullptr);
    for (int second = 0; second < kSeconds; ++second)
        put(formatLocalTime(start + second, "Fenwo %F %H-%M-%S.log"), "earlier");
    for (int round = 0; round < 2; ++round) {
        fill(10 * kMiB);
        EXPECT_TRUE(target_.SegmentLogFile(false));
    }

    std::map<std::uintmax_t, int> copiesBySize;
    for (const std::string& copy : copies())
        ++copiesBySize[fs::file_size(copy)];
    EXPECT_THAT(copiesBySize, ElementsAre(std::pair(7UL, kSeconds), std::pair(10 * kMiB, 2)));
}

// Anyone may put a file of any length in the product's log folder, as it is open to all. Its copy takes no more room
// than it does, so that a file that is nearly all holes fills no disk with root's copies of them.
TEST_F(LogFile, RotationCopiesNoHoles) {
    ASSERT_TRUE(target_.onRegisterTarget());
    fill(256 * kMiB);
    const platform::FileDescriptor log(open(log_.c_str(), O_WRONLY));
    ASSERT_EQ(pwrite(log.get(), "middle", 6, 100 * kMiB), 6);
    ASSERT_TRUE(target_.SegmentLogFile(false));
    ASSERT_THAT(copies(), SizeIs(1));
    struct stat copy {};
    ASSERT_EQ(stat(copies().front().c_str(), &copy), 0);
    EXPECT_EQ(copy.st_size, 256 * kMiB);
    EXPECT_LT(copy.st_blocks * 512, kMiB);
    std::ifstream copied(copies().front());
    std::string middle(6, '\0');
    copied.seekg(100 * kMiB).read(middle.data(), 6);
    EXPECT_EQ(middle, "middle");
}

TEST_F(LogFile, StaysWholeWhenItsCopyFailsPartWay) {
    ASSERT_TRUE(target_.onRegisterTarget());
    fill(10 * kMiB);
    support::Forked onFullDisk([&] {
        const rlimit room{kMiB, kMiB};
        std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &room), 0);
        EXPECT_TRUE(target_.SegmentLogFile(false));
    });
    EXPECT_TRUE(onFullDisk.succeeds());
    EXPECT_FALSE(copyContentOfFileToFile(log_, log_, false));
    EXPECT_EQ(fs::file_size(log_), 10 * kMiB);
    EXPECT_THAT(platform::entriesOf(fs::path(log_).parent_path()), ElementsAre(log_));
}

TEST_F(LogFile, CleanUpTakesOnlyItsOwnOlderCopies) {
    ASSERT_TRUE(target_.onRegisterTarget());
    const std::string strangers[] = {
        put("FenwoOld.txt"),
        put("Other.log"),
        put("Fenwo notes.log"),
        put("Fenwo2 2020-01-01 00-00-00.log"),
        put("Fenwo 2020-01-01 00-00-00.txt"),
        put("Fenwo 2020-01-01 00-00-00.log/in a folder"),
    };
    put(copyName(2, "23-59-59"));
    const std::string recent[] = {put(copyName(1, "00-00-00")), put(copyName(0, "01-00-00")),
                                  put(copyName(0, "01-00-00(2)")), put(copyName(0, "01-00-00(10)"))};

    target_.removeLogFilesExceptLastN(0);
    EXPECT_THAT(copies(), SizeIs(5));
    target_.removeLogFilesBeforeNDays(2);
    EXPECT_THAT(copies(), testing::ElementsAreArray(recent));
    target_.removeLogFilesExceptLastN(2);
    EXPECT_THAT(copies(), ElementsAre(recent[2], recent[3]));

    // Rotation cleans up, unless the marker holds exactly this word.
    for (const auto& [marker, left] : {std::pair{"keeplogs", 3}, {"keeplogs\n", 2}}) {
        put("qem.trace", marker);
        fill(10 * kMiB);
        EXPECT_TRUE(target_.SegmentLogFile(false));
        EXPECT_THAT(copies(), SizeIs(left)) << marker;
    }
    // A link in the marker's place is no marker, wherever it leads: root reads nothing of another file through it.
    fs::remove(sandbox_.path(kLogs) + "qem.trace");
    fs::create_symlink(sandbox_.write("private/marker", "keeplogs"), sandbox_.path(kLogs) + "qem.trace");
    fill(10 * kMiB);
    EXPECT_TRUE(target_.SegmentLogFile(false));
    EXPECT_THAT(copies(), SizeIs(2));
    for (const std::string& stranger : strangers)
        EXPECT_TRUE(fs::exists(stranger)) << stranger;
}

TEST_F(LogFile, LosesNoLineToProcessesThatWriteAndRotateItTogether) {
    constexpr int kWriters = 4;
    constexpr int kLines = 2000;
    const std::string folder = sandbox_.makeFolder("shared");
    sandbox_.write("shared/qem.trace", "keeplogs");
    const std::string padding(4000, '.');

    std::list<support::Forked> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([&] {
            LogTargetDefault target("Writer");
            ASSERT_TRUE(target.setLogFile(nullptr, folder.c_str()) && target.onRegisterTarget());
            // Each line comes a quarter of an hour after the last, so every one of them may rotate the file.
            for (int line = 0; line < kLines; ++line)
                write(target, kLogInfo, secondsFromNow(line * 900), "%d%s", writer * kLines + line, padding.c_str());
        });
    }
    for (support::Forked& writer : writers)
        EXPECT_TRUE(writer.succeeds());

    std::vector<int> timesWritten(kWriters * kLines);
    for (const std::string& file : platform::entriesOf(folder)) {
        for (const std::string& message : messagesIn(file)) {
            if (message.ends_with(padding))
                ++timesWritten.at(std::stoi(message));
        }
    }
    EXPECT_EQ(std::ranges::count(timesWritten, 1), kWriters * kLines);
    EXPECT_THAT(datedCopiesOf(folder + "/Fenwo.log"), SizeIs(3));
}

TEST(LogPaths, OnlyTheLastComponentHasAnExtension) {
    const struct {
        std::string path, extension, changed;
    } cases[] = {
        {"a.b/c.tar.gz", "gz", "a.b/c.tar.log"},
        {"a.b/c", "none", "a.b/c.log"},
        {"c.", "", "c.log"},
    };
    for (auto [path, expected, changed] : cases) {
        std::string extension = "none";
        EXPECT_EQ(getFileExtension(path, extension), expected != "none");
        EXPECT_EQ(extension, expected);
        EXPECT_TRUE(changeFileExtension(path, "log"));
        EXPECT_EQ(path, changed);
    }
}

}  // namespace
}  // namespace fenwo
