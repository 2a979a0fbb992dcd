/*
 * Draws a round window button whose colours follow the state at each paint: its glyph is fainter
 * when disabled or in an inactive window, and its disc is coloured while an enabled button is
 * under the pointer or held down.
 */
#include "platform/desktop/qt/WindowButton.h"

#include <QPainter>

#include "platform/desktop/qt/Theme.h"

namespace platform {

namespace {

struct Names {
    const char* object;
    const char* spoken;
};

// In the order of Kind.
constexpr Names kNames[] = {
    {WindowButton::kCloseName, "Close"},
    {"minimizeButton", "Minimize"},
    {"zoomButton", "Zoom"},
};

constexpr QRgb kCloseColour = 0xdc4450;

}  // namespace

WindowButton::WindowButton(QWidget& window, Kind kind) : QAbstractButton(&window), kind_(kind) {
    const Names& names = kNames[static_cast<int>(kind)];
    setObjectName(names.object);
    setAccessibleName(names.spoken);
    setFixedSize(kSize, kSize);
    setFocusPolicy(Qt::NoFocus);
    // Has Qt repaint the button as the pointer enters and leaves, which the test of underMouse()
    // in paintEvent() needs.
    setAttribute(Qt::WA_Hover);
}

void WindowButton::paintEvent(QPaintEvent*) {
    QColor disc = ink(palette(), 0.12F);
    QColor glyph = ink(palette(), isEnabled() && isActiveWindow() ? 0.8F : 0.4F);
    if (isEnabled() && (underMouse() || isDown())) {
        disc = kind_ == Kind::Close ? QColor(kCloseColour) : palette().color(QPalette::Active, QPalette::Highlight);
        // A factor of 100 leaves the colour as it is; 125 divides its brightness by 1.25 while
        // held down.
        disc = disc.darker(isDown() ? 125 : 100);
        glyph = Qt::white;
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(rect());

    painter.translate(kSize / 2.0, kSize / 2.0);
    painter.setPen(QPen(glyph, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    drawGlyph(painter);
}

void WindowButton::drawGlyph(QPainter& painter) const {
    if (kind_ == Kind::Close) {
        painter.drawLine(QLineF(-2.4, -2.4, 2.4, 2.4));
        painter.drawLine(QLineF(-2.4, 2.4, 2.4, -2.4));
    } else if (kind_ == Kind::Zoom && window()->isMaximized()) {
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(QPolygonF({{-3, 0}, {0, -3}, {3, 0}, {0, 3}}));
    } else {
        // A chevron that points to where the window will go.
        const qreal down = kind_ == Kind::Minimize ? 1 : -1;
        // With y growing downwards, Minimize gives (-3, -1), (0, 2), (3, -1), its tip at the
        // bottom; Zoom gives (-3, 1), (0, -2), (3, 1), its tip at the top.
        painter.drawPolyline(QPolygonF({{-3, -down}, {0, 2 * down}, {3, -down}}));
    }
}

}  // namespace platform
