/*
 * Carries each Window call to the widget that its peer owns, and the widget's events back to the
 * application. Calls run their work only while the peer is attached, so after close() they do
 * nothing, and frame() and contentView() return a default Rect and null. Events go the other way
 * through the peer's queue, so a callback does not run inside the widget's own event handling.
 */
#include "platform/desktop/Window.h"

#include "platform/desktop/qt/Conversions.h"
#include "platform/desktop/qt/Shell.h"
#include "platform/desktop/qt/WindowChrome.h"
#include "platform/desktop/qt/WindowPeer.h"

namespace platform {

namespace {

// The same callback, run from the queue.
template <class... Arguments>
std::function<void(Arguments...)> queued(Attachment& peer, std::function<void(Arguments...)> callback) {
    // The peer is held by reference, because it owns the widget that keeps these callbacks; a
    // shared pointer would make a cycle. The result is callable even when the callback is empty,
    // which the widget counts on.
    return [&peer, callback = std::move(callback)](Arguments... arguments) {
        if (callback)
            peer.report([=] { callback(arguments...); });
    };
}

}  // namespace

void Window::Peer::release(Shell& shell) {
    // The list holds bare pointers, so the widget leaves it before it is destroyed.
    shell.windows().remove(*widget);
    widget.reset();
}

Window::Window(Application& application, const WindowSettings& settings, WindowEvents events)
    : peer_(std::make_shared<Peer>(application.desktop())) {
    for (auto* callback :
         {&events.closeRequested, &events.minimized, &events.restored, &events.activated, &events.deactivated}) {
        *callback = queued(*peer_, std::move(*callback));
    }
    events.resized = queued(*peer_, std::move(events.resized));

    peer_->attach([&](Shell& shell) {
        peer_->widget = std::make_unique<WindowWidget>(settings, std::move(events), shell.menuBar());
        shell.windows().add(*peer_->widget);
    });
}

Window::~Window() {
    close();
}

void Window::show() {
    peer_->whileAttached([&] { peer_->widget->present(); });
}

void Window::hide() {
    peer_->whileAttached([&] { peer_->widget->withdraw(); });
}

// May run twice, since the destructor calls it after an explicit close() too.
void Window::close() {
    peer_->detach();
}

void Window::minimize() {
    peer_->whileAttached([&] { peer_->widget->minimize(); });
}

void Window::maximize() {
    peer_->whileAttached([&] { peer_->widget->setMaximized(true); });
}

void Window::toggleMaximized() {
    peer_->whileAttached([&] { peer_->widget->setMaximized(!peer_->widget->isMaximized()); });
}

Rect Window::frame() {
    Rect result;
    peer_->whileAttached([&] { result = fromQtScreen(peer_->widget->frameGeometry()); });
    return result;
}

void Window::setFrame(Rect frame) {
    peer_->whileAttached([&] { peer_->widget->setFrame(frame); });
}

void Window::beginDrag() {
    peer_->whileAttached([&] {
        if (WindowChrome* chrome = peer_->widget->chrome())
            chrome->beginDrag();
    });
}

void Window::focusContent() {
    peer_->whileAttached([&] { peer_->widget->focusContent(); });
}

void Window::placeButtons(int left, int belowTop, int spacing) {
    peer_->whileAttached([&] {
        if (WindowChrome* chrome = peer_->widget->chrome())
            chrome->placeButtons(left, belowTop, spacing);
    });
}

void* Window::contentView() {
    QWidget* content = nullptr;
    peer_->whileAttached([&] { content = &peer_->widget->content(); });
    return content;
}

}  // namespace platform
