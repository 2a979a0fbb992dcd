// A desktop of the test's own: an X server, a window manager and a tray. It sets DISPLAY for the life of the sandbox.
#pragma once

#include <memory>

#include <QRect>

#include "tests/e2e/Program.h"
#include "tests/support/Sandbox.h"

struct _XDisplay;

namespace e2e {

class Screen {
public:
    // The tray's first icon.
    static constexpr QPoint kTrayIcon{12, 888};

    explicit Screen(support::Sandbox& sandbox);

    // Runs xdotool, which works the pointer and the keyboard, and returns what it prints.
    static QString xdotool(const QStringList& arguments);
    static void movePointer(QPoint position);

    // Asks the window of that title to close, as the close button of its title bar does, also while it is minimised.
    void close(const QString& title) const;

    // Of the window that has the keyboard; empty when there is none.
    QString activeTitle() const;
    QRect activeFrame() const;
    // The open menu's; empty when there is none.
    QRect popupFrame() const;
    // As 0xRRGGBB.
    unsigned long colourAt(QPoint position) const;

private:
    // Until the window manager has handled all that the server told it so far.
    void awaitWindowManager() const;
    QRect frameOf(unsigned long window) const;

    Program server_;
    std::unique_ptr<_XDisplay, int (*)(_XDisplay*)> connection_;
    std::optional<Program> windowManager_;
    std::optional<Program> tray_;
};

}  // namespace e2e
