#include "utils/files/SwitchToLoginUser.h"

#include <mutex>
#include <tuple>

#include <unistd.h>

#include "platform/system/Users.h"

namespace FenwoUtils {
namespace {

struct Ids {
    uid_t user;
    gid_t group;
};

// The process has one effective user and group id, so all switches share one record of them.
std::mutex switchMutex;
int holders = 0;
std::optional<Ids> idsToRestore;

}  // namespace

SwitchToLoginUser::SwitchToLoginUser() {
    const std::optional<platform::Account> user = platform::consoleUser();
    const std::lock_guard lock(switchMutex);
    ++holders;
    const Ids current{geteuid(), getegid()};
    if (idsToRestore || !user || user->uid == current.user)
        return;
    // The group goes first, while the process still may change it: what is made meanwhile belongs to the user's group.
    std::ignore = setegid(user->gid);
    if (seteuid(user->uid) == 0)
        idsToRestore = current;
    else
        std::ignore = setegid(current.group);
}

SwitchToLoginUser::~SwitchToLoginUser() {
    const std::lock_guard lock(switchMutex);
    if (--holders == 0 && idsToRestore) {
        std::ignore = seteuid(idsToRestore->user);
        std::ignore = setegid(idsToRestore->group);
        idsToRestore.reset();
    }
}

}  // namespace FenwoUtils
