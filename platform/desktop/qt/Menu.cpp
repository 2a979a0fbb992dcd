/*
 * Puts the application's menu into the shell's one menu bar and brings clicks back to the
 * callback. A peer is attached to the shell for the life of the Menu, and changes pass through
 * whileAttached() to the bar or its tree.
 */
#include "platform/desktop/Menu.h"

#include "platform/desktop/qt/Shell.h"

namespace platform {

struct Menu::Peer final : Attachment {
    Peer(Application& application, std::function<void(int)> callback)
        : Attachment(application.desktop()), clicked(std::move(callback)) {}

    void replace(const std::vector<MenuItem>& items) {
        // Bars are numbered from 1, and a click counts only for the latest. After a second
        // replace() a click that still carries 1 finds barsBuilt at 2 and is dropped, as its tag
        // belongs to the old items.
        shell().menuBar().replace(items, [this, bar = ++barsBuilt](int tag) {
            report([this, bar, tag] {
                if (bar == barsBuilt && clicked)
                    clicked(tag);
            });
        });
    }

    MenuTree& tree() { return shell().menuBar().tree(); }

    void release(Shell& shell) override {
        // The bar is shared, so a peer that never filled it leaves it alone.
        if (barsBuilt > 0)
            shell.menuBar().replace({}, nullptr);
    }

    const std::function<void(int)> clicked;
    std::uint64_t barsBuilt = 0;
};

Menu::Menu(Application& application, std::function<void(int tag)> clicked)
    : peer_(std::make_shared<Peer>(application, std::move(clicked))) {
    peer_->attach([](Shell&) {});
}

Menu::~Menu() {
    peer_->detach();
}

void Menu::replace(const std::vector<MenuItem>& items) {
    peer_->whileAttached([&] { peer_->replace(items); });
}

void Menu::setEnabled(int tag, bool enabled) {
    peer_->whileAttached([&] { peer_->tree().setEnabled(tag, enabled); });
}

void Menu::remove(int parentTag, int tag) {
    peer_->whileAttached([&] { peer_->tree().remove(parentTag, tag); });
}

void Menu::removeFirst(int parentTag) {
    peer_->whileAttached([&] { peer_->tree().removeFirst(parentTag); });
}

}  // namespace platform
