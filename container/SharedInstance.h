// Makes a class a singleton that is created on first use, from any thread. Whoever holds the instance keeps it alive
// past DestroyInstance().
#pragma once

#include <memory>

#include "utils/threads/Guarded.h"

template <class T>
class SharedInstance {
public:
    static std::shared_ptr<T> GetInstance() {
        return instance().with([](auto& shared) { return shared ? shared : shared = std::make_shared<T>(); });
    }
    static bool InstanceExists() { return instance().get() != nullptr; }
    static void DestroyInstance() { instance().set(nullptr); }

private:
    static FenwoUtils::Guarded<std::shared_ptr<T>>& instance() {
        static FenwoUtils::Guarded<std::shared_ptr<T>> _instance;
        return _instance;
    }
};
