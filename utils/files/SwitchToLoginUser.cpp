#include "utils/files/SwitchToLoginUser.h"

#include <mutex>

#include <unistd.h>

#include "platform/system/Process.h"
#include "platform/system/Users.h"

namespace FenwoUtils {
namespace {

// The process has one effective user and group id, so all switches share them.
std::mutex switchMutex;
int holders = 0;
bool switched = false;

}  // namespace

SwitchToLoginUser::SwitchToLoginUser() {
    const std::optional<platform::Account> user = platform::consoleUser();
    const std::lock_guard lock(switchMutex);
    ++holders;
    if (!switched && user && user->uid != geteuid())
        switched = platform::actAs(platform::EffectiveIds{.user = user->uid, .group = user->gid});
}

SwitchToLoginUser::~SwitchToLoginUser() {
    const std::lock_guard lock(switchMutex);
    if (--holders == 0 && switched)
        switched = !platform::actAs(std::nullopt);
}

}  // namespace FenwoUtils
