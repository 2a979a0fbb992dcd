// The top-level widget behind a Window. It tells its events as they happen, from inside Qt's own.
#pragma once

#include <QWidget>

#include "platform/desktop/Window.h"

namespace platform {

class WindowChrome;

class WindowWidget final : public QWidget {
public:
    // None of `events` is empty.
    WindowWidget(const WindowSettings& settings, WindowEvents events);
    ~WindowWidget() override;

    QWidget& content() { return *content_; }
    // Null for a Titled window.
    WindowChrome* chrome() { return chrome_.get(); }

    void present();
    void withdraw();
    void hideWithApplication();
    void returnWithApplication();

    void minimize();
    void setMaximized(bool maximized);
    void setFrame(Rect frame);
    void focusContent();

private:
    bool event(QEvent* event) override;
    void stateChanged();
    void followSize();

    WindowEvents events_;
    QWidget* content_;
    std::unique_ptr<WindowChrome> chrome_;
    bool hiddenWithApplication_ = false;

    // As last told.
    QSize size_;
    bool maximized_ = false;
    bool minimized_ = false;
    bool active_ = false;
};

}  // namespace platform
