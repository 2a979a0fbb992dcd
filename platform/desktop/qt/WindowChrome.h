// What a frameless window has in place of the window manager's frame, all of it over the content: three buttons, the
// menu bar, a hairline border, and grips for resizing.
#pragma once

#include <array>
#include <vector>

#include <QObject>

class QAbstractButton;

namespace platform {

class MenuBar;
class WindowWidget;

class WindowChrome final : public QObject {
public:
    explicit WindowChrome(WindowWidget& window);
    ~WindowChrome() override;

    // The bar stays the caller's. It leaves the window that had it before.
    void carry(MenuBar& menuBar);
    void placeButtons(int left, int belowTop, int spacing);
    void layOut();
    void beginDrag();

private:
    class Grip;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void placeMenuBar();
    bool carriesMenuBar() const;

    WindowWidget& window_;
    std::array<QAbstractButton*, 3> buttons_{};
    std::vector<Grip*> grips_;
    MenuBar* menuBar_ = nullptr;
    bool inDoubleClick_ = false;
};

}  // namespace platform
