// The machine's accounts, and the person sitting at it. Nothing is cached, and any thread may ask.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

struct Account {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
    // HOME for the process's own user; otherwise the recorded home, which in a sandbox lies below its root.
    std::string home;
};

// The process's own user always has an account, even where the user database does not list it.
std::optional<Account> accountOf(uid_t uid);
std::optional<Account> accountNamed(const std::string& name);

// Every group of the account, its primary one included.
std::vector<gid_t> groupsOf(const Account& account);

// The process's real user; for root, whoever is active on the first seat. A sandbox has no seat: there it is the owner
// of its "dev/console" when that exists. Nobody, when that user has no account.
std::optional<Account> consoleUser();

// The home of the effective user, or "".
std::string homeFolder();

}  // namespace platform
