#include "tests/support/Confinement.h"

#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>

namespace fs = std::filesystem;

namespace support {
namespace {

bool makeReadOnlyExcept(const char* folder) {
    mount_attr readOnly{.attr_set = MOUNT_ATTR_RDONLY, .propagation = MS_PRIVATE};
    if (mount_setattr(AT_FDCWD, "/", AT_RECURSIVE, &readOnly, sizeof readOnly) != 0)
        return false;
    mount_attr writable{.attr_clr = MOUNT_ATTR_RDONLY};
    return mount(folder, folder, nullptr, MS_BIND, nullptr) == 0 &&
           mount_setattr(AT_FDCWD, folder, 0, &writable, sizeof writable) == 0;
}

}  // namespace

Confinement::Confinement(const Sandbox& sandbox)
    : previousMounts_(open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC)),
      previousRoot_(open("/", O_PATH | O_CLOEXEC)),
      previousFolder_(open(".", O_PATH | O_CLOEXEC)) {
    hasOwnMounts_ = previousMounts_ && unshare(CLONE_NEWNS) == 0;
    isReadOnly_ = hasOwnMounts_ && makeReadOnlyExcept(sandbox.root().c_str());
    fs::current_path(sandbox.makeFolder("work"));
}

Confinement::~Confinement() {
    // Going back is refused while another thread shares the working folder, and it resets the root.
    const bool isBack = !hasOwnMounts_ || (unshare(CLONE_FS) == 0 && setns(previousMounts_.get(), CLONE_NEWNS) == 0 &&
                                           fchdir(previousRoot_.get()) == 0 && chroot(".") == 0);
    if (!isBack || (previousFolder_ && fchdir(previousFolder_.get()) != 0))
        std::abort();
}

bool Confinement::addVolume(const std::string& folder) const {
    fs::create_directories(folder);
    return isReadOnly_ && mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") == 0;
}

}  // namespace support
