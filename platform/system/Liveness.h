// Whether an owner may still act, asked where it acts. An owner (the module's context) is live until it ends, and a
// thread acts for at most one owner at a time: the one whose Scope it is in. Every send to the host, every started
// program, every stored value and every window operation asks mayAct() at that moment, so that work which began for
// an owner does nothing once that owner has ended, whatever thread it runs on and however long it was held up.
//
// A thread in no Scope acts for no owner and may act. Until some owner in the process has ended, the check is one
// atomic load; after that, a thread-local read and a second atomic load.
#pragma once

#include <atomic>
#include <utility>

namespace platform {

class Liveness {
public:
    Liveness() = default;
    Liveness(const Liveness&) = delete;
    Liveness& operator=(const Liveness&) = delete;

    bool live() const { return live_.load(std::memory_order_acquire); }
    // Never undone.
    void end() {
        anyEnded_.store(true);
        live_.store(false, std::memory_order_release);
    }

    // While one lives, its thread acts for `owner`; null for no owner. Scopes nest, and the inner one counts.
    class Scope {
    public:
        explicit Scope(const Liveness* owner) : outer_(std::exchange(current_, owner)) {}
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() { current_ = outer_; }

    private:
        const Liveness* const outer_;
    };

    // The owner that the calling thread acts for, or null.
    static const Liveness* current() { return current_; }
    // False when the calling thread acts for an owner that has ended.
    static bool mayAct() {
        // A check that reads false here comes before any end, as one would that came just before it.
        if (!anyEnded_.load())
            return true;
        const Liveness* owner = current_;
        return !owner || owner->live();
    }

private:
    std::atomic<bool> live_ = true;
    static inline std::atomic<bool> anyEnded_ = false;
    static inline thread_local const Liveness* current_ = nullptr;
};

}  // namespace platform
