/*
 * Gives a Window sole ownership of its widget, held from the attach in its constructor until
 * release() destroys it.
 */
#pragma once

#include <memory>

#include "platform/desktop/Window.h"
#include "platform/desktop/qt/Attachment.h"
#include "platform/desktop/qt/WindowWidget.h"

namespace platform {

struct Window::Peer final : Attachment {
    using Attachment::Attachment;

    void release(Shell& shell) override;

    std::unique_ptr<WindowWidget> widget;  // null unless attached
};

}  // namespace platform
