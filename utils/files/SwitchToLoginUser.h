// While one lives, the whole process, every thread included, has the console user's effective user id and primary
// group. They may overlap, on any threads: the ids come back when the last one ends. A process that may not switch
// stays as it is. A program started meanwhile without an identity of its own runs as the process itself.
#pragma once

namespace FenwoUtils {

class SwitchToLoginUser {
public:
    SwitchToLoginUser();
    SwitchToLoginUser(const SwitchToLoginUser&) = delete;
    SwitchToLoginUser& operator=(const SwitchToLoginUser&) = delete;
    ~SwitchToLoginUser();
};

}  // namespace FenwoUtils
