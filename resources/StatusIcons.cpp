/*
 * Describes each status icon as a plate, a sign and perhaps a badge, and paints it either in
 * colours or in a single ink. Both ways of painting cut the same gap around the badge, so the two
 * sets of pictures match in outline.
 */
#include "resources/StatusIcons.h"

namespace artwork {
namespace {

// The origin is in the middle, so coordinates run from -32 to 32 and a round plate of radius 30
// leaves a margin of 2.
constexpr int kSize = 64;

constexpr Colour kWhite = rgb(0xFFFFFF);
constexpr Colour kBlue = rgb(0x2F7BF0);
constexpr Colour kTeal = rgb(0x0B9E96);
constexpr Colour kRed = rgb(0xE5443C);
constexpr Colour kAmber = rgb(0xD98407);
constexpr Colour kGrey = rgb(0x7B8494);
constexpr Colour kOrange = rgb(0xFF6A2B);

// In the upper right corner, reaching to 21 + 10 = 31, just inside the edge at 32.
Shape badge() {
    return disc({21, -21}, 10);
}

// A gap keeps the badge apart from what lies below it.
Shape clearOfBadge(const StatusIcon& icon, const Shape& shape) {
    return icon.hasBadge ? without(shape, grown(badge(), 3)) : shape;
}

// The head starts where the arc ends and reaches 0.095 turns further. An arrow thus spans about
// 0.365 turns, and two of them half a turn apart do not touch.
Shape curvedArrow(double from) {
    constexpr double kRadius = 16;
    constexpr double kSweep = 0.27;
    const double neck = from + kSweep;
    const Shape head =
        polygon({onCircle(kRadius - 7, neck), onCircle(kRadius + 7, neck), onCircle(kRadius + 1.5, neck + 0.095)});
    return joined(arc(kRadius, from, kSweep, 6), grown(head, 1));
}

}  // namespace

std::vector<StatusIcon> statusIcons() {
    const Shape round = disc({}, 30);
    // Growing by 7 rounds the corners and lifts the tip from -22 to -29.
    const Shape triangle = grown(polygon({{0, -22}, {24, 21}, {-24, 21}}), 7);
    const Shape mark = sunrise([](double) { return 4.5; });

    return {
        {"sync", kTeal, round, joined(curvedArrow(-0.18), curvedArrow(0.32))},
        {"syncerror", kRed, triangle, joined(line({0, -11}, {0, 4}, 8), disc({0, 17}, 4.6))},
        {"badge", kBlue, round, mark, true},
        {"syncpaused", kAmber, round, joined(line({-9, -11}, {-9, 11}, 9), line({9, -11}, {9, 11}, 9))},
        {"offline", kGrey, round, joined(arc(16.5, 0, 1, 5.5), line({-11, 11}, {11, -11}, 5.5))},
        {"normal", kBlue, round, mark},
    };
}

Canvas drawInColour(const StatusIcon& icon) {
    Canvas canvas(kSize, kSize);
    canvas.paint(clearOfBadge(icon, icon.plate), icon.colour);
    // The sign needs the gap too, or its white would show between plate and badge.
    canvas.paint(clearOfBadge(icon, icon.sign), kWhite);
    if (icon.hasBadge)
        canvas.paint(badge(), kOrange);
    return canvas;
}

Canvas drawInOneInk(const StatusIcon& icon, Colour ink) {
    Canvas canvas(kSize, kSize);
    // The sign is a hole here, so the panel shows through it and one ink is enough.
    canvas.paint(clearOfBadge(icon, without(icon.plate, icon.sign)), ink);
    if (icon.hasBadge)
        canvas.paint(badge(), ink);
    return canvas;
}

}  // namespace artwork
