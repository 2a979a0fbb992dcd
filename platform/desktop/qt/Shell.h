// Everything that the module has in the host's application object, for the main thread alone. Destroying it takes all
// of that out again.
#pragma once

#include <memory>
#include <vector>

#include "platform/desktop/qt/Attachment.h"
#include "platform/desktop/qt/InputFilter.h"
#include "platform/desktop/qt/MenuBar.h"
#include "platform/desktop/qt/Theme.h"
#include "platform/desktop/qt/WindowList.h"

namespace platform {

class Shell {
public:
    explicit Shell(MainQueue& queue);
    ~Shell();

    void add(std::shared_ptr<Attachment> attachment);
    void remove(Attachment& attachment);
    void abortDialogs();

    Theme& theme() { return theme_; }
    WindowList& windows() { return windows_; }
    MenuBar& menuBar() { return menuBar_; }
    InputFilter& input() { return input_; }

private:
    Theme theme_;
    WindowList windows_;
    MenuBar menuBar_;
    InputFilter input_;
    std::vector<std::shared_ptr<Attachment>> attachments_;
};

}  // namespace platform
