#include "platform/system/Users.h"

#include <cerrno>
#include <cstdlib>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <systemd/sd-login.h>
#include <unistd.h>

#include "platform/system/Root.h"

namespace platform {
namespace {

std::string homeOf(uid_t uid, const char* recorded) {
    const char* own = uid == getuid() ? secure_getenv("HOME") : nullptr;
    if (!own || !*own)
        return recorded && *recorded ? belowRoot(recorded) : "";
    std::string home = own;
    while (home.size() > 1 && home.ends_with('/'))
        home.pop_back();
    return home;
}

template <class Key>
std::optional<Account> lookUp(int (*query)(Key, passwd*, char*, std::size_t, passwd**), Key key) {
    std::vector<char> texts(1024);
    passwd entry{};
    passwd* found = nullptr;
    while (query(key, &entry, texts.data(), texts.size(), &found) == ERANGE)
        texts.resize(texts.size() * 2);
    if (!found)
        return std::nullopt;
    return Account{entry.pw_name, entry.pw_uid, entry.pw_gid, homeOf(entry.pw_uid, entry.pw_dir)};
}

uid_t consoleUserId() {
    if (isSandboxed()) {
        struct stat console {};
        return stat(belowRoot("/dev/console").c_str(), &console) == 0 ? console.st_uid : getuid();
    }
    uid_t active = 0;
    return getuid() == 0 && sd_seat_get_active("seat0", nullptr, &active) >= 0 ? active : getuid();
}

}  // namespace

std::optional<Account> accountOf(uid_t uid) {
    std::optional<Account> account = lookUp(getpwuid_r, uid);
    if (!account && uid == getuid())
        return Account{std::to_string(uid), uid, getgid(), homeOf(uid, nullptr)};
    return account;
}

std::optional<Account> accountNamed(const std::string& name) {
    return lookUp(getpwnam_r, name.c_str());
}

std::vector<gid_t> groupsOf(const Account& account) {
    std::vector<gid_t> groups;
    int count = 1;
    do {
        groups.resize(count);
    } while (getgrouplist(account.name.c_str(), account.gid, groups.data(), &count) < 0);
    groups.resize(count);
    return groups;
}

std::optional<Account> consoleUser() {
    return accountOf(consoleUserId());
}

std::string homeFolder() {
    const std::optional<Account> account = accountOf(geteuid());
    return account ? account->home : "";
}

}  // namespace platform
