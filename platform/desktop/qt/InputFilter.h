// Sees the application's input before any widget does. A key press goes to the key filter, then to the menu bar, and
// only then to the widget that has the keyboard.
#pragma once

#include <QObject>

#include "platform/desktop/Application.h"
#include "platform/desktop/qt/MainQueue.h"
#include "platform/desktop/qt/MenuBar.h"

namespace platform {

class InputFilter final : public QObject {
public:
    InputFilter(MainQueue& queue, MenuBar& menuBar);
    ~InputFilter() override;

    void setKeyFilter(Application::KeyFilter filter) { keyFilter_ = std::move(filter); }
    void swallowZoomGestures() { swallowsZoom_ = true; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool offerToKeyFilter(const KeyStroke& stroke);

    MainQueue& queue_;
    MenuBar& menuBar_;
    Application::KeyFilter keyFilter_;
    bool swallowsZoom_ = false;
};

}  // namespace platform
