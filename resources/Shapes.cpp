/*
 * Builds shapes as closures that compute a distance for a point, and combines them into larger
 * ones by taking the smaller or larger of two distances. A shape owns copies of its parts, so it
 * may outlive whatever it was made from. The mark at the end is put together from the simple
 * shapes and the combining functions.
 */
#include "resources/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace artwork {
namespace {

double distance(Point a, Point b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The two ends must differ, because the squared length of the segment is the divisor.
double distanceToSegment(Point point, Point from, Point to) {
    const Point step{to.x - from.x, to.y - from.y};
    const double along =
        ((point.x - from.x) * step.x + (point.y - from.y) * step.y) / (step.x * step.x + step.y * step.y);
    // Past an end, the end itself is nearest. From (0, 0) to (10, 0), the point (13, 4) gives 1.3,
    // which becomes 1, and so a distance of 5.
    const double share = std::clamp(along, 0.0, 1.0);
    return distance(point, {from.x + share * step.x, from.y + share * step.y});
}

}  // namespace

// With y pointing down, angle 0 gives (0, -radius) and a quarter turn gives (radius, 0).
Point onCircle(double radius, double angle) {
    return {radius * std::sin(angle * kRadiansPerTurn), -radius * std::cos(angle * kRadiansPerTurn)};
}

double angleFrom(double from, Point point) {
    const double angle = std::atan2(point.x, -point.y) / kRadiansPerTurn - from;
    // Taking off the floor wraps the angle into one turn: from 0.9 to a point at 0.1 is -0.8,
    // which becomes 0.2.
    return angle - std::floor(angle);
}

Shape disc(Point centre, double radius) {
    return [=](Point point) { return distance(point, centre) - radius; };
}

Shape line(Point from, Point to, double width) {
    return [=](Point point) { return distanceToSegment(point, from, to) - width / 2; };
}

// Within the sweep the ring itself is nearest; beyond it the nearer end point is, which gives the
// round ends. A sweep of 1 or more is a closed ring and has no ends.
Shape arc(double radius, double from, double sweep, double width) {
    return [=, start = onCircle(radius, from), end = onCircle(radius, from + sweep)](Point point) {
        if (sweep >= 1 || angleFrom(from, point) <= sweep)
            return std::abs(distance(point, {}) - radius) - width / 2;
        return std::min(distance(point, start), distance(point, end)) - width / 2;
    };
}

// Needs at least one corner. Starting from the last corner closes the outline.
Shape polygon(std::vector<Point> corners) {
    return [corners = std::move(corners)](Point point) {
        double nearest = std::numeric_limits<double>::max();
        bool inside = false;
        Point from = corners.back();
        for (const Point to : corners) {
            nearest = std::min(nearest, distanceToSegment(point, from, to));
            // A ray from a point inside crosses the outline an odd number of times.
            if ((from.y > point.y) != (to.y > point.y) &&
                point.x < from.x + (point.y - from.y) / (to.y - from.y) * (to.x - from.x))
                inside = !inside;
            from = to;
        }
        return inside ? -nearest : nearest;
    };
}

Shape sunrise(const std::function<double(double angle)>& rayLength) {
    constexpr double kSunLevel = 5;
    constexpr double kRayStart = 16;
    constexpr double kStroke = 4.6;

    // Negative below y = 6, so cutting it away leaves the part of the disc above that level.
    // Growing by 1 then moves the flat edge to 7 and the radius from 9 to 10. The horizon's stroke
    // begins at 12.5 - 2.3 = 10.2, which leaves a gap of 3.2.
    const Shape belowSun = [](Point point) { return kSunLevel + 1 - point.y; };
    Shape mark = joined(grown(without(disc({0, kSunLevel}, 9), belowSun), 1), line({-15, 12.5}, {15, 12.5}, kStroke));
    for (const double angle : {-0.19, -0.095, 0.0, 0.095, 0.19}) {
        // Rays are laid out around the origin and then moved down with the sun, so that they point
        // away from its centre.
        const Point from = onCircle(kRayStart, angle);
        const Point to = onCircle(kRayStart + rayLength(angle), angle);
        mark = joined(mark, line({from.x, from.y + kSunLevel}, {to.x, to.y + kSunLevel}, kStroke));
    }
    return mark;
}

Shape joined(Shape first, Shape second) {
    return [first = std::move(first), second = std::move(second)](Point point) {
        return std::min(first(point), second(point));
    };
}

// Inside means inside the shape and outside the hole, hence the hole's distance with its sign
// turned.
Shape without(Shape shape, Shape hole) {
    return [shape = std::move(shape), hole = std::move(hole)](Point point) {
        return std::max(shape(point), -hole(point));
    };
}

Shape grown(Shape shape, double margin) {
    return [shape = std::move(shape), margin](Point point) { return shape(point) - margin; };
}

}  // namespace artwork
