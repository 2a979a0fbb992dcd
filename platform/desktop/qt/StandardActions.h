// What the standard menu items do on Linux. Hiding and showing other applications, and the character palette, have no
// counterpart here: they can never act.
#pragma once

#include "platform/desktop/Menu.h"
#include "platform/desktop/qt/WindowList.h"

namespace platform {

// False for those three, whose items are greyed out in whatever menu they stand.
bool existsHere(StandardAction action);
bool editsText(StandardAction action);
bool canPerform(StandardAction action, const WindowList& windows);
void perform(StandardAction action, WindowList& windows);

}  // namespace platform
