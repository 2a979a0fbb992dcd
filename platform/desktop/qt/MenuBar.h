// The application's one menu bar: flat, see-through and as wide as its items. It is seen while a window carries it and
// the application is in the foreground; its key equivalents work in every window.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QMenuBar>

#include "platform/desktop/qt/MenuTree.h"

namespace platform {

class MenuBar final : public QMenuBar {
public:
    explicit MenuBar(WindowList& windows);

    void replace(const std::vector<MenuItem>& items, std::function<void(int tag)> clicked);
    MenuTree& tree() { return *tree_; }

    // The window must hand the bar on, or to null, before it goes.
    void moveTo(QWidget* window);
    void place(QPoint leftCentre, int widthLimit);
    void setForeground(bool foreground);

private:
    void paintEvent(QPaintEvent* event) override;
    void fit();

    WindowList& windows_;
    std::unique_ptr<MenuTree> tree_;
    QPoint leftCentre_;
    int widthLimit_ = 0;
    bool foreground_ = true;
};

}  // namespace platform
