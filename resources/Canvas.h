// A picture that starts transparent and is painted shape over shape, with smooth edges.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "resources/Shapes.h"

namespace artwork {

// Every part runs from 0 to 1.
struct Colour {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 0;
};

constexpr Colour rgb(std::uint32_t hex, double opacity = 1) {
    return {(hex >> 16 & 0xFF) / 255.0, (hex >> 8 & 0xFF) / 255.0, (hex & 0xFF) / 255.0, opacity};
}

// `from` at a share of 0 or less, `to` at 1 or more.
Colour blend(Colour from, Colour to, double share);

class Canvas {
public:
    // The size is in points, the unit of all shapes.
    Canvas(int width, int height, int pixelsPerPoint = 1);

    void paint(const Shape& shape, Colour colour);
    void paint(const Shape& shape, const std::function<Colour(Point)>& colourAt);

    // In pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    const Colour& pixel(int x, int y) const { return pixels_[y * width_ + x]; }

private:
    int width_;
    int height_;
    int pixelsPerPoint_;
    std::vector<Colour> pixels_;
};

}  // namespace artwork
