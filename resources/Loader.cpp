#include "resources/Loader.h"

#include <algorithm>
#include <cmath>

namespace artwork {
namespace {

constexpr int kWidth = 85;
constexpr int kHeight = 82;
constexpr double kOrbitRadius = 35;
constexpr double kOrbitWidth = 4.6;

// A whole number, so that the loop has no seam.
constexpr int kLaps = 3;

constexpr Colour kOrbit = rgb(0x8590A8, 0.2);
constexpr Colour kTeal = rgb(0x14B8B0);
constexpr Colour kBlue = rgb(0x3583F6);
constexpr Colour kViolet = rgb(0x9160F5);

Colour spectrum(double share) {
    return share < 0.5 ? blend(kViolet, kBlue, share * 2) : blend(kBlue, kTeal, share * 2 - 1);
}

// Laps travelled: slow over the top and fast through the bottom, as if by its own weight.
double progress(double laps) {
    return laps - 0.45 * std::sin(laps * kRadiansPerTurn) / kRadiansPerTurn;
}

void paintComet(Canvas& canvas, double laps) {
    // The tail ends where the head was a while ago, so a fast stretch draws it out.
    const double head = progress(laps);
    const double tail = progress(laps - 0.55);
    const double length = head - tail;

    canvas.paint(arc(kOrbitRadius, tail, length, kOrbitWidth), [=](Point point) {
        const double middle = tail + length / 2;
        const double share = 0.5 + (angleFrom(middle - 0.5, point) - 0.5) / length;
        const double strength = std::clamp(share / 0.55, 0.0, 1.0);
        Colour colour = spectrum(share);
        colour.opacity = strength * strength * (3 - 2 * strength);
        return colour;
    });
}

// Each ray reaches out as the comet passes it.
void paintMark(Canvas& canvas, double laps) {
    const Shape mark = sunrise([head = progress(laps)](double angle) {
        const double nearness = (1 + std::cos((head - angle) * kRadiansPerTurn)) / 2;
        return 1.5 + 4 * std::pow(nearness, 4);
    });
    canvas.paint(mark, [](Point point) { return spectrum(0.5 - point.y / 34); });
}

}  // namespace

Canvas drawLoaderFrame(double time, int pixelsPerPoint) {
    Canvas canvas(kWidth, kHeight, pixelsPerPoint);
    canvas.paint(arc(kOrbitRadius, 0, 1, kOrbitWidth), kOrbit);
    paintComet(canvas, time * kLaps);
    paintMark(canvas, time * kLaps);
    return canvas;
}

}  // namespace artwork
