// What the application does when the user or the window manager acts on one of its two windows. It all runs on the
// main thread.
#pragma once

#include "platform/desktop/Window.h"

class ApplicationContext;

struct WindowDelegate {
    static platform::WindowEvents events(ApplicationContext& context);
};

struct Type3WindowDelegate {
    static platform::WindowEvents events(ApplicationContext& context);
};
