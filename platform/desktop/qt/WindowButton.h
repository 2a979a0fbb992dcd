// One of a frameless window's three buttons: a glyph on a quiet disc that takes colour under the pointer.
#pragma once

#include <QAbstractButton>

namespace platform {

class WindowButton final : public QAbstractButton {
public:
    enum class Kind { Close, Minimize, Zoom };
    static constexpr int kSize = 14;
    static constexpr const char* kCloseName = "closeButton";

    WindowButton(QWidget& window, Kind kind);

private:
    void paintEvent(QPaintEvent* event) override;
    void drawGlyph(QPainter& painter) const;

    Kind kind_;
};

}  // namespace platform
