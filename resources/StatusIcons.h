// The status icon's pictures, one for each state. They differ in shape as well as in colour, and are bold enough for
// the 22 pixels of a panel.
#pragma once

#include <string>
#include <vector>

#include "resources/Canvas.h"

namespace artwork {

struct StatusIcon {
    std::string name;
    Colour colour;
    Shape plate;
    Shape sign;
    bool hasBadge = false;
};

std::vector<StatusIcon> statusIcons();

// A white sign on a coloured plate, for a panel of any shade.
Canvas drawInColour(const StatusIcon& icon);
// The sign cut out of a plain plate, for a panel whose shade is known.
Canvas drawInOneInk(const StatusIcon& icon, Colour ink);

}  // namespace artwork
