/*
 * Decides whether a standard menu item exists here, whether it can act now, and what it does.
 * Editing items are typed as Ctrl shortcuts into the focused widget; Hide and Zoom act on the
 * window list.
 */
#include "platform/desktop/qt/StandardActions.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>

#include "platform/desktop/qt/WindowWidget.h"

namespace platform {

namespace {

// An entry here is all that an editing action needs: editsText(), canPerform() and perform() go by
// this table.
constexpr std::pair<StandardAction, Qt::Key> kEditingKeys[] = {
    {StandardAction::Cut, Qt::Key_X},
    {StandardAction::Copy, Qt::Key_C},
    {StandardAction::Paste, Qt::Key_V},
    {StandardAction::SelectAll, Qt::Key_A},
};

constexpr StandardAction kMissingHere[] = {
    StandardAction::HideOthers,
    StandardAction::ShowAll,
    StandardAction::CharacterPalette,
};

std::optional<Qt::Key> editingKeyOf(StandardAction action) {
    for (const auto& [editing, key] : kEditingKeys) {
        if (editing == action)
            return key;
    }
    return std::nullopt;
}

// The one way of editing that every field and web view understands. Key equivalents answer only to real presses, so
// this one cannot come back to the menu.
void typeWithCtrl(Qt::Key key) {
    // The focus is looked up anew for each event, since the press may move it or destroy the
    // widget. The release then goes to the widget that has the focus by that time, or nowhere.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::ControlModifier);
        if (QWidget* focused = QApplication::focusWidget())
            QCoreApplication::sendEvent(focused, &event);
    }
}

}  // namespace

bool existsHere(StandardAction action) {
    return std::ranges::count(kMissingHere, action) == 0;
}

bool editsText(StandardAction action) {
    return editingKeyOf(action).has_value();
}

bool canPerform(StandardAction action, const WindowList& windows) {
    if (editsText(action))
        return QApplication::focusWidget() != nullptr;
    // Zoom needs a front window to act on. Actions not named here yield false, which greys out an
    // item that enables itself.
    return action == StandardAction::Hide || (action == StandardAction::Zoom && windows.front());
}

void perform(StandardAction action, WindowList& windows) {
    if (const auto key = editingKeyOf(action))
        typeWithCtrl(*key);
    else if (action == StandardAction::Hide)
        windows.hideAll();
    else if (WindowWidget* window = windows.front(); window && action == StandardAction::Zoom)
        window->setMaximized(!window->isMaximized());
}

}  // namespace platform
