/*
 * Shows an icon in the system tray and reports clicks on it. The constructor attaches a peer that
 * makes the icon, and later changes reach it through whileAttached(). The icon is not shown until
 * setImage() finds a readable image.
 */
#include "platform/desktop/StatusItem.h"

#include <atomic>

#include <QApplication>
#include <QImage>
#include <QSystemTrayIcon>
#include <QVariant>

#include "platform/desktop/qt/Attachment.h"

namespace platform {

struct StatusItem::Peer final : Attachment {
    using Attachment::Attachment;

    void release(Shell&) override {
        exists = false;
        icon.reset();
    }

    std::unique_ptr<QSystemTrayIcon> icon;  // null once removed
    // Atomic, because exists() reads it directly and not through whileAttached().
    std::atomic<bool> exists = false;
};

StatusItem::StatusItem(Application& application, const std::string& toolTip, std::function<void()> clicked)
    : peer_(std::make_shared<Peer>(application.desktop())) {
    peer_->attach([&](Shell&) {
        peer_->exists = true;
        peer_->icon = std::make_unique<QSystemTrayIcon>(qApp);
        peer_->icon->setObjectName("statusItem");
        peer_->icon->setToolTip(QString::fromStdString(toolTip));
        // A raw pointer to the peer is enough: the peer owns the icon, and the connection ends
        // with the icon. A shared pointer would close a cycle that keeps both alive.
        QObject::connect(peer_->icon.get(), &QSystemTrayIcon::activated, peer_->icon.get(),
                         [peer = peer_.get(), clicked](QSystemTrayIcon::ActivationReason reason) {
                             // A plain click and a request for a context menu count the same;
                             // double and middle clicks are dropped.
                             if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
                                 peer->report(clicked);
                         });
    });
}

StatusItem::~StatusItem() {
    peer_->detach();
}

bool StatusItem::exists() const {
    return peer_->exists;
}

void StatusItem::setImage(const std::string& path) {
    peer_->whileAttached([&] {
        // After remove() the peer is still attached, but has no icon.
        if (!peer_->icon)
            return;
        const QString file = QString::fromStdString(path);
        // An empty path or a file that does not decode hides the icon; a later call with a
        // readable one brings it back.
        const bool readable = !file.isEmpty() && !QImage(file).isNull();
        peer_->icon->setProperty("image", readable ? file : QString());
        peer_->icon->setIcon(readable ? QIcon(file) : QIcon());
        peer_->icon->setVisible(readable);
    });
}

void StatusItem::remove() {
    peer_->whileAttached([&] { peer_->icon.reset(); });
}

}  // namespace platform
