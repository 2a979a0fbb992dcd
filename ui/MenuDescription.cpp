#include "ui/MenuDescription.h"

#include <string_view>
#include <utility>

#include "container/Request.h"
#include "ui/ShortCutKeyCommand.h"

using FenwoUtils::XMLNodeHandle;
using platform::MenuItem;
using platform::MenuRole;
using platform::StandardAction;

namespace {

// Submenus below this stay empty: no screen could show them, and each level costs stack.
constexpr int kDeepestMenu = 32;

constexpr std::pair<std::string_view, StandardAction> kStandardItems[] = {
    {"kHideLumivo", StandardAction::Hide},
    {"kHideOthers", StandardAction::HideOthers},
    {"kCut", StandardAction::Cut},
    {"kCopy", StandardAction::Copy},
    {"kPaste", StandardAction::Paste},
    {"kSelectAll", StandardAction::SelectAll},
    {"kShowAll", StandardAction::ShowAll},
    {"kZoom", StandardAction::Zoom},
    {"kEmojiSymbol", StandardAction::CharacterPalette},
};

// An item whose id has no standard action reports its clicks.
MenuItem GetNativeMenuItem(const std::string& id, std::string title, const std::string& shortcut) {
    const ShortCutKeyCommand command(shortcut);
    MenuItem item{.title = std::move(title), .keyEquivalent = {command.key, command.modifierFlags}};
    for (const auto& [standardId, action] : kStandardItems) {
        if (id == standardId)
            item.action = action;
    }
    return item;
}

std::vector<MenuItem> createAppSubMenu(const Request& document, XMLNodeHandle list, int depth, MenuTags& tags) {
    std::vector<MenuItem> items;
    if (!list || depth > kDeepestMenu)
        return items;

    int count = 0;
    for (const XMLNodeHandle entry : document.getNodeListForXQuery("*", &count, list)) {
        auto fields = document.getMapFromNode(entry);
        std::string kind;
        document.getNodeTag(entry, kind);
        if (fields["featureFlag"] == "off")
            continue;
        if (kind == "separator") {
            items.push_back({.isSeparator = true});
            continue;
        }

        const std::string& id = fields["id"];
        MenuItem& item = items.emplace_back(GetNativeMenuItem(id, std::move(fields["title"]), fields["shortcut"]));
        item.tag = static_cast<int>(tags.menuIds.size());
        item.enabled = fields["isEnabled"] != "false";
        tags.menuIds.push_back(id);
        tags.menuItemsById[id] = item.tag;

        if (fields.contains("menuList")) {
            const XMLNodeHandle nested = kind == "menu" ? document.getNodeForXQuery("menuList", entry) : nullptr;
            item.submenu = createAppSubMenu(document, nested, depth + 1, tags);
            item.submenuRole = id == "kWindow" ? MenuRole::Windows : MenuRole::None;
        }
    }
    return items;
}

// The system fills that submenu, so it starts empty whatever the page put there.
void addServiceMenu(std::vector<MenuItem>& items, int tag) {
    for (MenuItem& item : items) {
        if (item.tag == tag) {
            item.submenu.emplace();
            item.submenuRole = MenuRole::Services;
        } else if (item.submenu) {
            addServiceMenu(*item.submenu, tag);
        }
    }
}

}  // namespace

std::optional<int> MenuTags::tagOf(const std::string& id) const {
    const auto found = menuItemsById.find(id);
    return found == menuItemsById.end() ? std::nullopt : std::optional(found->second);
}

std::optional<int> MenuTags::take(const std::string& id) {
    auto node = menuItemsById.extract(id);
    return node.empty() ? std::nullopt : std::optional(node.mapped());
}

MenuDescription MenuDescription::read(const std::string& xml) {
    const Request document(xml);
    MenuDescription menu;
    menu.items = createAppSubMenu(document, document.getNodeForXQuery("/menu/menuList"), 1, menu.tags);
    if (const auto services = menu.tags.menuItemsById.find("kServices"); services != menu.tags.menuItemsById.end())
        addServiceMenu(menu.items, services->second);
    // The first menu is the application's own.
    if (!menu.items.empty())
        menu.items.front().submenuEnablesItself = true;
    return menu;
}
