// A rectangle in a window's content, above the views that were added before it. It is empty, for the UI engine to
// fill, or shows one image.
#pragma once

#include <memory>
#include <string>

#include "platform/desktop/Window.h"

namespace platform {

// What becomes of a view when its window is resized.
enum class ViewResizing { FillsWindow, StaysCentred };

struct ViewSettings {
    std::string name;  // for tests and accessibility tools
    Rect frame;
    ViewResizing resizing = ViewResizing::FillsWindow;
    bool hidden = false;
};

class View {
public:
    View(Window& window, const ViewSettings& settings);
    ~View();

    void setHidden(bool hidden);
    // Draws the image file over the whole view. "" or a file that cannot be read leaves it empty.
    void setImage(const std::string& path);

    Size size();
    // As the UI engine takes it: a QWidget* on Linux.
    void* handle();

private:
    struct Peer;
    std::shared_ptr<Peer> peer_;
};

}  // namespace platform
