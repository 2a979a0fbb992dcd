// The top-level widget behind a Window. It tells its events as they happen, from inside Qt's own.
#pragma once

#include <vector>

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "platform/desktop/Window.h"

namespace platform {

class MenuBar;
class WindowChrome;

class WindowWidget final : public QWidget {
public:
    // None of `events` is empty. The bar is taken at each present() when the settings ask for it.
    WindowWidget(const WindowSettings& settings, WindowEvents events, MenuBar& menuBar);
    ~WindowWidget() override;

    QWidget& content() { return *content_; }
    // Null for a Titled window.
    WindowChrome* chrome() { return chrome_.get(); }
    // Null unless the bar is seen in this window.
    MenuBar* shownMenuBar() const;
    // Places the content, the views and the chrome, with or without the menu bar.
    void layOut();

    void present();
    void withdraw();
    void hideWithApplication();
    void returnWithApplication();

    void minimize();
    void setMaximized(bool maximized);
    void setFrame(Rect frame);
    void focusContent();

    // The dialog hides with this window, minimised too, and comes back with it, until unfollow(). A window that is
    // destroyed leaves its dialogs as they are. False while the window is away: the dialog is then to wait, hidden,
    // until the window comes back.
    bool follow(QDialog& dialog);
    void unfollow(const QDialog& dialog);

private:
    struct Follower {
        QPointer<QDialog> dialog;
        bool hidden = false;  // by this window
    };

    bool isAway() const { return !isVisible() || isMinimized(); }
    void keepDialogsInStep();

    bool event(QEvent* event) override;
    // `before` is the state that the change left.
    void stateChanged(Qt::WindowStates before);
    void followSize();

    WindowEvents events_;
    MenuBar* menuBar_;  // null when it never carries the bar
    QWidget* content_;
    std::unique_ptr<WindowChrome> chrome_;
    bool hiddenWithApplication_ = false;
    std::vector<Follower> followers_;

    // As last told.
    QSize size_;
    bool maximized_ = false;
    bool minimized_ = false;
    bool active_ = false;
};

}  // namespace platform
