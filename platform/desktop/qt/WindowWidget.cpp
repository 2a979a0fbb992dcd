#include "platform/desktop/qt/WindowWidget.h"

#include <algorithm>

#include <QEvent>
#include <QScreen>
#include <QWindowStateChangeEvent>

#include "platform/desktop/qt/Conversions.h"
#include "platform/desktop/qt/MenuBar.h"
#include "platform/desktop/qt/ViewWidget.h"
#include "platform/desktop/qt/WindowChrome.h"

namespace platform {

namespace {

// At least this high, so that what lies below it keeps one place.
constexpr int kMenuStripHeight = 28;
constexpr int kMenuStripInset = 6;

}  // namespace

WindowWidget::WindowWidget(const WindowSettings& settings, WindowEvents events, MenuBar& menuBar)
    : QWidget(nullptr, settings.style == WindowStyle::Titled ? Qt::Window : Qt::Window | Qt::FramelessWindowHint),
      events_(std::move(events)),
      menuBar_(settings.carriesMenuBar ? &menuBar : nullptr),
      content_(new QWidget(this)) {
    setObjectName(QString::fromStdString(settings.name));
    setWindowTitle(QString::fromStdString(settings.title));
    setAttribute(Qt::WA_QuitOnClose, false);

    // On a screen that is smaller than the minimum, part of the window would be out of reach for good.
    setMinimumSize(toQt(settings.minimumSize).boundedTo(screen()->availableSize()));
    setGeometry(toQtScreen({settings.content.origin, fromQt(toQt(settings.content.size).expandedTo(minimumSize()))}));
    size_ = size();

    if (settings.style == WindowStyle::FullSizeContent)
        chrome_ = std::make_unique<WindowChrome>(*this);
    followSize();
}

// Before the widgets go, of which the bar would be one.
WindowWidget::~WindowWidget() {
    followers_.clear();
    if (menuBar_)
        menuBar_->leave(*this);
}

MenuBar* WindowWidget::shownMenuBar() const {
    return menuBar_ && menuBar_->shownIn() == this ? menuBar_ : nullptr;
}

// A titled window gives the bar a strip of its own above the content, which it would otherwise hide.
void WindowWidget::layOut() {
    MenuBar* strip = chrome_ ? nullptr : shownMenuBar();
    const int stripHeight = strip ? std::max(kMenuStripHeight, strip->sizeHint().height()) : 0;
    content_->setGeometry(0, stripHeight, width(), height() - stripHeight);
    if (strip)
        strip->place({kMenuStripInset, stripHeight / 2}, width() - 2 * kMenuStripInset);
    for (QObject* child : content_->children()) {
        if (auto* view = dynamic_cast<ViewWidget*>(child))
            view->followParent();
    }
    if (chrome_)
        chrome_->layOut();
}

void WindowWidget::present() {
    if (menuBar_)
        menuBar_->moveTo(*this);
    hiddenWithApplication_ = false;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    setVisible(true);
    raise();
    activateWindow();
}

void WindowWidget::withdraw() {
    hiddenWithApplication_ = false;
    hide();
}

void WindowWidget::hideWithApplication() {
    hiddenWithApplication_ |= isVisible();
    hide();
}

void WindowWidget::returnWithApplication() {
    if (std::exchange(hiddenWithApplication_, false))
        setVisible(true);
}

void WindowWidget::minimize() {
    setWindowState(windowState() | Qt::WindowMinimized);
}

void WindowWidget::setMaximized(bool maximized) {
    setWindowState(windowState().setFlag(Qt::WindowMaximized, maximized));
}

void WindowWidget::setFrame(Rect frame) {
    setMaximized(false);
    const QPoint corner = geometry().topLeft() - frameGeometry().topLeft();
    const QSize border = frameSize() - size();
    const QSize outer = toQt(frame.size).expandedTo(minimumSize() + border);
    setGeometry({toQtScreen({frame.origin, fromQt(outer)}).topLeft() + corner, outer - border});
    // A hidden widget hears of its new size only when it is shown.
    followSize();
}

// The keyboard is of use to what the UI engine put into the content, the topmost view first.
void WindowWidget::focusContent() {
    const auto takesKeys = [this](const QWidget* widget) {
        return widget->isVisibleTo(this) && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
    };
    const auto widgets = content_->findChildren<QWidget*>();
    if (widgets.contains(focusWidget()) && takesKeys(focusWidget()))
        return;
    const auto topmost = std::find_if(widgets.rbegin(), widgets.rend(), takesKeys);
    (topmost != widgets.rend() ? *topmost : content_)->setFocus();
}

bool WindowWidget::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Close:
            event->ignore();
            events_.closeRequested();
            return true;
        case QEvent::Resize:
            followSize();
            break;
        case QEvent::WindowStateChange:
            stateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState());
            keepDialogsInStep();
            break;
        case QEvent::Hide:
        case QEvent::Show: {
            const bool handled = QWidget::event(event);
            keepDialogsInStep();
            return handled;
        }
        case QEvent::ActivationChange:
            if (std::exchange(active_, isActiveWindow()) != isActiveWindow())
                (active_ ? events_.activated : events_.deactivated)();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

// The window has no full screen. A request for it may have replaced the maximised state, as Qt's own call does, so the
// state from before comes back with it.
void WindowWidget::stateChanged(Qt::WindowStates before) {
    if (isFullScreen()) {
        setWindowState((windowState() | (before & Qt::WindowMaximized)) & ~Qt::WindowFullScreen);
        return;
    }
    if (std::exchange(minimized_, isMinimized()) != isMinimized())
        (minimized_ ? events_.minimized : events_.restored)();
    followSize();
}

bool WindowWidget::follow(QDialog& dialog) {
    followers_.push_back({&dialog, isAway()});
    return !isAway();
}

void WindowWidget::unfollow(const QDialog& dialog) {
    std::erase_if(followers_, [&](const Follower& follower) { return follower.dialog == &dialog; });
}

void WindowWidget::keepDialogsInStep() {
    const bool away = isAway();
    for (Follower& follower : followers_) {
        QDialog* dialog = follower.dialog;
        if (!dialog)
            continue;
        if (away && dialog->isVisible()) {
            follower.hidden = true;
            dialog->hide();
        } else if (!away && std::exchange(follower.hidden, false)) {
            dialog->show();
            dialog->raise();
            dialog->activateWindow();
        }
    }
}

// A window manager tells the new size and the new state one after the other, in either order; both lead here.
void WindowWidget::followSize() {
    layOut();
    if (size_ == size() && maximized_ == isMaximized())
        return;
    size_ = size();
    maximized_ = isMaximized();
    events_.resized(fromQt(frameSize()), maximized_);
}

}  // namespace platform
