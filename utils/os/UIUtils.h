// Window helpers for code that knows no toolkit. Windows and views are the untyped pointers of the desktop layer.
// Any thread may call; nothing is logged, and without a desktop nothing is done.
#pragma once

#include <cstdint>
#include <string>

namespace FenwoUtils {

class UIUtils {
public:
    UIUtils() = delete;

    struct AppWindowData {
        std::int32_t height = 0;
        std::int32_t width = 0;
        bool show = false;
        std::string title;
    };

    // The main screen's whole dots per inch against 72; 1.0 without a desktop.
    static float GetDpiRatio();

    static void UpdateWindowCloseButton(void* window, bool enabled);
    // A titled window in the middle of the main screen. It belongs to the caller.
    static void* CreateAppWindow(const AppWindowData& data);
    // Lets the view's content reach under the title bar.
    static void extendSafeAreaAtTop(void* view);
};

}  // namespace FenwoUtils
