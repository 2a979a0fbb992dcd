// For tests of code that deletes. While one lives, the working folder is the sandbox's "work", and for this thread and
// whatever it starts the whole machine is read-only except the sandbox, so that even faulty code can do no harm.
// The read-only view needs the right to mount; it is private, and no other process sees it.
#pragma once

#include <string>

#include "platform/system/FileDescriptor.h"
#include "tests/support/Sandbox.h"

namespace support {

class Confinement {
public:
    explicit Confinement(const Sandbox& sandbox);
    Confinement(const Confinement&) = delete;
    Confinement& operator=(const Confinement&) = delete;
    ~Confinement();

    // Makes a folder and mounts a real volume of 256 KiB on it. False without the right to mount.
    [[nodiscard]] bool addVolume(const std::string& folder) const;

private:
    platform::FileDescriptor previousMounts_;
    platform::FileDescriptor previousRoot_;
    platform::FileDescriptor previousFolder_;
    bool hasOwnMounts_ = false;
    bool isReadOnly_ = false;
};

}  // namespace support
