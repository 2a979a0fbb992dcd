// The main window's widgets, and what can be done to them. It decides nothing: the window controller says when.
#pragma once

#include <cstdint>

#include "platform/desktop/View.h"
#include "platform/desktop/Window.h"

// For the main window and the sign-in window alike.
inline constexpr platform::Size kDefaultWindowSize{1280, 720};
inline constexpr platform::Size kMinimumWindowSize{1024, 640};

struct WindowDimension {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = kDefaultWindowSize.width;
    std::int32_t height = kDefaultWindowSize.height;
    bool maximize = false;
    // Without it, x and y mean nothing.
    bool hasPosition = false;
};

// Between the minimum size and the screen's, and in its middle unless `dims` has a position.
platform::Rect placeOnScreen(const WindowDimension& dims, platform::Rect screen);

class MainWindow {
public:
    static constexpr int kLoaderFrames = 149;

    // Hidden, with the loader's first frame over the empty container.
    MainWindow(platform::Application& desktop, platform::Rect content, platform::WindowEvents events);

    platform::Window& window() { return window_; }
    // The parent of every view that the UI engine shows in this window.
    platform::View& cefContainerView() { return cefContainerView_; }

    void setWindowDimensions(const WindowDimension& dims);
    void bringToForegound();
    void activateIgnoringAppsAndBringToFront();
    void maximizeWindow() { window_.maximize(); }
    void setFirstResponder() { window_.focusContent(); }
    void hideWindow() { window_.hide(); }

    void showCefViewAndHideNativeView();
    void hideCefViewAndShowNativeView();
    // `frame` counts from 1.
    void setCurrentImageToNativeView(int frame);

    // Keeps the three window buttons in their place, over whatever has been added since.
    void adjustTrafficLights();

private:
    platform::Application& desktop_;
    platform::Window window_;
    platform::View cefContainerView_;
    platform::View loaderImageView_;
};
