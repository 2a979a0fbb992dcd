#include "ui/MainWindow.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/system/Bundle.h"
#include "utils/os/UIUtils.h"

using platform::Rect;
using platform::Size;

namespace {

constexpr Size kLoaderSize{85, 82};

constexpr int kButtonsLeft = 15;
constexpr int kButtonsBelowTop = 28;
constexpr int kButtonSpacing = 20;

Rect centred(Size size, Rect area) {
    const auto start = [](int origin, int room) { return static_cast<int>(origin + room * 0.5); };
    return {{start(area.origin.x, area.size.width - size.width), start(area.origin.y, area.size.height - size.height)},
            size};
}

}  // namespace

Rect placeOnScreen(const WindowDimension& dims, Rect screen) {
    const Size size{std::min(std::max(dims.width, kMinimumWindowSize.width), screen.size.width),
                    std::min(std::max(dims.height, kMinimumWindowSize.height), screen.size.height)};
    return dims.hasPosition ? Rect{{dims.x, dims.y}, size} : centred(size, screen);
}

MainWindow::MainWindow(platform::Application& desktop, Rect content, platform::WindowEvents events)
    : desktop_(desktop),
      window_(desktop,
              {.name = "mainWindow",
               .style = platform::WindowStyle::FullSizeContent,
               .content = content,
               .minimumSize = kMinimumWindowSize,
               .carriesMenuBar = true},
              std::move(events)),
      cefContainerView_(window_, {.name = "cefContainerView", .frame = {{}, content.size}, .hidden = true}),
      loaderImageView_(window_, {.name = "loaderImageView",
                                 .frame = centred(kLoaderSize, {{}, content.size}),
                                 .resizing = platform::ViewResizing::StaysCentred}) {
    setCurrentImageToNativeView(1);
    adjustTrafficLights();
}

void MainWindow::setWindowDimensions(const WindowDimension& dims) {
    const platform::Point origin = dims.hasPosition ? platform::Point{dims.x, dims.y} : window_.frame().origin;
    window_.setFrame({origin, {dims.width, dims.height}});
    if (dims.maximize)
        window_.maximize();
}

void MainWindow::bringToForegound() {
    desktop_.hide();
    desktop_.setForeground(true);
}

void MainWindow::activateIgnoringAppsAndBringToFront() {
    desktop_.activate();
    window_.show();
}

void MainWindow::showCefViewAndHideNativeView() {
    loaderImageView_.setHidden(true);
    loaderImageView_.setImage("");
    cefContainerView_.setHidden(false);
}

void MainWindow::hideCefViewAndShowNativeView() {
    loaderImageView_.setHidden(false);
    cefContainerView_.setHidden(true);
}

void MainWindow::setCurrentImageToNativeView(int frame) {
    const std::string name = std::to_string(frame) + (FenwoUtils::UIUtils::GetDpiRatio() > 1 ? "@2x" : "");
    loaderImageView_.setImage(platform::Bundle::ofModule().resource(name, "png", "HoviLoader"));
}

void MainWindow::adjustTrafficLights() {
    window_.placeButtons(kButtonsLeft, kButtonsBelowTop, kButtonSpacing);
}
