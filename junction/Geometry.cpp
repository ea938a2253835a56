// Plane geometry on the ground: compass directions, strips clipped against strips, convex hulls.
#include "junction/Geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace junction::geometry {
namespace {

// Ground shared over less than this many square metres is rounding, not a conflict.
constexpr double kSmallestArea = 1e-6;
// Clipping a quadrilateral by four half-planes leaves at most eight corners.
constexpr std::size_t kClipCorners = 8;

// Fixed-capacity corner buffer for clipping. The 12 slots leave room for the two corners each edge
// can add before Clip checks whether more will fit.
struct Polygon {
  std::array<Point, kClipCorners + 4> corners{};
  std::size_t count = 0;
};

double Dot(Point a, Point b) {
  return a.x * b.x + a.z * b.z;
}

Point Minus(Point a, Point b) {
  return {a.x - b.x, a.z - b.z};
}

// Twice the signed area of the triangle o, a, b. It is positive when o→a→b turns counter-clockwise
// (x east, z north), and zero for collinear or repeated points.
double Cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// What keeps `polygon` on the side of the line `Dot(p - origin, normal) <= limit`.
Polygon Clip(const Polygon& polygon, Point origin, Point normal, double limit) {
  Polygon out;
  // The signed slack of a point. A non-negative value is kept, and because the normals are unit
  // vectors it is measured in metres.
  const auto inside = [&](Point p) { return limit - Dot(Minus(p, origin), normal); };
  for (std::size_t i = 0; i < polygon.count; ++i) {
    const Point a = polygon.corners[i];
    const Point b = polygon.corners[(i + 1) % polygon.count];
    const double da = inside(a);
    const double db = inside(b);
    if (da >= 0.0)
      out.corners[out.count++] = a;
    // The edge crosses the line. The sign change makes da - db nonzero, and t is where the slack
    // reaches zero; for example, da = 2 and db = -1 give t = 2/3.
    if ((da >= 0.0) != (db >= 0.0)) {
      const double t = da / (da - db);
      out.corners[out.count++] = {a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t};
    }
    // Each edge adds at most two corners, so the loop stops once the next edge might not fit.
    if (out.count + 2 > out.corners.size())
      break;
  }
  return out;
}

// The corners run in ring order: start-left, start-right, end-right, end-left. The left side is
// negative because the right of the direction is positive.
Polygon CornersOf(const Strip& strip) {
  const Point right = RightOf(strip.direction);
  const auto at = [&](double along, double side) {
    return Point{strip.start.x + strip.direction.x * along + right.x * side,
                 strip.start.z + strip.direction.z * along + right.z * side};
  };
  Polygon polygon;
  polygon.corners[0] = at(0.0, -strip.left);
  polygon.corners[1] = at(0.0, strip.right);
  polygon.corners[2] = at(strip.length, strip.right);
  polygon.corners[3] = at(strip.length, -strip.left);
  polygon.count = 4;
  return polygon;
}

// Exact zero test. Compass gives exact zeros for multiples of 90 degrees, so only those strips
// take the box arithmetic.
bool AxisParallel(const Strip& strip) {
  return strip.direction.x == 0.0 || strip.direction.z == 0.0;
}

struct Box {
  double x0, x1, z0, z1;
};

// The ground an axis-parallel strip covers, by the same arithmetic the built-in junctions have
// always used.
Box BoxOf(const Strip& strip) {
  const Point end{strip.start.x + strip.direction.x * strip.length,
                  strip.start.z + strip.direction.z * strip.length};
  const Point right = RightOf(strip.direction);
  // min/max because the right vector may point along a negative axis. Example: north, left 2,
  // right 3, start (0,0), length 10 gives x in [-2,3] and z in [0,10].
  const double sideX0 = std::min(right.x * -strip.left, right.x * strip.right);
  const double sideX1 = std::max(right.x * -strip.left, right.x * strip.right);
  const double sideZ0 = std::min(right.z * -strip.left, right.z * strip.right);
  const double sideZ1 = std::max(right.z * -strip.left, right.z * strip.right);
  return {std::min(strip.start.x, end.x) + sideX0, std::max(strip.start.x, end.x) + sideX1,
          std::min(strip.start.z, end.z) + sideZ0, std::max(strip.start.z, end.z) + sideZ1};
}

// The strips of a path's legs.
std::size_t StripsOf(const Path& path, std::array<Strip, kMaxLegs>& strips) {
  // Leg i spans from bend i-1's distance to bend i's distance, or to the path length for the last
  // leg. Example: length 30 with one bend at 10 gives legs of 10 and 20. Every leg keeps the
  // path's half-width on both sides.
  for (std::size_t leg = 0; leg < path.Legs(); ++leg) {
    const double from = leg == 0 ? 0.0 : path.bends[leg - 1].from;
    const double to = leg == path.bendCount ? path.length : path.bends[leg].from;
    Strip& strip = strips[leg];
    strip.start = leg == 0 ? path.start : path.bends[leg - 1].start;
    strip.direction = leg == 0 ? path.direction : path.bends[leg - 1].direction;
    strip.length = to - from;
    strip.left = path.halfWidth;
    strip.right = path.halfWidth;
  }
  return path.Legs();
}

}  // namespace

Point Compass(double degrees) {
  // Reduces the heading to a quadrant plus a remainder in [0, 90), so multiples of 90 skip sin and
  // cos and come out exact. Example: 270 gives turns 3, rest 0, and so {-1, 0}, west.
  const double turns = std::floor(degrees / 90.0);
  const double rest = degrees - 90.0 * turns;
  const double radians = rest * std::numbers::pi / 180.0;
  const double s = rest == 0.0 ? 0.0 : std::sin(radians);
  const double c = rest == 0.0 ? 1.0 : std::cos(radians);
  // Adding zero turns a negative zero into a plain one.
  switch (static_cast<long>(turns) & 3) {
    case 0:
      return {s + 0.0, c + 0.0};
    case 1:
      return {c + 0.0, -s + 0.0};
    case 2:
      return {-s + 0.0, -c + 0.0};
    default:
      return {-c + 0.0, s + 0.0};
  }
}

double HeadingOf(Point direction) {
  // atan2(x, z) measures clockwise from north, with the western half negative.
  const double degrees = std::atan2(direction.x, direction.z) * 180.0 / std::numbers::pi;
  const double heading = degrees < 0.0 ? degrees + 360.0 : degrees;
  // A tiny negative heading plus 360 can round to 360, which maps back to 0.
  return heading >= 360.0 ? 0.0 : heading + 0.0;
}

Point RightOf(Point direction) {
  // North {0,1} gives east {1,0}.
  return {direction.z + 0.0, -direction.x + 0.0};
}

bool Intersect(const Strip& a, const Strip& b, Area& shared) {
  if (AxisParallel(a) && AxisParallel(b)) {
    const Box p = BoxOf(a);
    const Box q = BoxOf(b);
    const Box s{std::max(p.x0, q.x0), std::min(p.x1, q.x1), std::max(p.z0, q.z0),
                std::min(p.z1, q.z1)};
    // A strict comparison, so boxes that only touch along an edge share nothing.
    if (!(s.x0 < s.x1 && s.z0 < s.z1))
      return false;
    shared = Area{};
    shared.corners[0] = {s.x0, s.z0};
    shared.corners[1] = {s.x1, s.z0};
    shared.corners[2] = {s.x1, s.z1};
    shared.corners[3] = {s.x0, s.z1};
    shared.count = 4;
    return true;
  }
  // Clips a's rectangle by b's four half-planes: behind b's start, beyond its length, and past its
  // left and right edges.
  const Point right = RightOf(b.direction);
  const Point back{-b.direction.x, -b.direction.z};
  const Point left{-right.x, -right.z};
  Polygon polygon = CornersOf(a);
  polygon = Clip(polygon, b.start, back, 0.0);
  polygon = Clip(polygon, b.start, b.direction, b.length);
  polygon = Clip(polygon, b.start, left, b.left);
  polygon = Clip(polygon, b.start, right, b.right);
  if (polygon.count < 3)
    return false;
  // Hull puts the clipped corners in counter-clockwise order and drops repeated or collinear ones.
  shared = Hull({polygon.corners.data(), polygon.count});
  return AreaOf(shared) > kSmallestArea;
}

bool Shared(const Path& a, const Path& b, Area& shared) {
  std::array<Strip, kMaxLegs> stripsA, stripsB;
  const std::size_t legsA = StripsOf(a, stripsA);
  const std::size_t legsB = StripsOf(b, stripsB);
  // Single-leg paths give the shared strip itself; several legs give the hull of every leg pair's
  // shared pieces.
  if (legsA == 1 && legsB == 1)
    return Intersect(stripsA[0], stripsB[0], shared);
  // Sized for every leg pair's full set of corners.
  std::array<Point, kMaxLegs * kMaxLegs * kMaxCorners> points{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < legsA; ++i) {
    for (std::size_t j = 0; j < legsB; ++j) {
      Area piece;
      if (!Intersect(stripsA[i], stripsB[j], piece))
        continue;
      for (const Point& corner : piece.Corners())
        points[count++] = corner;
    }
  }
  if (count == 0)
    return false;
  shared = Hull({points.data(), count});
  return AreaOf(shared) > kSmallestArea;
}

Area Hull(std::span<const Point> points) {
  std::array<Point, kMaxLegs * kMaxLegs * kMaxCorners> sorted{};
  const std::size_t n = std::min(points.size(), sorted.size());
  std::copy_n(points.begin(), n, sorted.begin());
  // The monotone chain needs the points ordered by x and then by z.
  std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n),
            [](Point p, Point q) { return p.x < q.x || (p.x == q.x && p.z < q.z); });
  Area area;
  // Fewer than three points form no polygon, so they are returned in sorted order.
  if (n < 3) {
    std::copy_n(sorted.begin(), n, area.corners.begin());
    area.count = n;
    return area;
  }
  std::array<Point, 2 * kMaxLegs * kMaxLegs * kMaxCorners> hull{};
  std::size_t k = 0;
  // Andrew's monotone chain: the lower hull, then the upper one.
  for (std::size_t i = 0; i < n; ++i) {
    // Popping on <= 0 also removes collinear and repeated points, so only strict left turns
    // remain.
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], sorted[i]) <= 0.0)
      --k;
    hull[k++] = sorted[i];
  }
  // lower = k + 1 keeps the upper chain from popping points of the lower hull. The chain ends by
  // pushing sorted[0], which is hull[0] again.
  for (std::size_t i = n - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], sorted[i - 1]) <= 0.0)
      --k;
    hull[k++] = sorted[i - 1];
  }
  if (k > 1)
    --k;  // the last point is the first one again
  if (k <= kMaxCorners) {
    std::copy_n(hull.begin(), k, area.corners.begin());
    area.count = k;
    return area;
  }
  // When the hull has more than an area's corners, its bounding box stands in; the box covers the
  // hull.
  double x0 = hull[0].x, x1 = hull[0].x, z0 = hull[0].z, z1 = hull[0].z;
  for (std::size_t i = 1; i < k; ++i) {
    x0 = std::min(x0, hull[i].x);
    x1 = std::max(x1, hull[i].x);
    z0 = std::min(z0, hull[i].z);
    z1 = std::max(z1, hull[i].z);
  }
  area.corners[0] = {x0, z0};
  area.corners[1] = {x1, z0};
  area.corners[2] = {x1, z1};
  area.corners[3] = {x0, z1};
  area.count = 4;
  return area;
}

double AreaOf(const Area& area) {
  double twice = 0.0;
  for (std::size_t i = 0; i < area.count; ++i) {
    const Point a = area.corners[i];
    const Point b = area.corners[(i + 1) % area.count];
    // Shoelace sum. The abs makes the ring's direction irrelevant, and fewer than three corners
    // give 0. Example: the unit square gives a sum of 2 and an area of 1.
    twice += a.x * b.z - b.x * a.z;
  }
  return std::abs(twice) / 2.0;
}

bool CurvedPath(Point start, Point in, Point enter, Point exit, Point out, Point end,
                double halfWidth, Curved& curved) {
  // For unit vectors, cross and dot are the sine and cosine of the turn.
  const double cross = in.x * out.z - in.z * out.x;
  const double dot = Dot(in, out);
  if (std::abs(cross) < 1e-9)
    return false;
  // Where the two lines meet: enter + in * a = exit - out * b.
  const Point gap = Minus(exit, enter);
  // Cramer's rule for in·a + out·b = gap. Here a is how far the meeting point lies past enter, and
  // b is how far it lies before exit.
  const double a = (gap.x * out.z - gap.z * out.x) / cross;
  const double b = (in.x * gap.z - in.z * gap.x) / cross;
  // The shorter room bounds the tangent length, so the arc starts no sooner than enter and ends no
  // later than exit.
  const double tangent = std::min(a, b);
  if (tangent <= 0.0)
    return false;
  const Point meet{enter.x + in.x * a, enter.z + in.z * a};
  const double turn = std::atan2(cross, dot);  // positive: to the left
  const double radius = tangent / std::tan(std::abs(turn) / 2.0);
  const Point first{meet.x - in.x * tangent, meet.z - in.z * tangent};
  const Point last{meet.x + out.x * tangent, meet.z + out.z * tangent};
  const double side = turn > 0.0 ? 1.0 : -1.0;
  // The centre lies radius metres from first, perpendicular to in, on the turn's side. Example: in
  // north, out east, enter (0,0), exit (10,5) give a = 5, b = 10, turn -90°, radius 5, first
  // (0,0), last (5,5), centre (5,0).
  const Point centre{first.x - in.z * side * radius, first.z + in.x * side * radius};
  std::array<Point, kCurveChords + 1> corners{};
  corners[0] = first;
  // The inner corners rotate first about the centre by equal fractions of the turn. The two ends
  // are set exactly to first and last.
  for (std::size_t k = 1; k < kCurveChords; ++k) {
    const double angle = turn * static_cast<double>(k) / static_cast<double>(kCurveChords);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const Point from = Minus(first, centre);
    corners[k] = {centre.x + from.x * c - from.z * s, centre.z + from.x * s + from.z * c};
  }
  corners[kCurveChords] = last;
  Path& path = curved.path;
  path = Path{};
  path.start = start;
  path.direction = in;
  path.halfWidth = halfWidth;
  // Where the curve begins along the path, clamped to 0 when first lies behind start.
  double along = std::max(0.0, Dot(Minus(first, start), in));
  curved.curveFrom = along;
  const auto bend = [&](Point from, Point direction) {
    // A curve that begins at the start replaces the first leg rather than adding a bend at 0.
    if (along <= 0.0) {
      path.start = from;
      path.direction = direction;
      return;
    }
    path.bends[path.bendCount++] = {along, from, direction};
  };
  // The kCurveChords chords plus the final leg out make kCurveChords + 1 bends, exactly the bends
  // array's size.
  for (std::size_t k = 0; k < kCurveChords; ++k) {
    const Point chord = Minus(corners[k + 1], corners[k]);
    const double length = std::hypot(chord.x, chord.z);
    bend(corners[k], {chord.x / length, chord.z / length});
    along += length;
  }
  curved.curveTo = along;
  curved.radius = radius;
  bend(last, out);
  // The length adds end's projection on the out line past last, clamped at 0.
  path.length = along + std::max(0.0, Dot(Minus(end, last), out));
  return true;
}

}  // namespace junction::geometry
