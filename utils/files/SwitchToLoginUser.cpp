#include "utils/files/SwitchToLoginUser.h"

#include <mutex>
#include <tuple>

#include <unistd.h>

#include "platform/system/Users.h"

namespace FenwoUtils {
namespace {

// The process has one effective user id, so all switches share one record of it.
std::mutex switchMutex;
int holders = 0;
std::optional<uid_t> userToRestore;

}  // namespace

SwitchToLoginUser::SwitchToLoginUser() {
    const std::optional<platform::Account> user = platform::consoleUser();
    const std::lock_guard lock(switchMutex);
    ++holders;
    if (const uid_t current = geteuid(); !userToRestore && user && user->uid != current && seteuid(user->uid) == 0)
        userToRestore = current;
}

SwitchToLoginUser::~SwitchToLoginUser() {
    const std::lock_guard lock(switchMutex);
    if (--holders == 0 && userToRestore) {
        std::ignore = seteuid(*userToRestore);
        userToRestore.reset();
    }
}

}  // namespace FenwoUtils
