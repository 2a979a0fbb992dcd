// The handlers of one kind by message name. Every message looks a name up, from any thread, and the table changes only
// while managers initialise, so a lookup takes no lock: it reads an index of the names that nobody changes once it is
// published. A change is made under the lock and published by the next lookup as a new index.
//
// Whatever an index has named stays for the table's life, since a lookup may still be reading an older one. Storing
// what a name holds already, or binding its handler to another object, builds nothing new, so a module that is
// initialised again and again keeps the same few indexes.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "applet/AppletMessageOutput.h"
#include "utils/threads/Guarded.h"

class AppletMessageManager;

namespace platform {
class Liveness;
}

// `Argument` is std::string for a handler of the message's xmlData, or MessageObject for one of the whole message.
template <class Argument>
struct FunctionMapperEntry {
    AppletMessageOutput (AppletMessageManager::*handler)(const Argument&) = nullptr;
    // The manager that the handler runs on; without one, it runs on the manager that received the message.
    std::optional<std::weak_ptr<AppletMessageManager>> object;
    // When set, only a thread that acts for this owner finds the entry (see platform::Liveness).
    const platform::Liveness* owner = nullptr;
};

template <class Argument>
class HandlerTable {
public:
    using Entry = FunctionMapperEntry<Argument>;

    // An entry without a handler when the name has none.
    Entry find(const std::string& name) const {
        if (const Index* index = published_.load(std::memory_order_acquire))
            return entryOf(*index, name);
        const std::lock_guard lock(mutex_);
        if (!published_.load(std::memory_order_relaxed) && indexes_.size() < kMostIndexes) {
            indexes_.push_back(std::make_unique<const Index>(names_.begin(), names_.end()));
            published_.store(indexes_.back().get(), std::memory_order_release);
        }
        return entryOf(names_, name);
    }

    // A later entry for a name replaces the earlier one, when `allowed()`, which is asked under the table's lock, says
    // so: what it asks about stays so for every store that comes later.
    template <class Allowed>
    void store(const std::string& name, const Entry& entry, Allowed allowed) {
        const std::lock_guard lock(mutex_);
        if (!allowed())
            return;
        Slot*& slot = names_[name];
        const Binding binding{entry.object.value_or(std::weak_ptr<AppletMessageManager>()), entry.owner};
        if (slot && slot->handler == entry.handler && slot->bound == entry.object.has_value()) {
            slot->binding.set(binding);
            return;
        }
        slots_.emplace_back(new Slot{entry.handler, entry.object.has_value(), FenwoUtils::Guarded<Binding>(binding)});
        slot = slots_.back().get();
        published_.store(nullptr, std::memory_order_release);
    }

private:
    // The object and its owner change together, so that no lookup sees one module's object with another's owner.
    struct Binding {
        std::weak_ptr<AppletMessageManager> object;
        const platform::Liveness* owner = nullptr;
    };
    struct Slot {
        const decltype(Entry::handler) handler;
        const bool bound;
        FenwoUtils::Guarded<Binding> binding;
    };
    using Index = std::map<std::string, const Slot*>;

    // A module publishes two or three. Past this many, a table that keeps changing is read under its lock.
    static constexpr std::size_t kMostIndexes = 16;

    template <class Names>
    static Entry entryOf(const Names& names, const std::string& name) {
        const auto found = names.find(name);
        if (found == names.end())
            return {};
        const Slot& slot = *found->second;
        const Binding binding = slot.binding.get();
        if (!slot.bound)
            return {slot.handler, std::nullopt, binding.owner};
        return {slot.handler, binding.object, binding.owner};
    }

    mutable std::mutex mutex_;
    // Under the lock.
    std::map<std::string, Slot*> names_;
    std::vector<std::unique_ptr<Slot>> slots_;
    mutable std::vector<std::unique_ptr<const Index>> indexes_;
    // What lookups read; null while the names have changed since it was made.
    mutable std::atomic<const Index*> published_ = nullptr;
};
