// The application object that a host would own, on Qt's offscreen platform: real widgets, and no display.
#pragma once

#include <memory>
#include <string>

#include <QApplication>
#include <QWidget>

#include "tests/support/Sandbox.h"

namespace support {

class OffscreenDesktop {
public:
    explicit OffscreenDesktop(Sandbox& sandbox, QSize screen = {1440, 900}, int pixelRatio = 1);

private:
    std::string name_ = "hovi-test";
    int argc_ = 1;
    char* argv_[2] = {name_.data(), nullptr};
    std::unique_ptr<QApplication> application_;
};

// The widget with this object name, in any window; null when there is none.
template <class Widget = QWidget>
Widget* findWidget(const char* name) {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == name)
            return qobject_cast<Widget*>(widget);
    }
    return nullptr;
}

}  // namespace support
