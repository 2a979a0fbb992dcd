// The application's one menu bar: flat, see-through and as wide as its items. It is in the carrier that was shown last
// and is still there, and seen while the application is in the foreground; its key equivalents work in every window.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QMenuBar>

#include "platform/desktop/qt/MenuTree.h"

namespace platform {

class WindowWidget;

class MenuBar final : public QMenuBar {
public:
    explicit MenuBar(WindowList& windows);

    void replace(const std::vector<MenuItem>& items, std::function<void(int tag)> clicked);
    MenuTree& tree() { return *tree_; }

    // The window lays the bar out whenever it comes, goes or changes. It must leave() before it goes, and the bar then
    // returns to the carrier that had it before.
    void moveTo(WindowWidget& window);
    void leave(WindowWidget& window);
    // Null when the bar is not to be seen.
    WindowWidget* shownIn() const;
    // For the window that has it.
    void place(QPoint leftCentre, int widthLimit);
    void setForeground(bool foreground);

private:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void fit();

    WindowList& windows_;
    std::unique_ptr<MenuTree> tree_;
    std::vector<WindowWidget*> carriers_;  // the last one has the bar
    bool foreground_ = true;
};

}  // namespace platform
