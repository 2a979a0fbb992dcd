#include "platform/desktop/qt/Attachment.h"

#include "platform/desktop/qt/Shell.h"

namespace platform {

void Attachment::attach(const std::function<void(Shell&)>& build) {
    desktop_->withShell([&](Shell& shell) {
        shell.add(shared_from_this());
        build(shell);
    });
}

void Attachment::whileAttached(const std::function<void()>& work) {
    const auto self = shared_from_this();
    desktop_->call([&] {
        if (shell_)
            work();
    });
}

void Attachment::detach() {
    whileAttached([this] { shell_->remove(*this); });
}

void Attachment::report(std::function<void()> callback) {
    if (!callback)
        return;
    desktop_->post([weak = weak_from_this(), callback = std::move(callback)] {
        if (const auto self = weak.lock(); self && self->shell_)
            callback();
    });
}

}  // namespace platform
