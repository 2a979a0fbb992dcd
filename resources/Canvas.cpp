#include "resources/Canvas.h"

#include <algorithm>
#include <cmath>

namespace artwork {

Colour blend(Colour from, Colour to, double share) {
    share = std::clamp(share, 0.0, 1.0);
    return {std::lerp(from.red, to.red, share), std::lerp(from.green, to.green, share),
            std::lerp(from.blue, to.blue, share), std::lerp(from.opacity, to.opacity, share)};
}

Canvas::Canvas(int width, int height, int pixelsPerPoint)
    : width_(width * pixelsPerPoint),
      height_(height * pixelsPerPoint),
      pixelsPerPoint_(pixelsPerPoint),
      pixels_(static_cast<std::size_t>(width_) * height_) {}

void Canvas::paint(const Shape& shape, Colour colour) {
    paint(shape, [colour](Point) { return colour; });
}

void Canvas::paint(const Shape& shape, const std::function<Colour(Point)>& colourAt) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Point point{(x + 0.5 - width_ / 2.0) / pixelsPerPoint_, (y + 0.5 - height_ / 2.0) / pixelsPerPoint_};
            const double coverage = std::min(0.5 - shape(point) * pixelsPerPoint_, 1.0);
            if (coverage <= 0)
                continue;

            const Colour colour = colourAt(point);
            const double added = colour.opacity * coverage;
            if (added <= 0)
                continue;
            Colour& below = pixels_[y * width_ + x];
            const double opacity = added + below.opacity * (1 - added);
            below = blend(below, colour, added / opacity);
            below.opacity = opacity;
        }
    }
}

}  // namespace artwork
