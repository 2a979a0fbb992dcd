// What the user's desktop does at a double click on a title bar, for the main thread.
#pragma once

namespace platform {

// KDE's choice, else GTK's, else GNOME's; a window that none of them minimises is zoomed.
bool desktopMinimizesOnDoubleClick();

}  // namespace platform
