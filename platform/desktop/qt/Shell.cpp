/*
 * Keeps the list of what is attached to the shell. An attachment gets its pointer to the shell in
 * add() and loses it in remove(), which then hands it the shell once more, through release(), to
 * clean up.
 */
#include "platform/desktop/qt/Shell.h"

#include "platform/desktop/HostWidgets.h"
#include "platform/desktop/qt/ModalRun.h"

namespace platform {

Shell::Shell(MainQueue& queue) : theme_(queue), menuBar_(windows_), input_(queue, menuBar_) {
    // Measured now, so that no other thread has to wait for it later.
    screenResolution();
}

Shell::~Shell() {
    // The members are still there at this point, so release() can use the menu bar.
    while (!attachments_.empty())
        remove(*attachments_.back());
}

void Shell::add(std::shared_ptr<Attachment> attachment) {
    attachment->shell_ = this;
    attachments_.push_back(std::move(attachment));
}

void Shell::remove(Attachment& attachment) {
    // The list may hold the last reference; this one keeps the attachment alive through release().
    const auto alive = attachment.shared_from_this();
    std::erase(attachments_, alive);
    attachment.shell_ = nullptr;
    attachment.release(*this);
}

void Shell::abortDialogs() {
    // Goes over a copy, because remove() erases from the list.
    for (const auto& attachment : std::vector(attachments_)) {
        if (dynamic_cast<ModalRun*>(attachment.get()))
            remove(*attachment);
    }
}

}  // namespace platform
