// The fence that the other tests of this folder rely on.
#include <sys/statvfs.h>

#include "tests/support/FilesTest.h"

namespace {

bool isReadOnly(const std::string& path) {
    struct statvfs volume {};
    return statvfs(path.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY);
}

TEST(Confinement, LeavesOnlyTheSandboxWritableUntilItEnds) {
    const support::Sandbox sandbox;
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    {
        const support::Confinement confinement(sandbox);
        if (!confinement.addVolume("volume"))
            GTEST_SKIP() << "needs the right to mount";
        for (const std::string path : {"/", "/usr", "/dev/shm", "../.."})
            EXPECT_TRUE(isReadOnly(path)) << path;
        EXPECT_FALSE(isReadOnly(sandbox.root()));
    }
    EXPECT_FALSE(isReadOnly(sandbox.path("..")));
    EXPECT_EQ(std::filesystem::current_path(), workingFolder);
}

}  // namespace
