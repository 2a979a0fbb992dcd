// The main-thread half of a window, view, menu, status item or panel. It has widgets only while it is attached to the
// shell, which keeps it alive for that long. Detached, it is plain data that any thread may destroy.
#pragma once

#include <functional>
#include <memory>

#include "platform/desktop/qt/Desktop.h"

namespace platform {

class Attachment : public std::enable_shared_from_this<Attachment> {
public:
    explicit Attachment(std::shared_ptr<Desktop> desktop) : desktop_(std::move(desktop)) {}
    virtual ~Attachment() = default;

    // Any thread may call these; what they are given runs on the main thread, or not at all.
    void attach(const std::function<void(Shell&)>& build);
    void whileAttached(const std::function<void()>& work);
    void detach();

    // Queues a callback, to be dropped if this is detached before its turn. It may be empty.
    void report(std::function<void()> callback);

    const std::shared_ptr<Desktop>& desktop() const { return desktop_; }

protected:
    // On the main thread, while attached.
    Shell& shell() const { return *shell_; }

private:
    friend class Shell;

    // Destroys the widgets.
    virtual void release(Shell& shell) = 0;

    const std::shared_ptr<Desktop> desktop_;
    Shell* shell_ = nullptr;  // main thread only
};

}  // namespace platform
