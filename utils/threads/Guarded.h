// A value that several threads share. It can only be reached under its lock, and the lock never outlives one call:
// what with() runs must not call the host or wait for the main thread.
#pragma once

#include <mutex>
#include <utility>

namespace FenwoUtils {

template <class T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}

    T get() const {
        const std::lock_guard lock(mutex_);
        return value_;
    }

    // The old value is destroyed outside the lock.
    void set(T value) { exchange(std::move(value)); }

    T exchange(T value) {
        const std::lock_guard lock(mutex_);
        return std::exchange(value_, std::move(value));
    }

    template <class Function>
    auto with(Function&& function) {
        const std::lock_guard lock(mutex_);
        return function(value_);
    }

    template <class Function>
    auto with(Function&& function) const {
        const std::lock_guard lock(mutex_);
        return function(value_);
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

}  // namespace FenwoUtils
