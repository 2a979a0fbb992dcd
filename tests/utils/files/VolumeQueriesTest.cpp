/*
 * Questions about volumes are put to a disk that is really mounted and to pretended ones. A
 * pretended volume is a line in the sandbox's mount table, joined by its device name to a label
 * link under dev or a block device entry under sys. Whether a disk is solid state is asked twice:
 * from those entries, and from a diskutil on the search path that records its arguments. Flags are
 * mostly preset to the wrong answer, so a call that writes nothing fails.
 */
#include "tests/support/FilesTest.h"
#include "utils/files/FileUtils.h"

namespace FenwoUtils {
namespace {

using support::plant;

class VolumeQueries : public support::FilesTest {
protected:
    // Enters a folder in the sandbox's own mount table.
    std::string pretendMounted(const std::string& folder, const std::string& device, const std::string& type) {
        // Spaces separate the fields of a mount table, so folder and device must not contain one
        // here.
        table_ += device + ' ' + absolute(folder) + ' ' + type + " rw 0 0\n";
        sandbox_.write("proc/self/mounts", table_);
        return sandbox_.makeFolder("work/" + folder);
    }

    // The root's line is there from the start, so that a path on no other volume still finds one.
    std::string table_ = "overlay / overlay rw 0 0\n";
};

TEST_F(VolumeQueries, FindTheRealMountPointOfAPathThatNeedNotExist) {
    if (!confinement_.addVolume("my disk"))
        GTEST_SKIP() << "needs the right to mount";
    plant({{"my disk/file", ""}, {"my disk too/", ""}, {"link", "-> my disk"}});
    const std::string disk = absolute("my disk");
    // A missing path is answered by the nearest folder that exists, even when a name of 300
    // characters is too long to look up. "my disk too" only shares its beginning with the volume.
    // Something below a file, a relative path and an empty one fail and leave the output alone.
    const std::pair<std::string, std::string> cases[] = {
        {disk, disk},
        {disk + "/not/yet", disk},
        {disk + '/' + std::string(300, 'x'), disk},
        {absolute("link/file"), disk},
        {absolute("my disk too"), sandbox_.root()},
        {disk + "/file/below", "none"},
        {"my disk", "none"},
        {"", "none"},
    };
    for (const auto& [path, expected] : cases) {
        std::string mountPoint = "none";
        EXPECT_EQ(FileUtils::GetMountPointOfPath(path, mountPoint), expected != "none") << path;
        EXPECT_EQ(mountPoint, expected) << path;
    }
    EXPECT_TRUE(FileUtils::IsVolumeRoot("/") && FileUtils::IsVolumeRoot(disk));
    // Unlike the deletion check, IsVolumeRoot does not accept the mount point with a slash at its
    // end.
    EXPECT_FALSE(FileUtils::IsVolumeRoot(disk + '/'));
}

TEST_F(VolumeQueries, TellNameCaseAndWhetherItIsRemote) {
    // The label is escaped in the link's name, \x20 being a space. The link leads to dev/hovi1,
    // which ties "My Stick" to the volume on /dev/hovi1.
    plant({{R"(dev/disk/by-label/My\x20Stick)", "-> ../../hovi1"}}, sandbox_.root());
    // share is entered again below as cifs. The later line covers this one, so the answers must be
    // those of the network share.
    pretendMounted("share", "/dev/covered", "ext4");
    const struct {
        std::string path, name;
        bool isCaseSensitive, isRemote;
    } cases[] = {
        {pretendMounted("stick", "/dev/hovi1", "vfat"), "My Stick", false, false},
        {pretendMounted("memory", "tmpfs", "tmpfs"), "memory", true, false},
        {pretendMounted("share", "//host/share", "cifs"), "share", true, true},
        {pretendMounted("shell", "ann@host:/home", "fuse.sshfs"), "shell", true, true},
        {sandbox_.root(), "/", true, false},
    };
    for (const auto& expected : cases) {
        std::string name;
        bool isCaseSensitive = !expected.isCaseSensitive;
        EXPECT_TRUE(FileUtils::GetVolumeNameOfPath(expected.path, name));
        EXPECT_TRUE(FileUtils::isDriveCaseSensitive(expected.path, isCaseSensitive));
        EXPECT_EQ(std::tuple(name, isCaseSensitive, FileUtils::isPathANetworkDrive(expected.path)),
                  std::tuple(expected.name, expected.isCaseSensitive, expected.isRemote));
    }

    std::string name;
    bool isCaseSensitive = false;
    for (const std::string& path : {absolute("share/missing"), std::string()}) {
        EXPECT_FALSE(FileUtils::GetVolumeNameOfPath(path, name));
        EXPECT_FALSE(FileUtils::isDriveCaseSensitive(path, isCaseSensitive));
        EXPECT_FALSE(FileUtils::isPathANetworkDrive(path));
    }
}

TEST_F(VolumeQueries, LearnFromTheShippedToolWhetherADiskSpins) {
    // flash1 is a partition, and its rotational flag lies with the disk one folder up; platter is
    // a whole disk and has its own.
    plant({{"devices/flash/queue/rotational", "0\n"},
           {"devices/flash/flash1/partition", "1\n"},
           {"devices/platter/queue/rotational", "1\n"},
           {"class/block/flash1", "-> ../../devices/flash/flash1"},
           {"class/block/platter", "-> ../../devices/platter"}},
          sandbox_.path("sys"));
    // A folder called Yes must not pass for the answer "Yes". What has no known disk, even a
    // missing path, counts as not solid state, and the call still succeeds.
    const std::pair<std::string, bool> cases[] = {
        {pretendMounted("fast", "/dev/flash1", "ext4"), true},
        {"/dev/flash1", true},
        {pretendMounted("slow", "/dev/platter", "ext4"), false},
        {pretendMounted("Yes", "tmpfs", "tmpfs"), false},
        {"missing", false},
    };
    for (const auto& [path, expected] : cases) {
        bool isSSD = !expected;
        EXPECT_TRUE(FileUtils::IsDriveSSD(path, isSSD));
        EXPECT_EQ(isSSD, expected) << path;
    }
}

TEST_F(VolumeQueries, PreferADiskToolOnTheSearchPath) {
    // Quotes, a semicolon and a command substitution would change the command if a shell read
    // them; the tool must receive the path as one unchanged argument.
    const std::string path = R"(/a "b" 'c'; $(d))";
    // Both lines contain a Yes, but only the word after "Solid State:" decides.
    sandbox_.addRecordingTool("bin/diskutil", "echo 'Yes, Solid State: No'; echo 'Mounted: Yes'");
    bool isSSD = true;
    EXPECT_TRUE(FileUtils::IsDriveSSD(path, isSSD));
    EXPECT_FALSE(isSSD);
    EXPECT_EQ(sandbox_.callsOf("diskutil"), (std::vector<support::Arguments>{{"info", path}}));

    // Once the tool's content is replaced by this text, the call reports failure instead of an
    // answer.
    sandbox_.write("bin/diskutil", "no program");
    EXPECT_FALSE(FileUtils::IsDriveSSD(path, isSSD));
}

}  // namespace
}  // namespace FenwoUtils
