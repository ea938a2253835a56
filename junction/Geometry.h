// Plane geometry on the ground for the junctions' descriptions: compass directions, the strips
// that the legs of paths cover, and the convex ground two paths share.
#pragma once

#include <span>

#include "junction/Junction.h"

namespace junction::geometry {

// The unit vector of a compass heading in degrees (0 north, 90 east): exact for multiples of 90.
Point Compass(double degrees);
// The compass heading in degrees, in [0, 360), of a vector.
double HeadingOf(Point direction);
// The unit vector a quarter turn clockwise from `direction` (to its right, seen from above).
Point RightOf(Point direction);

// A rectangle on the ground: from `start` along the unit vector `direction` for `length`, and
// from `left` to `right` metres to the side (the right of `direction` is positive).
struct Strip {
  Point start;
  Point direction;
  double length = 0.0;
  double left = 0.0;
  double right = 0.0;
};

// The convex polygon the two strips share; false when they share no ground of positive area.
// Axis-parallel strips give the rectangle of their bounds exactly.
bool Intersect(const Strip& a, const Strip& b, Area& shared);

// The ground two paths share, or false: for one-leg paths the rectangle they share, for paths of
// several legs the convex hull of what their legs share.
bool Shared(const Path& a, const Path& b, Area& shared);

// A path that turns on a circular arc: the path, and where along it the arc lies.
struct Curved {
  Path path;
  double curveFrom = 0.0;
  double curveTo = 0.0;
  double radius = 0.0;
};

// The path from `start` along the unit vector `in` onto the line through `exit` along the unit
// vector `out`, to `end` on it, turning on the widest circular arc tangent to both lines that
// begins no sooner than `enter` (on the first line) and ends no later than `exit`; the arc is drawn
// with kCurveChords chords whose corners lie on it. False where the lines are parallel or meet
// outside that stretch.
bool CurvedPath(Point start, Point in, Point enter, Point exit, Point out, Point end,
                double halfWidth, Curved& curved);

// The convex hull of `points`, in counter-clockwise order (x east, z north); its bounding box when
// the hull has more than an area's corners.
Area Hull(std::span<const Point> points);

// The area of a convex polygon in square metres.
double AreaOf(const Area& area);

}  // namespace junction::geometry
