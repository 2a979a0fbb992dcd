// No exception may reach the host, neither from an entry point nor from a thread or callback of the module.
#pragma once

#include <exception>

#include "utils/logging/Log.h"

// Runs `work`. False, and an error line that names `where`, when it throws.
template <class Work>
bool contained(const char* where, Work&& work) noexcept {
    constexpr ModuleLog kBoundaryLog{""};
    try {
        work();
        return true;
    } catch (const std::exception& exception) {
        kBoundaryLog.error("Exception in %s: %s", where, exception.what());
    } catch (...) {
        kBoundaryLog.error("Exception in %s", where);
    }
    return false;
}
