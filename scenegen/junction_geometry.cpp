// The ground of a generated junction as distance functions: each corner between two neighbouring
// arms is either a wedge whose tip the kerb radius rounds (under 180 degrees) or the outside of
// the two arms' strips and the centre's triangle between them (180 degrees and more).
#include "scenegen/junction_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace scenegen {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

constexpr double kStopLineWidth = 0.5;
constexpr double kLineWidth = 0.15;
constexpr double kLaneLineWidth = 0.12;
constexpr double kStripe = 0.5;
// How far out from the stop line centre lines stay solid, then lane lines.
constexpr double kSolidCentre = 12.0;
constexpr double kSolidLanes = 15.0;
// Arrows: their length and the gap between their tip and the stop line.
constexpr double kArrowLength = 5.0;
constexpr double kArrowGap = 2.0;

Vec2 Direction(double heading) {
  return {std::sin(heading * kDegree), std::cos(heading * kDegree)};
}

double Compass(Vec2 p) {
  const double degrees = std::atan2(p.x, p.y) / kDegree;
  return degrees < 0.0 ? degrees + 360.0 : degrees;
}

double Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// The point where Dot(x, ga) == ca and Dot(x, gb) == cb.
Vec2 Meet(Vec2 ga, double ca, Vec2 gb, double cb) {
  const double det = ga.x * gb.y - ga.y * gb.x;
  return {(ca * gb.y - cb * ga.y) / det, (ga.x * cb - gb.x * ca) / det};
}

// Signed distance to a triangle (approximate outside its edges' reach, exact inside).
double TriangleDistance(const std::array<Vec2, 3>& t, Vec2 p) {
  const double orientation = Cross(t[1] - t[0], t[2] - t[0]) > 0.0 ? 1.0 : -1.0;
  double distance = -kInfinity;
  for (std::size_t k = 0; k < 3; ++k) {
    const Vec2 a = t[k];
    const Vec2 edge = t[(k + 1) % 3] - a;
    const double length = Length(edge);
    distance = std::max(distance, -orientation * Cross(edge, p - a) / length);
  }
  return distance;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  const double d1 = Cross(b - a, p - a);
  const double d2 = Cross(c - b, p - b);
  const double d3 = Cross(a - c, p - c);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

// An arrow head: its base's middle, its unit direction, its length and half width.
bool InHead(Vec2 p, Vec2 base, Vec2 direction, double length, double half) {
  const Vec2 side{direction.y, -direction.x};
  return InTriangle(p, base + direction * length, base + side * half, base - side * half);
}

// A lane arrow in its own frame: x to the right of travel, y along it from the tail (0) to the
// tip (kArrowLength).
bool InArrow(Vec2 p, std::uint8_t movements) {
  constexpr double kShaft = 0.09;
  const bool through = (movements & kThrough) != 0;
  const double branch = through ? 1.5 : 1.9;
  const double shaft_end = through ? 3.4 : branch + 0.1;
  if (CapsuleDistance(p, {0.0, 0.0}, {0.0, shaft_end}, kShaft) <= 0.0)
    return true;
  if (through && InHead(p, {0.0, 3.3}, {0.0, 1.0}, kArrowLength - 3.3, 0.42))
    return true;
  for (const double side : {-1.0, 1.0}) {
    if ((movements & (side < 0 ? kLeft : kRight)) == 0)
      continue;
    const Vec2 end{side * 0.75, branch + 0.75};
    if (CapsuleDistance(p, {0.0, branch}, end, kShaft) <= 0.0)
      return true;
    const double s = std::sqrt(0.5);
    if (InHead(p, end - Vec2{side * s, s} * 0.05, Vec2{side * s, s}, 0.95, 0.38))
      return true;
  }
  return false;
}

}  // namespace

JunctionGeometry::JunctionGeometry(const Layout& layout) : layout_(layout) {
  for (const Arm& arm : layout_.arms) {
    ArmShape shape;
    shape.out = Direction(arm.heading);
    shape.left = {-shape.out.y, shape.out.x};
    for (const LaneIn& lane : arm.lanes_in)
      shape.width_in += lane.width;
    for (const double width : arm.lanes_out)
      shape.width_out += width;
    arms_.push_back(shape);
  }
  std::vector<int> order(arms_.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return layout_.arms[static_cast<std::size_t>(a)].heading <
           layout_.arms[static_cast<std::size_t>(b)].heading;
  });
  const double r = layout_.kerb_radius;
  for (std::size_t k = 0; k < order.size(); ++k) {
    Sector s;
    s.first = order[k];
    s.next = order[(k + 1) % order.size()];
    const ArmShape& a = arms_[static_cast<std::size_t>(s.first)];
    const ArmShape& b = arms_[static_cast<std::size_t>(s.next)];
    s.start = layout_.arms[static_cast<std::size_t>(s.first)].heading;
    const double end = layout_.arms[static_cast<std::size_t>(s.next)].heading;
    s.angle = std::fmod(end - s.start + 360.0, 360.0);
    s.ga = a.left * -1.0;
    s.gb = b.left;
    s.wa = a.width_out;
    s.wb = b.width_in;
    if (s.angle < 180.0 - 1e-9) {
      s.fillet = Meet(s.ga, s.wa + r, s.gb, s.wb + r);
    } else {
      s.hub = {Vec2{0.0, 0.0}, s.ga * s.wa, s.gb * s.wb};
      s.hub_used = std::abs(Cross(s.hub[1], s.hub[2])) > 1e-6;
    }
    sectors_.push_back(s);
  }
}

Vec2 JunctionGeometry::Local(int arm, Vec2 p) const {
  const ArmShape& shape = arms_[static_cast<std::size_t>(arm)];
  return {Dot(p, shape.out), Dot(p, shape.left)};
}

Vec2 JunctionGeometry::Scene(int arm, Vec2 local) const {
  const ArmShape& shape = arms_[static_cast<std::size_t>(arm)];
  return shape.out * local.x + shape.left * local.y;
}

double JunctionGeometry::LaneInCentre(int arm, std::size_t lane) const {
  const Arm& a = layout_.arms[static_cast<std::size_t>(arm)];
  double across = WidthIn(arm);
  for (std::size_t k = 0; k < lane; ++k)
    across -= a.lanes_in[k].width;
  return across - a.lanes_in[lane].width / 2;
}

const JunctionGeometry::Sector& JunctionGeometry::SectorOf(Vec2 p) const {
  const double compass = Compass(p);
  for (const Sector& s : sectors_) {
    if (std::fmod(compass - s.start + 360.0, 360.0) < s.angle)
      return s;
  }
  return sectors_.front();
}

// The corner's kerb: the wedge beyond both kerb lines, its tip rounded with the kerb radius (the
// wedge shrunk by the radius, then grown by it again).
double JunctionGeometry::CornerOffRoad(const Sector& s, Vec2 p) const {
  const double r = layout_.kerb_radius;
  const double a = Dot(p, s.ga) - s.wa;
  const double b = Dot(p, s.gb) - s.wb;
  if (a >= r && b >= r)
    return std::min(a, b);
  const double cosine = Dot(s.ga, s.gb);
  double distance = Length(p - s.fillet);
  if (a < r && b + (r - a) * cosine >= r)
    distance = std::min(distance, r - a);
  if (b < r && a + (r - b) * cosine >= r)
    distance = std::min(distance, r - b);
  return r - distance;
}

// A wide corner: off the road unless on one of the two arms' strips or the centre's triangle.
double JunctionGeometry::WideOffRoad(const Sector& s, Vec2 p) const {
  const double along_a = Dot(p, arms_[static_cast<std::size_t>(s.first)].out);
  const double along_b = Dot(p, arms_[static_cast<std::size_t>(s.next)].out);
  const double a = Dot(p, s.ga) - s.wa;
  const double b = Dot(p, s.gb) - s.wb;
  // The strips reach a little behind the centre, so that it is road even where the two arms'
  // kerbs meet in a straight line.
  constexpr double kBehind = 1.0;
  double off = std::min(std::max(a, -along_a - kBehind), std::max(b, -along_b - kBehind));
  if (s.hub_used)
    off = std::min(off, TriangleDistance(s.hub, p));
  return off;
}

double JunctionGeometry::IslandOffRoad(Vec2 p) const {
  double off = -kInfinity;
  for (const Crosswalk& walk : layout_.crosswalks) {
    if (walk.refuge <= 0.0)
      continue;
    const Vec2 local = Local(walk.arm, p);
    const Vec2 half{walk.width / 2 + 1.0, walk.refuge / 2};
    off = std::max(off, -BoxDistance(local, {walk.distance, 0.0}, half, std::min(half.y, 0.6)));
  }
  return off;
}

double JunctionGeometry::OffRoad(Vec2 p) const {
  const Sector& s = SectorOf(p);
  const double off = s.angle < 180.0 - 1e-9 ? CornerOffRoad(s, p) : WideOffRoad(s, p);
  return std::max(off, IslandOffRoad(p));
}

int JunctionGeometry::ArmAt(Vec2 p) const {
  int best = -1;
  double best_along = -1.0;
  for (std::size_t m = 0; m < arms_.size(); ++m) {
    const Vec2 l = Local(static_cast<int>(m), p);
    if (l.x >= 0.0 && l.y <= arms_[m].width_in && l.y >= -arms_[m].width_out && l.x > best_along) {
      best = static_cast<int>(m);
      best_along = l.x;
    }
  }
  return best;
}

bool JunctionGeometry::NearCrosswalk(int arm, double along, double margin) const {
  for (const Crosswalk& walk : layout_.crosswalks) {
    if (walk.arm == arm && std::abs(along - walk.distance) <= walk.width / 2 + margin)
      return true;
  }
  return false;
}

bool JunctionGeometry::InZebra(Vec2 p) const {
  for (const Crosswalk& walk : layout_.crosswalks) {
    const Vec2 l = Local(walk.arm, p);
    const double low = -WidthOut(walk.arm) + 0.25;
    if (std::abs(l.x - walk.distance) <= walk.width / 2 && l.y >= low &&
        l.y <= WidthIn(walk.arm) - 0.25) {
      return Fract((l.y - low) / (2 * kStripe)) < 0.5;
    }
  }
  return false;
}

bool JunctionGeometry::InStopLine(Vec2 p) const {
  for (std::size_t m = 0; m < arms_.size(); ++m) {
    const Vec2 l = Local(static_cast<int>(m), p);
    if (std::abs(l.x - layout_.arms[m].stop_line) <= kStopLineWidth / 2 && l.y >= 0.15 &&
        l.y <= arms_[m].width_in - 0.15) {
      return true;
    }
  }
  return false;
}

// Where the arrows of arm `arm` end away from the centre: a little behind the stop line, and
// behind any crosswalk there would be under them.
double JunctionGeometry::ArrowTail(int arm) const {
  double tip = layout_.arms[static_cast<std::size_t>(arm)].stop_line + kArrowGap;
  for (std::size_t pass = 0; pass < layout_.crosswalks.size(); ++pass) {
    for (const Crosswalk& walk : layout_.crosswalks) {
      const double near = walk.distance - walk.width / 2 - 0.5;
      const double far = walk.distance + walk.width / 2 + 0.5;
      if (walk.arm == arm && tip < far && tip + kArrowLength > near)
        tip = far + 0.5;
    }
  }
  return tip + kArrowLength;
}

bool JunctionGeometry::InArrows(int arm, Vec2 l) const {
  const Arm& a = layout_.arms[static_cast<std::size_t>(arm)];
  const double tail = ArrowTail(arm);
  if (l.x < a.stop_line || l.x > tail)
    return false;
  for (std::size_t k = 0; k < a.lanes_in.size(); ++k) {
    const Vec2 own{l.y - LaneInCentre(arm, k), tail - l.x};
    if (std::abs(own.x) < 1.5 && InArrow(own, a.lanes_in[k].movements))
      return true;
  }
  return false;
}

// Centre line, lane lines and arrows of one arm, from its stop line outwards.
bool JunctionGeometry::OnMarkingsOf(int arm, Vec2 l) const {
  const Arm& a = layout_.arms[static_cast<std::size_t>(arm)];
  const double from = l.x - a.stop_line;
  if (from < -kStopLineWidth / 2 || NearCrosswalk(arm, l.x, 0.5))
    return false;
  if (!a.lanes_in.empty() && !a.lanes_out.empty() && std::abs(l.y) <= kLineWidth / 2)
    return from <= kSolidCentre || Fract((from - kSolidCentre) / 4.0) < 0.5;
  double across = WidthIn(arm);
  for (std::size_t k = 0; k + 1 < a.lanes_in.size(); ++k) {
    across -= a.lanes_in[k].width;
    if (std::abs(l.y - across) <= kLaneLineWidth / 2)
      return from <= kSolidLanes || Fract((from - kSolidLanes) / 6.0) < 0.5;
  }
  across = 0.0;
  for (std::size_t k = 0; k + 1 < a.lanes_out.size(); ++k) {
    across -= a.lanes_out[k];
    if (std::abs(l.y - across) <= kLaneLineWidth / 2)
      return Fract(from / 6.0) < 0.5;
  }
  return InArrows(arm, l);
}

bool JunctionGeometry::Painted(Vec2 p) const {
  if (InZebra(p) || InStopLine(p))
    return true;
  const int arm = ArmAt(p);
  return arm >= 0 && OnMarkingsOf(arm, Local(arm, p));
}

bool JunctionGeometry::InTactilePad(Vec2 p) const {
  for (const Crosswalk& walk : layout_.crosswalks) {
    const Vec2 l = Local(walk.arm, p);
    if (std::abs(l.x - walk.distance) > walk.width / 2)
      continue;
    const double beyond = std::max(l.y - WidthIn(walk.arm), -WidthOut(walk.arm) - l.y);
    if (beyond >= 0.3 && beyond <= 0.9)
      return true;
  }
  return false;
}

double JunctionGeometry::WheelWear(Vec2 p) const {
  const int arm = ArmAt(p);
  if (arm < 0)
    return 0.0;
  const Arm& a = layout_.arms[static_cast<std::size_t>(arm)];
  const Vec2 l = Local(arm, p);
  if (l.x < a.stop_line)
    return 0.0;
  double wear = 0.0;
  const auto tracks = [&](double centre) {
    const double lane = std::abs(std::abs(l.y - centre) - 0.85);
    wear = std::max(wear, Smoothstep(0.55, 0.35, lane));
  };
  for (std::size_t k = 0; k < a.lanes_in.size(); ++k)
    tracks(LaneInCentre(arm, k));
  double across = 0.0;
  for (const double width : a.lanes_out) {
    tracks(across - width / 2);
    across -= width;
  }
  return wear;
}

Vec2 JunctionGeometry::KerbFrame(Vec2 p) const {
  const Sector& s = SectorOf(p);
  const double a = Dot(p, s.ga) - s.wa;
  const double b = Dot(p, s.gb) - s.wb;
  if (std::abs(a) <= std::abs(b))
    return {Dot(p, arms_[static_cast<std::size_t>(s.first)].out), a};
  return {Dot(p, arms_[static_cast<std::size_t>(s.next)].out), b};
}

}  // namespace scenegen
