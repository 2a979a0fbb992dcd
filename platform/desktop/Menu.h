// The application's menu bar, which the FullSizeContent window carries. Items are addressed by the tag that the caller
// gave them; a tag that is not in the bar is ignored.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/Application.h"

namespace platform {

// What an item does by itself, without reporting its click.
enum class StandardAction { None, Hide, HideOthers, ShowAll, Cut, Copy, Paste, SelectAll, Zoom, CharacterPalette };

// Submenus that the system may add items of its own to.
enum class MenuRole { None, Windows, Services };

struct MenuItem {
    bool isSeparator = false;
    int tag = -1;
    std::string title;
    KeyStroke keyEquivalent;
    StandardAction action = StandardAction::None;
    // A standard action that this system lacks leaves its item greyed out whatever this says, here or in setEnabled().
    bool enabled = true;

    std::optional<std::vector<MenuItem>> submenu;
    MenuRole submenuRole = MenuRole::None;
    // The standard items directly in the submenu are enabled exactly when they can act.
    bool submenuEnablesItself = false;
};

class Menu {
public:
    // A click that was made on a bar since replaced is not reported.
    Menu(Application& application, std::function<void(int tag)> clicked);
    ~Menu();

    // Takes time in proportion to the number of items.
    void replace(const std::vector<MenuItem>& items);

    void setEnabled(int tag, bool enabled);
    // Does nothing when the item sits anywhere but directly in the submenu of `parentTag`.
    void remove(int parentTag, int tag);
    void removeFirst(int parentTag);

private:
    struct Peer;
    std::shared_ptr<Peer> peer_;
};

}  // namespace platform
