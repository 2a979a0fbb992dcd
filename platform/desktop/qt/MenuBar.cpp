#include "platform/desktop/qt/MenuBar.h"

#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include "platform/desktop/qt/Theme.h"
#include "platform/desktop/qt/WindowWidget.h"

namespace platform {

MenuBar::MenuBar(WindowList& windows) : windows_(windows) {
    setObjectName("menuBar");
    setNativeMenuBar(false);
    replace({}, nullptr);
}

void MenuBar::replace(const std::vector<MenuItem>& items, std::function<void(int tag)> clicked) {
    // Not setActiveAction(nullptr), after which the bar opens a menu as soon as the pointer passes over it.
    if (const QAction* open = activeAction(); open && open->menu())
        open->menu()->hide();
    // A visible bar would lay itself out again for every item that comes or goes.
    hide();
    tree_.reset();
    tree_ = std::make_unique<MenuTree>(*this, windows_, items, std::move(clicked));
    fit();
}

void MenuBar::moveTo(WindowWidget& window) {
    std::erase(carriers_, &window);
    carriers_.push_back(&window);
    fit();
}

void MenuBar::leave(WindowWidget& window) {
    std::erase(carriers_, &window);
    fit();
}

WindowWidget* MenuBar::shownIn() const {
    return !carriers_.empty() && foreground_ && !actions().isEmpty() ? carriers_.back() : nullptr;
}

void MenuBar::place(QPoint leftCentre, int widthLimit) {
    const QSize wanted = sizeHint();
    setGeometry(leftCentre.x(), leftCentre.y() - wanted.height() / 2, std::min(wanted.width(), widthLimit),
                wanted.height());
}

void MenuBar::setForeground(bool foreground) {
    foreground_ = foreground;
    fit();
}

void MenuBar::fit() {
    WindowWidget* carrier = carriers_.empty() ? nullptr : carriers_.back();
    const QWidget* previous = parentWidget();
    if (previous != carrier)
        setParent(carrier);
    // The one that lost the bar may have kept room for it.
    for (WindowWidget* window : carriers_) {
        if (window == carrier || window == previous)
            window->layOut();
    }
    setVisible(shownIn() != nullptr);
}

// The ink follows whether the window is active. Nothing else paints the bar again when that changes, unless it lies
// over something that does.
bool MenuBar::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update();
    return QMenuBar::event(event);
}

// Every style would paint a background of its own over the page.
void MenuBar::paintEvent(QPaintEvent*) {
    const auto* overflow = findChild<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    const int end = overflow && overflow->isVisible() ? overflow->x() : width();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (QAction* action : actions()) {
        const QRect area = actionGeometry(action);
        if (area.right() >= end)
            break;
        if (action == activeAction() && action->isEnabled()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink(palette(), 0.12F));
            painter.drawRoundedRect(area, 5, 5);
        }
        painter.setPen(ink(palette(), !action->isEnabled() ? 0.35F : isActiveWindow() ? 1.0F : 0.6F));
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextHideMnemonic, action->text());
    }
}

}  // namespace platform
