// The desktop for callers that have no Application. Windows and views are the untyped pointers that the host and the UI
// engine use: a QWidget* on Linux. Any thread may call; null pointers are ignored, and without a desktop nothing is
// done.
#pragma once

#include <string>

#include "platform/desktop/Geometry.h"

namespace platform {

// 72 dots per inch times the main screen's scale, and 72 without a desktop. Other threads than the main one get the
// value that it last saw, and wait for it only when there is none yet.
double screenResolution();

// The main screen without the desktop's own panels.
Rect visibleScreenFrame();

// A titled, resizable window that belongs to the caller and may outlive the module.
void* createPlainWindow(Rect frame, const std::string& title, bool show);

void setCloseButtonEnabled(void* window, bool enabled);

// Lets the view's content reach under whatever the system lays over its window.
void ignoreSafeArea(void* view);

}  // namespace platform
