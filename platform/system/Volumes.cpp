#include "platform/system/Volumes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <mntent.h>
#include <sys/ioctl.h>

#include "platform/system/FileDescriptor.h"
#include "platform/system/Files.h"
#include "platform/system/Root.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::string_view kRemoteTypes[] = {"afpfs", "afs", "ceph", "cifs", "nfs", "nfs4", "smb3", "smbfs"};
constexpr std::string_view kCaseBlindTypes[] = {"exfat", "hfs", "hfsplus", "msdos", "vfat"};

fs::path kernelPath(const char* path) {
    const std::string sandboxed = belowRoot(path);
    return isNameTaken(sandboxed) ? sandboxed : path;
}

// Such as "sda1", whichever link the volume was mounted through.
std::string blockDeviceName(const std::string& device) {
    std::error_code error;
    return device.starts_with("/dev/") ? fs::weakly_canonical(device, error).filename().string() : "";
}

std::optional<bool> diskFlag(const std::string& device, const char* attribute) {
    const std::string name = blockDeviceName(device);
    if (name.empty())
        return std::nullopt;
    const fs::path node = kernelPath("/sys/class/block") / name;
    const fs::path disk = isNameTaken(node / "partition") ? node / ".." : node;
    const std::optional<std::string> value = readFile(disk / attribute);
    return value ? std::optional(value->starts_with('1')) : std::nullopt;
}

// The device manager writes a blank, and other awkward bytes, as "\x20".
std::string unescapedLabel(std::string label) {
    for (std::size_t at = 0; (at = label.find("\\x", at)) != label.npos && at + 4 <= label.size(); ++at) {
        unsigned char byte = '?';
        std::from_chars(label.data() + at + 2, label.data() + at + 4, byte, 16);
        label.replace(at, 4, 1, static_cast<char>(byte));
    }
    return label;
}

}  // namespace

std::string Volume::name() const {
    std::error_code error;
    for (fs::directory_iterator label(kernelPath("/dev/disk/by-label"), error), end; label != end;
         label.increment(error)) {
        const fs::path target = fs::read_symlink(*label, error);
        if (!error && target.filename() == blockDeviceName(device))
            return unescapedLabel(label->path().filename());
    }
    return mountPoint == "/" ? mountPoint : fs::path(mountPoint).filename().string();
}

bool Volume::isRemote() const {
    // A source that is no device is not enough: "tmpfs" and "overlay" are local, "host:/share" is not.
    const bool namesHost = !device.starts_with('/') && device.find(':') != device.npos;
    return namesHost || std::ranges::count(kRemoteTypes, type) > 0;
}

bool Volume::isRemovable() const {
    return blockDeviceName(device).starts_with("loop") || diskFlag(device, "removable").value_or(false);
}

std::optional<bool> Volume::isSolidState() const {
    const std::optional<bool> rotates = diskFlag(device, "queue/rotational");
    return rotates ? std::optional(!*rotates) : std::nullopt;
}

std::vector<Volume> mountedVolumes() {
    std::vector<Volume> volumes;
    const std::unique_ptr<FILE, int (*)(FILE*)> table(setmntent(kernelPath("/proc/self/mounts").c_str(), "r"),
                                                      endmntent);
    mntent entry{};
    std::array<char, 16384> texts;
    while (table && getmntent_r(table.get(), &entry, texts.data(), texts.size()))
        volumes.push_back({entry.mnt_dir, entry.mnt_fsname, entry.mnt_type});
    return volumes;
}

std::optional<Volume> volumeOf(const std::string& path, std::error_code& error) {
    const std::string resolved = fs::canonical(path, error);
    if (error)
        return std::nullopt;
    // The innermost mount wins, and of two in one place the later.
    std::optional<Volume> found;
    for (Volume& volume : mountedVolumes()) {
        const bool holdsPath = volume.mountPoint == "/" || (resolved + '/').starts_with(volume.mountPoint + '/');
        if (holdsPath && (!found || volume.mountPoint.size() >= found->mountPoint.size()))
            found = std::move(volume);
    }
    if (!found)
        error = std::make_error_code(std::errc::no_such_device);
    return found;
}

std::optional<Volume> volumeOf(const std::string& path) {
    std::error_code ignored;
    return volumeOf(path, ignored);
}

std::optional<bool> isCaseSensitive(const std::string& path) {
    const std::optional<Volume> volume = volumeOf(path);
    if (!volume)
        return std::nullopt;
    // Some file systems fold case folder by folder.
    const FileDescriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    long flags = 0;
    if (folder && ioctl(folder.get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL))
        return false;
    return std::ranges::count(kCaseBlindTypes, volume->type) == 0;
}

}  // namespace platform
