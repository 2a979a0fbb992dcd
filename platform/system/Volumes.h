// The mounted file systems, as the kernel reports them at each call. A sandbox that brings a mount table or block
// devices of its own ("proc/self/mounts", "sys/class/block") is answered from those.
#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

struct Volume {
    std::string mountPoint;
    std::string device;
    std::string type;

    // Its label, or else the name of the folder where it is mounted.
    std::string name() const;
    bool isRemote() const;
    // Removable media and mounted images.
    bool isRemovable() const;
    // Nothing for a volume without a disk of its own.
    std::optional<bool> isSolidState() const;
};

std::vector<Volume> mountedVolumes();

// The volume that holds an existing item; otherwise `error` says why there is none.
std::optional<Volume> volumeOf(const std::string& path, std::error_code& error);
std::optional<Volume> volumeOf(const std::string& path);

// Whether names that differ only in case are different files there. Nothing for a path that does not exist.
std::optional<bool> isCaseSensitive(const std::string& path);

}  // namespace platform
