// The two junctions built from the street layout, and the geometry of their paths.
#include "junction/Junction.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "junction/Registry.h"
#include "junction/street_layout.h"

namespace junction {
namespace {

// Where each display puts the street model: the crossroads at its centre, the crossing's street
// moved north so that its zebra and stop lines lie in the light.
constexpr Point kCrossroadsStreet{0.0, 0.0};
constexpr Point kCrossingStreet{0.0, 22.0};

// Lanes are as wide as a carriageway's half; vehicles keep to the right.
constexpr double kLaneHalf = street::kRoadHalf / 2.0;

enum class Road { northSouth, eastWest };

// The lane a stop line is drawn across, on `road` of the street placed at `origin`: it runs the
// whole ground in the direction of travel on its side of the road.
constexpr Lane LaneAt(Road road, const street::StopLine& line, Point origin, std::size_t head,
                      const char* id, const char* abbreviation) {
  const double forward = road == Road::northSouth ? line.side : -line.side;
  Lane lane;
  lane.head = head;
  lane.id = id;
  lane.abbreviation = abbreviation;
  lane.path.length = 2.0 * street::kGroundHalf;
  lane.path.halfWidth = kLaneHalf;
  const double offset = line.side * kLaneHalf;
  if (road == Road::northSouth) {
    lane.path.start = {origin.x + offset, origin.z - forward * street::kGroundHalf};
    lane.path.direction = {0.0, forward};
    lane.stopLine = forward * (origin.z + line.at - lane.path.start.z);
  } else {
    lane.path.start = {origin.x - forward * street::kGroundHalf, origin.z + offset};
    lane.path.direction = {forward, 0.0};
    lane.stopLine = forward * (origin.x + line.at - lane.path.start.x);
  }
  return lane;
}

// The zebra across `road` at `at` (along the road's axis), walked from the west or south kerb.
constexpr Crosswalk ZebraAcross(Road road, double at, Point origin, std::size_t head,
                                const char* id) {
  Crosswalk walk;
  walk.head = head;
  walk.id = id;
  walk.path.length = 2.0 * street::kRoadHalf;
  walk.path.halfWidth = street::kZebraLength / 2.0;
  if (road == Road::northSouth) {
    walk.path.start = {origin.x - street::kRoadHalf, origin.z + at};
    walk.path.direction = {1.0, 0.0};
  } else {
    walk.path.start = {origin.x + at, origin.z - street::kRoadHalf};
    walk.path.direction = {0.0, 1.0};
  }
  return walk;
}

// The pedestrian crossing: one traffic head for both lanes of the north-south road, one
// pedestrian head for the zebra between its stop lines.
constexpr std::array<Head, 2> kCrossingHeads{{
    {"cars", "Cars", Stream::vehicles},
    {"pedestrians", "Pedestrians", Stream::pedestrians},
}};

constexpr std::array<Lane, 2> kCrossingLanes{{
    LaneAt(Road::northSouth, street::kStopLinesNorthSouth[2], kCrossingStreet, 0, "northbound",
           "NB"),
    LaneAt(Road::northSouth, street::kStopLinesNorthSouth[3], kCrossingStreet, 0, "southbound",
           "SB"),
}};

constexpr std::array<Crosswalk, 1> kCrossingWalks{{
    ZebraAcross(Road::northSouth, street::kZebrasAcrossNorthSouth[2], kCrossingStreet, 1, "zebra"),
}};

// The crossroads: each direction's cars, and the pedestrians who walk alongside them across the
// other road.
constexpr std::array<Head, 4> kCrossroadsHeads{{
    {"cars_ns", "Cars N-S", Stream::vehicles},
    {"cars_ew", "Cars E-W", Stream::vehicles},
    {"pedestrians_ns", "Pedestrians N-S", Stream::pedestrians},
    {"pedestrians_ew", "Pedestrians E-W", Stream::pedestrians},
}};

constexpr std::array<Lane, 4> kCrossroadsLanes{{
    LaneAt(Road::northSouth, street::kStopLinesNorthSouth[0], kCrossroadsStreet, 0, "northbound",
           "NB"),
    LaneAt(Road::northSouth, street::kStopLinesNorthSouth[1], kCrossroadsStreet, 0, "southbound",
           "SB"),
    LaneAt(Road::eastWest, street::kStopLinesEastWest[0], kCrossroadsStreet, 1, "eastbound", "EB"),
    LaneAt(Road::eastWest, street::kStopLinesEastWest[1], kCrossroadsStreet, 1, "westbound", "WB"),
}};

static_assert(kCrossingLanes.size() <= kMaxLanes && kCrossroadsLanes.size() <= kMaxLanes);

constexpr std::array<Crosswalk, 4> kCrossroadsWalks{{
    ZebraAcross(Road::eastWest, street::kZebrasAcrossEastWest[0], kCrossroadsStreet, 2, "east"),
    ZebraAcross(Road::eastWest, street::kZebrasAcrossEastWest[1], kCrossroadsStreet, 2, "west"),
    ZebraAcross(Road::northSouth, street::kZebrasAcrossNorthSouth[0], kCrossroadsStreet, 3,
                "north"),
    ZebraAcross(Road::northSouth, street::kZebrasAcrossNorthSouth[1], kCrossroadsStreet, 3,
                "south"),
}};

constexpr Description kCrossing{Kind::crossing,        "crossing",     "SYSTEM 1T1P",
                                "pedestrian crossing", true,           kCrossingStreet,
                                kCrossingHeads,        kCrossingLanes, kCrossingWalks};

constexpr Description kCrossroads{
    Kind::crossroads,  "crossroads",     "SYSTEM 2T2P",    "crossroads",    false,
    kCrossroadsStreet, kCrossroadsHeads, kCrossroadsLanes, kCrossroadsWalks};

bool Overlap(const Area& a, const Area& b, Area& shared) {
  shared = {std::max(a.x0, b.x0), std::min(a.x1, b.x1), std::max(a.z0, b.z0), std::min(a.z1, b.z1)};
  return shared.x0 < shared.x1 && shared.z0 < shared.z1;
}

// Which pairs of heads of `junction` conflict, computed once.
using Matrix = std::array<std::array<bool, kMaxHeads>, kMaxHeads>;

Matrix ConflictMatrix(const Description& junction) {
  Matrix matrix{};
  for (const ConflictArea& conflict : ConflictAreas(junction)) {
    matrix[conflict.firstHead][conflict.secondHead] = true;
    matrix[conflict.secondHead][conflict.firstHead] = true;
  }
  return matrix;
}

}  // namespace

Point Path::At(double distance) const {
  return {start.x + direction.x * distance, start.z + direction.z * distance};
}

double Path::Along(Point point) const {
  return (point.x - start.x) * direction.x + (point.z - start.z) * direction.z;
}

Area Path::Covered() const {
  const Point end = At(length);
  // Paths run along an axis: the side offsets follow the normal (-direction.z, direction.x).
  const double sideX = halfWidth * std::abs(direction.z);
  const double sideZ = halfWidth * std::abs(direction.x);
  return {std::min(start.x, end.x) - sideX, std::max(start.x, end.x) + sideX,
          std::min(start.z, end.z) - sideZ, std::max(start.z, end.z) + sideZ};
}

Stretch Path::Across(const Area& area) const {
  Stretch stretch{length, 0.0};
  for (const double x : {area.x0, area.x1}) {
    for (const double z : {area.z0, area.z1}) {
      const double along = Along({x, z});
      stretch.near = std::min(stretch.near, along);
      stretch.far = std::max(stretch.far, along);
    }
  }
  return stretch;
}

bool Description::IsTraffic(std::size_t head) const {
  return head < heads.size() && heads[head].stream == Stream::vehicles;
}

std::size_t Description::HeadIndex(const char* head_id) const {
  for (std::size_t head = 0; head < heads.size(); ++head) {
    if (std::strcmp(heads[head].id, head_id) == 0)
      return head;
  }
  return heads.size();
}

const Path& Description::PathOf(std::size_t index) const {
  return IsLane(index) ? lanes[index].path : crosswalks[index - lanes.size()].path;
}

std::size_t Description::HeadOf(std::size_t index) const {
  return IsLane(index) ? lanes[index].head : crosswalks[index - lanes.size()].head;
}

const Description& Describe(Kind kind) {
  if (const Description* registered = Registered(kind))
    return *registered;
  return kind == Kind::crossing ? kCrossing : kCrossroads;
}

Kind Next(Kind kind) {
  return kind == Kind::crossroads ? Kind::crossing : Kind::crossroads;
}

std::vector<ConflictArea> ConflictAreas(const Description& junction) {
  std::vector<ConflictArea> areas;
  for (std::size_t a = 0; a < junction.Paths(); ++a) {
    for (std::size_t b = a + 1; b < junction.Paths(); ++b) {
      const std::size_t headA = junction.HeadOf(a);
      const std::size_t headB = junction.HeadOf(b);
      Area shared;
      if (headA == headB ||
          !Overlap(junction.PathOf(a).Covered(), junction.PathOf(b).Covered(), shared)) {
        continue;
      }
      areas.push_back(ConflictArea{headA, headB, a, b, shared});
    }
  }
  return areas;
}

bool Conflicting(const Description& junction, std::size_t a, std::size_t b) {
  static const std::array<Matrix, kKinds.size()> matrices = [] {
    std::array<Matrix, kKinds.size()> all{};
    for (const Kind kind : kKinds)
      all[static_cast<std::size_t>(kind)] = ConflictMatrix(Describe(kind));
    return all;
  }();
  if (a >= kMaxHeads || b >= kMaxHeads)
    return false;
  const auto index = static_cast<std::size_t>(junction.kind);
  if (index < matrices.size())
    return matrices[index][a][b];
  // A junction read from a file: its own conflict areas.
  for (const ConflictArea& conflict : ConflictAreas(junction)) {
    if ((conflict.firstHead == a && conflict.secondHead == b) ||
        (conflict.firstHead == b && conflict.secondHead == a)) {
      return true;
    }
  }
  return false;
}

Approach ApproachTo(const Description& junction, std::size_t index, const Area& area) {
  const Path& path = junction.PathOf(index);
  const Stretch across = path.Across(area);
  const double nearest = across.near;
  const double farthest = across.far;
  Approach approach;
  if (junction.IsLane(index)) {
    const double stop = junction.lanes[index].stopLine;
    approach.clearing = std::max(0.0, farthest - stop);
    approach.entering = std::max(0.0, nearest - stop);
    return approach;
  }
  // A pedestrian may start from either kerb: the longer way through, the shorter way in.
  approach.clearing = std::max(farthest, path.length - nearest);
  approach.entering = std::max(0.0, std::min(nearest, path.length - farthest));
  return approach;
}

}  // namespace junction
