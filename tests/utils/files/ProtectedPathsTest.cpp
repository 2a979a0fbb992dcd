// The machine's real folders are only ever asked about. What a test tries to delete lies in its sandbox.
#include "tests/support/FilesTest.h"
#include "utils/files/FileUtils.h"

namespace FenwoUtils {
namespace {

using ProtectedPaths = support::FilesTest;

TEST_F(ProtectedPaths, AreListedAfterWhatTheCallerHolds) {
    // Vectors compare position by position, so the order of the folders is fixed here as well. The
    // leading "earlier" shows that the call appends and does not clear the caller's list.
    const std::vector<std::string> expected{"earlier",
                                            "/Applications",
                                            "/Library",
                                            "/Library/Application Support",
                                            "/Library/Preferences",
                                            "/System",
                                            "/Users",
                                            "/usr",
                                            "/var",
                                            "/bin",
                                            "/sbin",
                                            "/etc",
                                            "/private",
                                            "/usr/local",
                                            sandbox_.home()};
    std::vector<std::string> paths{"earlier"};
    EXPECT_TRUE(FileUtils::GetKavrinSpecialPaths(paths));
    // The sandbox's own system folders follow.
    paths.resize(expected.size());
    // If the call added too few folders, resize has filled the gap with empty strings, and the
    // comparison fails here.
    EXPECT_EQ(paths, expected);
}

TEST_F(ProtectedPaths, AreKnownInAnySpelling) {
    // Paths are compared after normalising: "/usr/../usr" is /usr, and "//usr/./local/" is
    // /usr/local.
    for (const char* path :
         {"/", "//", "/usr/..", "/usr", "/usr/", "/usr/../usr", "//usr/./local/", "/bin", "/System/"})
        EXPECT_TRUE(FileUtils::IsKavrinSpecialPath(path)) << path;
    // Drops whatever the first loop logged, so that the check at the end speaks for the second
    // loop alone.
    log_.clear();
    // Whole paths must match, with their case: "/usr2" merely begins like /usr, "/USR" differs in
    // case, and "/usr/share/doc" lies below a special folder without being one.
    for (const char* path :
         {"", "/us", "/usr2", "/USR", "/usr/share/doc", "/System/x", "usr", ".", "/optional", "/var/lib/x", "/home/x"})
        EXPECT_FALSE(FileUtils::IsOSSpecialPath(path)) << path;
    EXPECT_EQ(logged(), Lines{});
}

TEST_F(ProtectedPaths, IncludeTheSystemsOwnFolders) {
    // /var/lib counts here while /var/lib/x above does not: a folder's protection as a special
    // path does not pass to what lies below it.
    for (const char* path :
         {"/boot",    "/dev",         "/home",      "/lib",       "/lib64",       "/media",    "/mnt",
          "/opt",     "/proc",        "/root",      "/run",       "/srv",         "/sys",      "/tmp",
          "/usr/bin", "/usr/include", "/usr/lib",   "/usr/lib64", "/usr/libexec", "/usr/sbin", "/usr/share",
          "/usr/src", "/var/cache",   "/var/lib",   "/var/local", "/var/lock",    "/var/log",  "/var/mail",
          "/var/opt", "/var/run",     "/var/spool", "/var/tmp",   "//var/./lib/"})
        EXPECT_TRUE(FileUtils::IsOSSpecialPath(path)) << path;
}

TEST_F(ProtectedPaths, AreNotDeletedUnlessTheCallerInsists) {
    // One file in each folder that the loop tries to delete shows afterwards whether anything was
    // removed despite the refusal.
    const std::string letter = sandbox_.write("people/ann/letter", "kept");
    const std::string program = sandbox_.write("Applications/program", "kept");
    const std::string tool = sandbox_.write("opt/tool", "kept");
    const std::string state = sandbox_.write("var/lib/state", "kept");
    // Makes people/ann the home, so that the rows below can expect both it and its parent, people,
    // to be refused.
    sandbox_.setEnvironment("HOME", sandbox_.path("people/ann"));
    // The link leads from the working folder up to the sandbox's root, so link/Applications is the
    // protected folder under another name. A check of the text alone would miss it.
    support::plant({{"link", "-> .."}});
    const std::pair<std::string, std::string> cases[] = {
        {sandbox_.path("Applications"), "System path"},
        {sandbox_.path("Applications/../Applications/"), "System path"},
        {"../Applications", "System path"},
        {"link/Applications", "System path"},
        {sandbox_.path("people/ann"), "System path"},
        {sandbox_.path("people"), "System path"},
        {sandbox_.path("opt"), "System path"},
        {sandbox_.path("var/lib/"), "System path"},
        {sandbox_.root(), "Volume Root"},
    };
    for (const auto& [path, kind] : cases) {
        EXPECT_FALSE(FileUtils::DeleteDirectoryAtPath(path, true));
        // The warnings quote the path as the caller wrote it, even when it was recognised only
        // after resolving. Equality also demands that there are just these two, in this order.
        EXPECT_EQ(logged(), (Lines{warning("Path " + path + " is a special path: " + kind),
                                   warning("Directory to delete: " + path + " is a special path, skipping.")}));
    }
    for (const std::string& kept : {letter, program, tool, state})
        EXPECT_TRUE(FileUtils::PathExists(kept)) << kept;

    // The same folder that the loop could not delete goes once the longer argument list is passed.
    // This has to come after the check of the kept files, as it removes one of them.
    EXPECT_TRUE(FileUtils::DeleteDirectoryAtPath(sandbox_.path("Applications"), true, false, nullptr, false, false));
    EXPECT_FALSE(FileUtils::PathExists(program));
}

TEST_F(ProtectedPaths, IncludeTheTopOfAMountedVolume) {
    // Mounting takes a privilege that an ordinary user lacks, so the test is skipped there and
    // does not fail.
    if (!confinement_.addVolume("disk"))
        GTEST_SKIP() << "needs the right to mount";
    support::plant({{"disk/kept", "1"}, {"disk/folder/a", "2"}});
    // The trailing slash must not hide that this is the top of the volume.
    EXPECT_FALSE(FileUtils::DeleteDirectoryAtPath("disk/", true));
    EXPECT_THAT(logged(), testing::Contains(warning("Path disk/ is a special path: Volume Root")));
    EXPECT_TRUE(FileUtils::DeleteDirectoryAtPath("disk/folder", true));
    // Only the top is protected: disk/folder is gone, while disk/kept shows that the refused call
    // had not begun to delete.
    EXPECT_EQ(support::treeOf(), (support::Tree{{"disk/kept", "1"}}));
}

}  // namespace
}  // namespace FenwoUtils
