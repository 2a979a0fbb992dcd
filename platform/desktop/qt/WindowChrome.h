// What a frameless window has in place of the window manager's frame, all of it over the content: three buttons, the
// menu bar, a hairline border, and grips for resizing.
#pragma once

#include <array>
#include <vector>

#include <QObject>

class QAbstractButton;

namespace platform {

class WindowWidget;

class WindowChrome final : public QObject {
public:
    explicit WindowChrome(WindowWidget& window);
    ~WindowChrome() override;

    void placeButtons(int left, int belowTop, int spacing);
    void layOut();
    void beginDrag();

private:
    class Grip;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void placeMenuBar();

    WindowWidget& window_;
    std::array<QAbstractButton*, 3> buttons_{};
    std::vector<Grip*> grips_;
    bool inDoubleClick_ = false;
};

}  // namespace platform
