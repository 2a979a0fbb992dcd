#include "container/UIEngine.h"

#include <array>
#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

#include "container/Applets.h"
#include "container/ApplicationContext.h"
#include "container/ContainerMessageManager.h"
#include "utils/logging/Contained.h"
#include "utils/strings/StringUtils.h"

namespace engine {
namespace {

constexpr ModuleLog kLog{"UIEngine"};

// A module has three views with callbacks at most; the rest keeps a released function unused for a long while.
constexpr int kCallbackSlots = 64;

struct Binding {
    std::weak_ptr<ApplicationContext> context;
    std::uint64_t token = 0;
    ViewCallback::Handler handler;
};

struct Bindings {
    std::mutex mutex;
    std::array<Binding, kCallbackSlots> slots;
    // The free ones, the longest free in front.
    std::deque<int> free = [] {
        std::deque<int> all;
        for (int slot = 0; slot < kCallbackSlots; ++slot)
            all.push_back(slot);
        return all;
    }();
};

Bindings& bindings() {
    static Bindings instance;
    return instance;
}

int dispatch(int slot, const char* event, const char* data) {
    int reply = 0;
    contained("a view's callback", [&] {
        const std::string name = event ? event : "";
        Binding binding;
        {
            Bindings& all = bindings();
            const std::lock_guard lock(all.mutex);
            binding = all.slots[slot];
        }
        const auto context = binding.handler ? binding.context.lock() : nullptr;
        if (!context || context->hasEnded()) {
            // The host hears nothing more of a module that has ended, not even a line of its log.
            if (const auto running = ApplicationContext::RunningInstance(); running && !running->hasEnded())
                kLog.info("Event %s of a view that is gone, or of a module that has ended, ignored", name);
            return;
        }
        const ApplicationContext::Pin pin(context);
        reply = binding.handler(binding.token, name, data ? data : "");
    });
    return reply;
}

template <int Slot>
int trampoline(const char* event, const char* data) {
    return dispatch(Slot, event, data);
}

template <int... Slots>
constexpr std::array<ViewCallbackFn, sizeof...(Slots)> trampolines(std::integer_sequence<int, Slots...>) {
    return {&trampoline<Slots>...};
}

constexpr auto kTrampolines = trampolines(std::make_integer_sequence<int, kCallbackSlots>());

void send(const char* message, const std::string& guid, const std::string& xmlData = "") {
    ContainerMessageManager::GetInstance()->sendMessageToJORV(message, xmlData, guid);
}

}  // namespace

ViewCallback::ViewCallback(const std::shared_ptr<ApplicationContext>& context, const char* owner, Handler handler)
    : slot_(-1) {
    static std::atomic<std::uint64_t> tokens = 0;
    token_ = ++tokens;
    Bindings& all = bindings();
    const std::lock_guard lock(all.mutex);
    if (all.free.empty()) {
        kLog.error("No callback left for the %s", owner);
        return;
    }
    slot_ = all.free.front();
    all.free.pop_front();
    all.slots[slot_] = {context, token_, std::move(handler)};
}

ViewCallback::~ViewCallback() {
    if (slot_ < 0)
        return;
    Binding released;
    {
        Bindings& all = bindings();
        const std::lock_guard lock(all.mutex);
        released = std::exchange(all.slots[slot_], {});
        all.free.push_back(slot_);
    }
}

ViewCallbackFn ViewCallback::function() const {
    return slot_ < 0 ? nullptr : kTrampolines[slot_];
}

std::string pointerText(void* view) {
    std::string text;
    StringUtils::PtrToNativeStr(view, text);
    return text;
}

std::string pointerText(ViewCallbackFn callback) {
    return pointerText(reinterpret_cast<void*>(callback));
}

MessageObject createViewRequest(const FenwoUtils::XMLFields& fields) {
    return MessageObject::toApplet(applets::kUIEngine, "CreateView", FenwoUtils::xmlRecord("xmldata", fields));
}

std::string createOrReloadView(const std::string& guid, FenwoUtils::XMLFields fields) {
    if (!guid.empty())
        fields.emplace(fields.begin(), "guid", guid);
    const std::string reply = ContainerMessageManager::GetInstance()->sendAsNativeApplet(createViewRequest(fields));
    return reply == kFailure ? "" : reply;
}

void showView(const std::string& guid) {
    send("ShowView", guid);
}

void hideView(const std::string& guid) {
    send("HideView", guid);
}

void destroyView(const std::string& guid) {
    send("DestroyView", guid);
}

void resizeView(const std::string& guid, const FenwoUtils::XMLFields& frame) {
    send("ResizeView", guid, frame.empty() ? "" : FenwoUtils::xmlRecord("data", frame));
}

}  // namespace engine
