#include "platform/system/Bundle.h"
#include "tests/support/Background.h"
#include "tests/support/FilesTest.h"
#include "tests/support/Programs.h"
#include "tests/support/Swapping.h"
#include "utils/files/FileUtils.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace FenwoUtils {
namespace {

using support::Arguments;
using testing::ElementsAre;

const Arguments kListCall{"info", "-plist"};
const std::string kAttachFailed = "NOTE Failed to mount the package dmg. checking if already mounted...";

// An image's entry in the tool's listing: a whole device, then a partition that is mounted.
std::string listed(const std::string& image, const std::string& device, const std::string& mountPoint) {
    const auto text = [](const std::string& key, const std::string& value) {
        return "<key>" + key + "</key><string>" + value + "</string>";
    };
    return "<dict>" + text("image-path", image) + "<key>system-entities</key><array><dict>" +
           text("dev-entry", device) + "</dict><dict>" + text("mount-point", mountPoint) + "</dict></array></dict>";
}

std::string listingOf(const std::string& images) {
    return "<plist><dict><key>images</key><array>" + images + "</array></dict></plist>";
}

class DiskImages : public support::FilesTest {
protected:
    // A tool that lists this, and ends every other command with `status`.
    void installTool(const std::string& listing, int status) {
        const std::string file = sandbox_.write("listing", listing);
        sandbox_.addRecordingTool("usr/bin/hdiutil",
                                  "[ \"$1\" = info ] && exec cat '" + file + "'; exit " + std::to_string(status));
    }

    void setSystemVersion(const std::string& version) {
        sandbox_.write("System/Library/CoreServices/SystemVersion.plist",
                       support::propertyListOf({{"ProductVersion", version}}));
    }

    bool mount(const std::string& image) {
        mountedAt_ = "earlier";
        return FileUtils::MountDmgAtPath(image, "/Volumes/Wanted", mountedAt_, false, mountedNow_);
    }

    std::string mountedAt_;
    bool mountedNow_ = false;
};

TEST_F(DiskImages, AreMountedAndUnmountedByTheSystemTool) {
    installTool("", 0);
    EXPECT_TRUE(mount("/my $image.dmg"));
    EXPECT_EQ(std::pair(mountedAt_, mountedNow_), std::pair("/Volumes/Wanted"s, true));
    EXPECT_TRUE(FileUtils::UnmountDmgAtPath("/Volumes/Wanted"));
    EXPECT_THAT(sandbox_.callsOf("hdiutil"),
                ElementsAre(Arguments{"attach", "/my $image.dmg", "-noverify", "-noautoopen", "-nobrowse",
                                      "-noautofsck", "-readonly", "-quiet", "-mountpoint", "/Volumes/Wanted"},
                            Arguments{"detach", "/Volumes/Wanted", "-quiet"}));
    EXPECT_EQ(logged(), Lines{});
}

TEST_F(DiskImages, OneThatIsMountedAlreadyIsFoundWhereItIs) {
    installTool(
        listingOf(listed("/a.dmg", "/dev/disk2", "/Volumes/A") + listed("/x/../b.dmg", "/dev/disk3", "/Volumes/B")), 1);
    mountedNow_ = true;
    EXPECT_TRUE(mount("//b.dmg"));
    EXPECT_EQ(std::pair(mountedAt_, mountedNow_), std::pair("/Volumes/B"s, false));
    EXPECT_EQ(sandbox_.callsOf("hdiutil").back(), kListCall);
    EXPECT_EQ(logged(), Lines{error(kAttachFailed)});
}

TEST_F(DiskImages, AreNotFoundInAListingThatIsOfNoUse) {
    for (const std::string& listing :
         {""s, "<plist><dict><key>ima"s, "<plist><array/></plist>"s, support::propertyListOf({{"images", "text"}}),
          listingOf("<string>/a.dmg</string><dict><key>image-path</key><string>/a.dmg</string></dict>"),
          listingOf(listed("/a.dmg", "/dev/disk2", "")), listingOf(listed("/b.dmg", "/dev/disk2", "/Volumes/B"))}) {
        installTool(listing, 1);
        std::string image;
        EXPECT_FALSE(mount("/a.dmg")) << listing;
        EXPECT_EQ(mountedAt_, "");
        EXPECT_FALSE(FileUtils::GetDmgPathFromMountPath("/Volumes/A", image));
    }
}

TEST_F(DiskImages, NothingSucceedsWithoutAToolThatWorks) {
    for (const bool isInstalled : {false, true}) {
        if (isInstalled)
            sandbox_.addRecordingTool("usr/bin/hdiutil", "exit 1");
        std::string image;
        EXPECT_FALSE(mount("/a.dmg"));
        EXPECT_FALSE(FileUtils::UnmountDmgAtPath("/Volumes/A"));
        EXPECT_FALSE(FileUtils::GetDmgPathFromMountPath("/Volumes/A", image));
        EXPECT_EQ(logged(),
                  (Lines{error(kAttachFailed), error("Error Failed to find the already mounted location ...."),
                         error("Error Failed to unmount"), info("DMGMount path is /Volumes/A ")}));
    }
}

TEST_F(DiskImages, AreFoundByTheExactMountPointOrDevice) {
    installTool(listingOf(listed("/a.dmg", "/dev/disk2", "/Volumes/A") + listed("/b.dmg", "/dev/disk3", "/Volumes/B")),
                1);
    const std::pair<std::string, std::string> cases[] = {
        {"/Volumes/B", "/b.dmg"}, {"/dev/disk2", "/a.dmg"}, {"/Volumes/B/", "none"}, {"", "none"}};
    for (const auto& [place, expected] : cases) {
        std::string image = "none";
        EXPECT_EQ(FileUtils::GetDmgPathFromMountPath(place, image), expected != "none") << place;
        EXPECT_EQ(image, expected);
    }
    EXPECT_EQ(sandbox_.callsOf("hdiutil"), std::vector(3, kListCall));
}

TEST_F(DiskImages, TheApplicationsOwnIsKnownByContentOrOnOldSystemsByPlace) {
    const std::string program = fs::path(platform::Bundle::main().path()).filename() / "program";
    std::string table, images;
    for (const auto& [folder, device] : {std::pair{"mnt/Same", "/dev/loop0"},
                                         {"Volumes/Other", "/dev/loop1"},
                                         {"Volumes/Same", "/dev/loop2"},
                                         {"Volumes/Fixed", "/dev/hovi1"}}) {
        sandbox_.write(folder + ('/' + program), fs::path(folder).filename());
        table += device + (' ' + sandbox_.path(folder)) + " hfsplus ro 0 0\n";
        images += listed(folder + ".dmg"s, device, sandbox_.path(folder));
    }
    sandbox_.write("proc/self/mounts", table);
    sandbox_.write("translocated/" + program, "Same");
    installTool(listingOf(images), 1);

    const struct {
        std::string system, sourceFolder, volume;
    } cases[] = {
        {"11.0", "translocated", "Volumes/Same"},
        {"10.12", "translocated", "Volumes/Same"},
        {"11.0", "Volumes/Fixed", ""},
        {"11.0", "missing", ""},
        {"10.11", "translocated", ""},
        {"10.11", "Volumes/Other", "Volumes/Other"},
    };
    for (const auto& [system, sourceFolder, volume] : cases) {
        SCOPED_TRACE(system + ' ' + sourceFolder);
        setSystemVersion(system);
        std::string image = "earlier", mountPath;
        EXPECT_EQ(FileUtils::GetSelfDmgPath(sandbox_.path(sourceFolder), image, mountPath), !volume.empty());
        EXPECT_EQ(image, volume.empty() ? "" : volume + ".dmg");
        EXPECT_EQ(mountPath, volume.empty() ? "" : sandbox_.path(volume));
        EXPECT_EQ(logged().at(0), info("getSelfDmgPath sourcePathValue: " + sandbox_.path(sourceFolder) +
                                       " appPath: " + platform::Bundle::main().path() + ' '));
    }
}

std::string imageWith(const std::string& body, std::uint64_t xmlOffset, std::uint64_t xmlLength) {
    std::string trailer(216, '\xFF');
    for (const std::uint64_t field : {xmlOffset, xmlLength}) {
        for (int shift = 56; shift >= 0; shift -= 8)
            trailer += static_cast<char>(field >> shift);
    }
    trailer.resize(512, '\xFF');
    return body + trailer;
}

TEST_F(DiskImages, TheTrailerLeadsToTheXmlButNeverOutOfTheFile) {
    const std::string body = std::string(300, '.') + "<xml/>\0rest"s;
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {imageWith(body, 300, 11), "<xml/>"},
        {imageWith(body, 301, 3), "xml"},
        {imageWith("", 0, 0), ""},
        {imageWith(body, 300, 11 + 513), std::nullopt},
        {imageWith(body, 300, UINT64_MAX), std::nullopt},
        {imageWith(body, UINT64_MAX, 2), std::nullopt},
        {imageWith("", 0, 0).substr(1), std::nullopt},
        {support::kPipe, std::nullopt},
    };
    for (const auto& [image, expected] : cases) {
        replant({{"image", image}});
        std::string xml = "untouched";
        EXPECT_EQ(FileUtils::GetEmbeddedDataFromDMG("image", xml), expected.has_value());
        EXPECT_EQ(xml, expected.value_or("untouched"));
        Lines lines{info("Mounted DMG path : image")};
        if (!expected)
            lines.push_back(error("Unable to read DMG file from path: image"));
        EXPECT_EQ(logged(), lines);
    }
}

// Another process swaps the image for a pipe again and again: the image is read as what was measured, and nothing
// waits on the pipe's other end.
TEST_F(DiskImages, AnImageSwappedForAPipeHoldsNoRead) {
    support::plant({{"image", imageWith(std::string(300, '.') + "<xml/>", 300, 6)}, {"pipe", support::kPipe}});
    const support::Swapping swapping(absolute("image"), absolute("pipe"));
    int found = 0;
    support::Background([&] {
        for (int round = 0; round < 3000; ++round) {
            std::string xml;
            found += FileUtils::GetEmbeddedDataFromDMG("image", xml) && xml == "<xml/>";
        }
        return true;
    }).result();
    EXPECT_GT(found, 0);
}

TEST_F(DiskImages, TranslocationIsAskedOfTheServiceWhereThereIsOne) {
    const support::LogLine isTranslocated = info("Specified path file:///t/A.app is translocated");
    const struct {
        std::string system, service, origin;
        Lines lines;
    } cases[] = {
        {"11.0", "", "", {}},
        {"11.0", "exit 1", "", {info("Specified path file:///t/A.app is not translocated")}},
        {"11.0", "exit 0", "", {isTranslocated}},
        {"11.0",
         "echo file:///Volumes/é/A.app/",
         "/Volumes/é/A.app/",
         {isTranslocated, info("Original path for translocated path is file:///Volumes/é/A.app/")}},
        {"10.11", "echo file:///Volumes/é/A.app/", "", {}},
    };
    for (const auto& [system, service, origin, lines] : cases) {
        setSystemVersion(system);
        if (!service.empty())
            sandbox_.addRecordingTool("usr/libexec/translocation-origin", service);
        std::string path;
        EXPECT_EQ(FileUtils::GetMountPathForTranslocatedApp("file:///t/A.app", path), !origin.empty()) << service;
        EXPECT_EQ(path, origin);
        EXPECT_EQ(logged(), lines);
    }
    EXPECT_EQ(sandbox_.callsOf("translocation-origin"), std::vector(3, Arguments{"file:///t/A.app"}));
}

}  // namespace
}  // namespace FenwoUtils
