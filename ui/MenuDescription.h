// The page's description of a menu, read into items for the desktop:
//
//     <menu><menuList>
//       <menu><id>kFile</id><title>File</title><menuList>
//         <menu><id>kSearch</id><title>Search</title><shortcut>cmd+f</shortcut></menu>
//         <separator/>
//       </menuList></menu>
//     </menuList></menu>
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/desktop/Menu.h"

struct MenuTags {
    std::optional<int> tagOf(const std::string& id) const;
    // Forgets the id, and gives the tag that it had; none for an id that it does not hold.
    std::optional<int> take(const std::string& id);

    // An item's tag is its index here. Items are numbered depth first.
    std::vector<std::string> menuIds;
    // The tag of the last item with each id.
    std::unordered_map<std::string, int> menuItemsById;
};

struct MenuDescription {
    // Takes time in proportion to the text. One that does not parse describes an empty bar.
    static MenuDescription read(const std::string& xml);

    std::vector<platform::MenuItem> items;
    MenuTags tags;
};
