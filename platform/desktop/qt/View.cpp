/*
 * Puts a widget into a window's content and passes each call on to it through a shared peer. The
 * work runs only while the peer is attached and the widget lives; otherwise the setters do
 * nothing, size() gives a default Size and handle() gives null.
 */
#include "platform/desktop/View.h"

#include <QPointer>

#include "platform/desktop/qt/Conversions.h"
#include "platform/desktop/qt/ViewWidget.h"
#include "platform/desktop/qt/WindowPeer.h"

namespace platform {

struct View::Peer final : Attachment {
    using Attachment::Attachment;

    void withWidget(const std::function<void(ViewWidget&)>& work) {
        whileAttached([&] {
            if (widget)
                work(*widget);
        });
    }

    // The member is null before the delete starts, so nothing that runs meanwhile finds a
    // half-destroyed widget; if the window took it first, this deletes null.
    void release(Shell&) override { delete std::exchange(widget, nullptr); }

    QPointer<ViewWidget> widget;  // its window may take it along
};

View::View(Window& window, const ViewSettings& settings) : peer_(std::make_shared<Peer>(window.peer_->desktop())) {
    peer_->attach([&](Shell&) {
        if (window.peer_->widget)
            peer_->widget = new ViewWidget(window.peer_->widget->content(), settings);
    });
}

View::~View() {
    peer_->detach();
}

void View::setHidden(bool hidden) {
    peer_->withWidget([&](ViewWidget& widget) { widget.setHidden(hidden); });
}

void View::setImage(const std::string& path) {
    peer_->withWidget([&](ViewWidget& widget) { widget.setImage(QString::fromStdString(path)); });
}

Size View::size() {
    Size result;
    peer_->withWidget([&](ViewWidget& widget) { result = fromQt(widget.size()); });
    return result;
}

void* View::handle() {
    QWidget* result = nullptr;
    peer_->withWidget([&](ViewWidget& widget) { result = &widget; });
    return result;
}

}  // namespace platform
