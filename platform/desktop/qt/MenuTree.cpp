#include "platform/desktop/qt/MenuTree.h"

#include <QApplication>
#include <QFontMetrics>

#include "platform/desktop/qt/Conversions.h"
#include "platform/desktop/qt/StandardActions.h"

namespace platform {

namespace {

// Qt searches a whole menu for each action that it adds. One that is longer than this, and so than any screen, goes on
// in a submenu at its end.
constexpr int kLongestMenu = 200;

// The page names the menus. A title wider than this, which no menu needs, loses its end: else one long title would
// push every menu of the bar off it, and an item run off the screen.
constexpr int kWidestTitle = 400;

QString shownTitle(const std::string& title, const char* widgetClass) {
    const QString whole = QString::fromStdString(title);
    const QString shown = QFontMetrics(QApplication::font(widgetClass)).elidedText(whole, Qt::ElideRight, kWidestTitle);
    return literalTitle(shown.toStdString());
}

}  // namespace

MenuTree::MenuTree(QWidget& bar, WindowList& windows, const std::vector<MenuItem>& items,
                   std::function<void(int)> clicked)
    : windows_(windows), clicked_(std::move(clicked)), owner_(std::make_unique<QWidget>(&bar)) {
    owner_->hide();
    fill(bar, items, nullptr, false);
}

void MenuTree::fill(QWidget& menu, const std::vector<MenuItem>& items, Entry* parent, bool enablesItself) {
    QWidget* page = &menu;
    int onPage = 0;
    for (const MenuItem& item : items) {
        if (++onPage > kLongestMenu) {
            auto* next = new QMenu("…", owner_.get());
            std::exchange(page, next)->addAction(next->menuAction());
            onPage = 1;
        }

        Entry& entry = entries_.emplace_back(Entry{
            .parent = parent,
            .standard = item.action,
            .enablesItself = enablesItself && item.action != StandardAction::None,
        });
        if (parent)
            parent->children.push_back(&entry);
        if (!item.isSeparator)
            byTag_[item.tag] = &entry;
        entry.action = item.submenu && !item.isSeparator ? makeSubmenu(item, entry) : makeAction(item, entry);
        entry.action->setEnabled(item.enabled && existsHere(item.action));
        page->addAction(entry.action);
    }
}

QAction* MenuTree::makeSubmenu(const MenuItem& item, Entry& entry) {
    auto* menu = new QMenu(shownTitle(item.title, entry.parent ? "QMenu" : "QMenuBar"), owner_.get());
    fill(*menu, *item.submenu, &entry, item.submenuEnablesItself);
    if (item.submenuEnablesItself) {
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, &entry] {
            for (Entry* child : entry.children)
                refresh(*child);
        });
    }
    return menu->menuAction();
}

QAction* MenuTree::makeAction(const MenuItem& item, Entry& entry) {
    auto* action = new QAction(shownTitle(item.title, entry.parent ? "QMenu" : "QMenuBar"), owner_.get());
    action->setSeparator(item.isSeparator);
    if (item.isSeparator)
        return action;

    QObject::connect(action, &QAction::triggered, action, [this, tag = item.tag, standard = item.action] {
        if (standard == StandardAction::None)
            clicked_(tag);
        else
            perform(standard, windows_);
    });

    if (const QKeyCombination keys = toQt(item.keyEquivalent); keys.key() != Qt::Key_unknown) {
        std::vector<Entry*>& sharers = byKey_[keys.toCombined()];
        sharers.push_back(&entry);
        // The shortcut is only for show, and only on the first item with these keys: Qt's table of them is slow.
        if (sharers.size() == 1) {
            action->setShortcutContext(Qt::WidgetShortcut);
            action->setShortcut(keys);
        }
    }
    return action;
}

void MenuTree::setEnabled(int tag, bool enabled) {
    if (const Entry* entry = find(tag))
        entry->action->setEnabled(enabled && existsHere(entry->standard));
}

void MenuTree::remove(int parentTag, int tag) {
    if (const Entry* entry = find(tag); entry && entry->parent && entry->parent == find(parentTag))
        discard(*entry);
}

void MenuTree::removeFirst(int parentTag) {
    const Entry* parent = find(parentTag);
    if (!parent)
        return;
    const auto first =
        std::ranges::find_if(parent->children, [](const Entry* child) { return !child->action.isNull(); });
    if (first != parent->children.end())
        discard(**first);
}

// A submenu owns the action that opens it.
void MenuTree::discard(const Entry& entry) {
    if (auto* submenu = qobject_cast<QMenu*>(entry.action->parent()))
        delete submenu;
    else
        delete entry.action;
}

bool MenuTree::performKeyEquivalent(const KeyStroke& stroke) {
    const std::vector<Entry*>* sharers = entriesFor(stroke);
    if (!sharers)
        return false;
    for (Entry* entry : *sharers) {
        refresh(*entry);
        // A dialog keeps the user from the bar, but its fields may still be edited.
        bool usable = !QApplication::activeModalWidget() || editsText(entry->standard);
        for (const Entry* link = entry; usable && link; link = link->parent)
            usable = link->action && link->action->isEnabled();
        if (usable) {
            entry->action->trigger();
            return true;
        }
    }
    return false;
}

void MenuTree::refresh(Entry& entry) {
    if (entry.enablesItself && entry.action)
        entry.action->setEnabled(canPerform(entry.standard, windows_));
}

MenuTree::Entry* MenuTree::find(int tag) const {
    const auto found = byTag_.find(tag);
    return found != byTag_.end() && found->second->action ? found->second : nullptr;
}

const std::vector<MenuTree::Entry*>* MenuTree::entriesFor(const KeyStroke& stroke) const {
    auto found = byKey_.find(toQt(stroke).toCombined());
    // Shift may have been held only to reach a sign such as "?". An upper-case letter puts it back.
    if (found == byKey_.end() && stroke.characters != " ")
        found = byKey_.find(toQt(KeyStroke{stroke.characters, stroke.modifiers & ~kShiftModifier}).toCombined());
    return found != byKey_.end() ? &found->second : nullptr;
}

}  // namespace platform
