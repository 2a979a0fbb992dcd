// The actions and menus that one list of items makes, under a bar. It is built and destroyed in linear time.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "platform/desktop/Menu.h"
#include "platform/desktop/qt/WindowList.h"

namespace platform {

class MenuTree {
public:
    MenuTree(QWidget& bar, WindowList& windows, const std::vector<MenuItem>& items, std::function<void(int)> clicked);

    void setEnabled(int tag, bool enabled);
    void remove(int parentTag, int tag);
    void removeFirst(int parentTag);

    bool hasKeyEquivalent(const KeyStroke& stroke) const { return entriesFor(stroke) != nullptr; }
    // Triggers the first item with this key equivalent that is enabled, as are the items above it.
    bool performKeyEquivalent(const KeyStroke& stroke);

private:
    struct Entry {
        QPointer<QAction> action;  // null once removed
        Entry* parent = nullptr;
        StandardAction standard = StandardAction::None;
        bool enablesItself = false;
        std::vector<Entry*> children;
    };

    void fill(QWidget& menu, const std::vector<MenuItem>& items, Entry* parent, bool enablesItself);
    QAction* makeSubmenu(const MenuItem& item, Entry& entry);
    QAction* makeAction(const MenuItem& item, Entry& entry);
    static void discard(const Entry& entry);
    void refresh(Entry& entry);
    Entry* find(int tag) const;
    const std::vector<Entry*>* entriesFor(const KeyStroke& stroke) const;

    WindowList& windows_;
    std::function<void(int)> clicked_;
    std::deque<Entry> entries_;
    std::unordered_map<int, Entry*> byTag_;
    std::unordered_map<int, std::vector<Entry*>> byKey_;
    std::unique_ptr<QWidget> owner_;  // the hidden parent of every menu and action
};

}  // namespace platform
