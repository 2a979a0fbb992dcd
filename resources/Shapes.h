// Shapes to paint with. A shape gives a point's distance from its outline, negative inside; that is all that a smooth
// edge at any scale needs. The origin is the picture's centre, y points down, and angles are in turns, clockwise from
// twelve o'clock.
#pragma once

#include <functional>
#include <vector>

namespace artwork {

inline constexpr double kRadiansPerTurn = 6.283185307179586;

struct Point {
    double x = 0;
    double y = 0;
};

using Shape = std::function<double(Point)>;

Point onCircle(double radius, double angle);
// How far clockwise `point` lies from the angle `from`, in [0, 1).
double angleFrom(double from, Point point);

Shape disc(Point centre, double radius);
// Strokes have round ends.
Shape line(Point from, Point to, double width);
Shape arc(double radius, double from, double sweep, double width);
Shape polygon(std::vector<Point> corners);
// The product's mark, about 40 points wide: a sun on the horizon. `rayLength` is asked for each ray's angle.
Shape sunrise(const std::function<double(double angle)>& rayLength);

Shape joined(Shape first, Shape second);
Shape without(Shape shape, Shape hole);
// Larger by `margin` all round, which also rounds the corners.
Shape grown(Shape shape, double margin);

}  // namespace artwork
