// FileUtils: mounting disk images, and finding the one that the application came from.
#include <cstdint>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/Bundle.h"
#include "platform/system/ByteOrder.h"
#include "platform/system/FileDescriptor.h"
#include "platform/system/Files.h"
#include "platform/system/Process.h"
#include "platform/system/Root.h"
#include "platform/system/Translocation.h"
#include "platform/system/Volumes.h"
#include "platform/system/Workspace.h"
#include "utils/files/FileLog.h"
#include "utils/files/FileUtils.h"
#include "utils/os/OSUtils.h"

namespace fs = std::filesystem;
using platform::PropertyList;

namespace FenwoUtils {
namespace {

constexpr char kImageTool[] = "/usr/bin/hdiutil";
constexpr OSUtils::OSVersion kFirstWithTranslocation{10, 12, 0};

// An image ends with a trailer, which says where its XML lies.
constexpr std::size_t kTrailerSize = 512;
constexpr std::size_t kXmlOffsetField = 216;
constexpr std::size_t kXmlLengthField = 224;
constexpr std::uint64_t kMaxXmlLength = 256 << 20;

bool succeeded(const std::optional<platform::Outcome>& outcome) {
    return outcome && outcome->status == 0;
}

std::optional<platform::Outcome> listImages(platform::Output output) {
    return platform::runTool(kImageTool, {"info", "-plist"}, output);
}

std::optional<std::string> mountPointOf(const std::string& image, const PropertyList& listing) {
    for (const PropertyList& listed : listing["images"].items()) {
        const std::optional<std::string> path = listed["image-path"].text();
        if (!path || platform::standardizedPath(*path) != platform::standardizedPath(image))
            continue;
        for (const PropertyList& entity : listed["system-entities"].items()) {
            if (std::optional<std::string> mountPoint = entity["mount-point"].text())
                return mountPoint;
        }
        break;
    }
    return std::nullopt;
}

std::optional<std::string> imageMountedAt(const std::string& mountPathOrDevice, const PropertyList& listing) {
    for (const PropertyList& listed : listing["images"].items()) {
        for (const PropertyList& entity : listed["system-entities"].items()) {
            if (entity["mount-point"].text() == mountPathOrDevice || entity["dev-entry"].text() == mountPathOrDevice)
                return listed["image-path"].text();
        }
    }
    return std::nullopt;
}

bool systemTranslocates() {
    OSUtils::OSVersion version;
    return OSUtils::GetCurrentOSVersion(version) && version >= kFirstWithTranslocation;
}

// A translocated application no longer runs from its volume, which is then known by the copy that it holds.
std::optional<platform::Volume> volumeOfOrigin(const fs::path& application) {
    const bool byContent = systemTranslocates();
    for (const platform::Volume& volume : platform::mountedVolumes()) {
        const std::string top = volume.mountPoint + '/';
        if (!top.starts_with(platform::belowRoot("/Volumes/")))
            continue;
        if (byContent ? platform::haveSameContents(top / application.filename(), application)
                      : application.string().starts_with(top))
            return volume;
    }
    return std::nullopt;
}

// Nothing unless all of it lies within the file.
std::optional<std::string> readRange(const platform::FileDescriptor& file, std::uint64_t fileSize, std::uint64_t offset,
                                     std::uint64_t length) {
    if (offset > fileSize || length > fileSize - offset || length > kMaxXmlLength)
        return std::nullopt;
    std::string bytes(length, '\0');
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t count = TEMP_FAILURE_RETRY(
            pread(file.get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done)));
        if (count <= 0)
            return std::nullopt;
        done += count;
    }
    return bytes;
}

// The image is opened once and measured as opened, so that a pipe put in its place after a look by name holds
// nothing up, and what is read is the file that was measured.
std::optional<std::string> embeddedXml(const std::string& image) {
    const platform::FileDescriptor file(open(image.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!file || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const std::uint64_t size = status.st_size;
    if (size < kTrailerSize)
        return std::nullopt;
    const std::optional<std::string> trailer = readRange(file, size, size - kTrailerSize, kTrailerSize);
    if (!trailer)
        return std::nullopt;
    return readRange(file, size, platform::bigEndian(trailer->substr(kXmlOffsetField, 8)),
                     platform::bigEndian(trailer->substr(kXmlLengthField, 8)));
}

}  // namespace

bool FileUtils::MountDmgAtPath(const std::string& image, const std::string& mountPoint, std::string& actualMountPoint,
                               bool, bool& mountedNow, Logger* logger) {
    if (succeeded(platform::runTool(
            kImageTool, {"attach", platform::asOperand(image), "-noverify", "-noautoopen", "-nobrowse", "-noautofsck",
                         "-readonly", "-quiet", "-mountpoint", mountPoint}))) {
        actualMountPoint = mountPoint;
        mountedNow = true;
        return !actualMountPoint.empty();
    }

    kFileLog.to(logger).error("NOTE Failed to mount the package dmg. checking if already mounted...");
    actualMountPoint.clear();
    const std::optional<platform::Outcome> listing = listImages(platform::Output::kCapture);
    if (!succeeded(listing)) {
        kFileLog.to(logger).error("Error Failed to find the already mounted location ....");
        return false;
    }
    if (const std::optional<std::string> place = mountPointOf(image, PropertyList::parse(listing->output))) {
        actualMountPoint = *place;
        mountedNow = false;
    }
    return !actualMountPoint.empty();
}

bool FileUtils::UnmountDmgAtPath(const std::string& mountPath, Logger* logger) {
    if (succeeded(platform::runTool(kImageTool, {"detach", platform::asOperand(mountPath), "-quiet"})))
        return true;
    kFileLog.to(logger).error("Error Failed to unmount");
    return false;
}

bool FileUtils::GetDmgPathFromMountPath(const std::string& mountPathOrDevice, std::string& image) {
    if (mountPathOrDevice.empty())
        return false;
    kFileLog.info("DMGMount path is %s ", mountPathOrDevice);
    const std::string listing = listImages(platform::Output::kCaptureWithErrors).value_or(platform::Outcome{}).output;
    const std::optional<std::string> found = imageMountedAt(mountPathOrDevice, PropertyList::parse(listing));
    if (found)
        image = *found;
    return found.has_value();
}

bool FileUtils::GetSelfDmgPath(const std::string& sourceFolder, std::string& image, std::string& mountPath) {
    fs::path application = platform::Bundle::main().path();
    kFileLog.info("getSelfDmgPath sourcePathValue: %s appPath: %s ", sourceFolder, application.string());
    if (!sourceFolder.empty())
        application = sourceFolder / application.filename();

    image.clear();
    const std::optional<platform::Volume> volume = volumeOfOrigin(application);
    if (!volume || !volume->isRemovable())
        return false;
    mountPath = volume->mountPoint;
    return GetDmgPathFromMountPath(mountPath, image);
}

bool FileUtils::GetEmbeddedDataFromDMG(const std::string& image, std::string& xml) {
    kFileLog.info("Mounted DMG path : %s", image);
    const std::optional<std::string> bytes = embeddedXml(image);
    if (!bytes) {
        kFileLog.error("Unable to read DMG file from path: %s", image);
        return false;
    }
    xml = bytes->substr(0, bytes->find('\0'));
    return true;
}

bool FileUtils::GetMountPathForTranslocatedApp(const std::string& url, std::string& originalPath) {
    const std::optional<platform::Translocation> answer =
        systemTranslocates() ? platform::translocationOf(url) : std::nullopt;
    if (!answer)
        return false;
    if (!answer->isTranslocated) {
        kFileLog.info("Specified path %s is not translocated", url);
        return false;
    }
    kFileLog.info("Specified path %s is translocated", url);
    if (answer->originUrl.empty())
        return false;
    originalPath = answer->originUrl;
    kFileLog.info("Original path for translocated path is %s", originalPath);
    StringUtils::Replace(originalPath, "file://", "");
    return true;
}

}  // namespace FenwoUtils
