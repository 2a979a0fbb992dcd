// What the user's desktop does at a double click on a title bar, for any thread but the main one: it may ask a tool,
// and wait for its answer for a second or two.
#pragma once

namespace platform {

// KDE's choice, else GTK's, else GNOME's; a window that none of them minimises is zoomed.
bool desktopMinimizesOnDoubleClick();

}  // namespace platform
