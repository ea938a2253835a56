// The two junctions built from the street layout, the paths along which road users move, and
// where the paths of different heads meet.
#include "junction/Junction.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "junction/Geometry.h"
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
  lane.leaves = lane.path.length;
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

// Path `index` of `junction` as far as it may meet path `other`: a lane meets another lane only
// until it leaves the junction.
Path ConflictPath(const Description& junction, std::size_t index, std::size_t other) {
  Path path = junction.PathOf(index);
  if (junction.IsLane(index) && junction.IsLane(other)) {
    const double leaves =
        junction.routes.empty() ? junction.lanes[index].leaves : junction.routes[index].leaves;
    path.length = std::min(path.length, leaves);
  }
  return path;
}

// Whether paths `a` and `b` of `junction` may hold road users who meet: paths of different heads,
// and routes of different lanes.
bool MayMeet(const Description& junction, std::size_t a, std::size_t b) {
  if (junction.HeadOf(a) != junction.HeadOf(b))
    return true;
  return !junction.routes.empty() && junction.IsLane(a) && junction.IsLane(b) &&
         junction.routes[a].lane != junction.routes[b].lane;
}

// The built-in junctions' box: the ground where the carriageways cross reaches this far from the
// centre of the street along each road.
constexpr double kBoxHalf = street::kRoadHalf;

// The routes of a built-in junction, made once: each lane straight on along its own path, and,
// where `turns`, onto the lanes a quarter turn to its left and to its right on circular curves
// between the edges of the box.
struct BuiltInRoutes {
  std::vector<std::string> ids;
  std::vector<Route> routes;
  Description description;

  BuiltInRoutes(const Description& straight, bool turns) {
    description = straight;
    ids.reserve(3 * straight.lanes.size());
    for (std::size_t l = 0; l < straight.lanes.size(); ++l) {
      for (const Turn turn : {Turn::left, Turn::through, Turn::right}) {
        if (turn != Turn::through && !turns)
          continue;
        Route route;
        route.lane = l;
        route.turn = turn;
        if (!Build(straight, l, turn, route))
          continue;
        ids.push_back(std::string(straight.lanes[l].id) + " " + TurnName(turn));
        route.id = ids.back().c_str();
        routes.push_back(route);
      }
    }
    description.routes = routes;
  }

  static bool Build(const Description& junction, std::size_t l, Turn turn, Route& route) {
    const Lane& lane = junction.lanes[l];
    const Point in = lane.path.direction;
    if (turn == Turn::through) {
      route.path = lane.path;
      route.leaves = lane.leaves;
      route.exit = l;
      route.plain = true;
      return true;
    }
    // The lane out: the one whose direction is a quarter turn from this one's.
    const Point want = turn == Turn::left ? Point{-in.z, in.x} : Point{in.z, -in.x};
    for (std::size_t e = 0; e < junction.lanes.size(); ++e) {
      const Path& exit = junction.lanes[e].path;
      if (std::abs(exit.direction.x - want.x) > 1e-9 || std::abs(exit.direction.z - want.z) > 1e-9)
        continue;
      const Point centre = junction.street;
      const double enterAt =
          (centre.x - lane.path.start.x) * in.x + (centre.z - lane.path.start.z) * in.z - kBoxHalf;
      const double exitAt = (centre.x - exit.start.x) * exit.direction.x +
                            (centre.z - exit.start.z) * exit.direction.z + kBoxHalf;
      geometry::Curved curved;
      if (!geometry::CurvedPath(lane.path.start, in, lane.path.At(enterAt), exit.At(exitAt),
                                exit.direction, exit.At(exit.length), lane.path.halfWidth,
                                curved)) {
        return false;
      }
      route.path = curved.path;
      route.curveFrom = curved.curveFrom;
      route.curveTo = curved.curveTo;
      route.radius = curved.radius;
      route.leaves = route.path.Along(exit.At(exitAt));
      route.exit = e;
      return true;
    }
    return false;
  }
};

}  // namespace

Point Path::At(double distance) const {
  for (std::size_t b = bendCount; b > 0; --b) {
    const Bend& bend = bends[b - 1];
    if (distance >= bend.from) {
      const double along = distance - bend.from;
      return {bend.start.x + bend.direction.x * along, bend.start.z + bend.direction.z * along};
    }
  }
  return {start.x + direction.x * distance, start.z + direction.z * distance};
}

Point Path::DirectionAt(double distance) const {
  for (std::size_t b = bendCount; b > 0; --b) {
    if (distance >= bends[b - 1].from)
      return bends[b - 1].direction;
  }
  return direction;
}

double Path::Along(Point point) const {
  const double first = (point.x - start.x) * direction.x + (point.z - start.z) * direction.z;
  if (bendCount == 0)
    return first;
  // The nearest leg: the first one goes on before the start, the last one beyond the end.
  double best = first;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (std::size_t leg = 0; leg < Legs(); ++leg) {
    const double from = leg == 0 ? 0.0 : bends[leg - 1].from;
    const double to = leg == bendCount ? length : bends[leg].from;
    const Point origin = leg == 0 ? start : bends[leg - 1].start;
    const Point along = leg == 0 ? direction : bends[leg - 1].direction;
    double t = (point.x - origin.x) * along.x + (point.z - origin.z) * along.z;
    if (leg > 0)
      t = std::max(t, 0.0);
    if (leg < bendCount)
      t = std::min(t, to - from);
    const double dx = point.x - (origin.x + along.x * t);
    const double dz = point.z - (origin.z + along.z * t);
    const double distance = dx * dx + dz * dz;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = from + t;
    }
  }
  return best;
}

Stretch Path::Across(const Area& area) const {
  Stretch stretch{length, 0.0};
  for (const Point& corner : area.Corners()) {
    const double along = Along(corner);
    stretch.near = std::min(stretch.near, along);
    stretch.far = std::max(stretch.far, along);
  }
  return stretch;
}

std::size_t Description::HeadIndex(const char* head_id) const {
  for (std::size_t head = 0; head < heads.size(); ++head) {
    if (std::strcmp(heads[head].id, head_id) == 0)
      return head;
  }
  return heads.size();
}

const Path& Description::PathOf(std::size_t index) const {
  if (!IsLane(index))
    return crosswalks[index - VehiclePaths()].path;
  return routes.empty() ? lanes[index].path : routes[index].path;
}

std::size_t Description::HeadOf(std::size_t index) const {
  if (!IsLane(index))
    return crosswalks[index - VehiclePaths()].head;
  return routes.empty() ? lanes[index].head : lanes[routes[index].lane].head;
}

const char* Description::IdOf(std::size_t index) const {
  if (!IsLane(index))
    return crosswalks[index - VehiclePaths()].id;
  return routes.empty() ? lanes[index].id : routes[index].id;
}

const Description& Describe(Kind kind) {
  if (const Description* registered = Registered(kind))
    return *registered;
  return kind == Kind::crossing ? kCrossing : kCrossroads;
}

const Description& DescribeTurning(Kind kind) {
  if (const Description* registered = RegisteredTurning(kind))
    return *registered;
  static const BuiltInRoutes crossroads(kCrossroads, true);
  static const BuiltInRoutes crossing(kCrossing, false);
  return kind == Kind::crossing ? crossing.description : crossroads.description;
}

Description WithMovements(const Description& junction) {
  Description movements = junction;
  if (movements.routes.empty())
    movements.routes = junction.movements;
  return movements;
}

const char* TurnName(Turn turn) {
  switch (turn) {
    case Turn::left:
      return "left";
    case Turn::right:
      return "right";
    case Turn::through:
      break;
  }
  return "through";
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
      if (!MayMeet(junction, a, b) ||
          !geometry::Shared(ConflictPath(junction, a, b), ConflictPath(junction, b, a), shared)) {
        continue;
      }
      areas.push_back(ConflictArea{headA, headB, a, b, shared});
    }
  }
  return areas;
}

std::vector<ConflictArea> BodyConflictAreas(const Description& junction, double bodyHalfWidth) {
  std::vector<ConflictArea> areas = ConflictAreas(junction);
  for (ConflictArea& area : areas) {
    if (!junction.IsLane(area.first) || !junction.IsLane(area.second))
      continue;
    Path first = ConflictPath(junction, area.first, area.second);
    Path second = ConflictPath(junction, area.second, area.first);
    first.halfWidth = std::min(first.halfWidth, bodyHalfWidth);
    second.halfWidth = std::min(second.halfWidth, bodyHalfWidth);
    if (!geometry::Shared(first, second, area.area))
      area.area = Area{};
  }
  return areas;
}

Conflict ConflictBetween(const Description& junction, std::size_t a, std::size_t b) {
  if (IsFile(junction.kind)) {
    const std::size_t heads = junction.HeadCount();
    if (a >= heads || b >= heads || a * heads + b >= junction.conflicts.size())
      return Conflict::none;
    return static_cast<Conflict>(junction.conflicts[a * heads + b]);
  }
  return Conflicting(junction, a, b) ? Conflict::full : Conflict::none;
}

bool Conflicting(const Description& junction, std::size_t a, std::size_t b) {
  if (IsFile(junction.kind))
    return ConflictBetween(junction, a, b) == Conflict::full;
  static const std::array<Matrix, kKinds.size()> matrices = [] {
    std::array<Matrix, kKinds.size()> all{};
    for (const Kind kind : kKinds)
      all[static_cast<std::size_t>(kind)] = ConflictMatrix(Describe(kind));
    return all;
  }();
  if (a >= kMaxHeads || b >= kMaxHeads)
    return false;
  return matrices[static_cast<std::size_t>(junction.kind)][a][b];
}

Approach ApproachTo(const Description& junction, std::size_t index, const Area& area) {
  const Path& path = junction.PathOf(index);
  const Stretch across = path.Across(area);
  const double nearest = across.near;
  const double farthest = across.far;
  Approach approach;
  if (junction.IsLane(index)) {
    const std::size_t lane = junction.routes.empty() ? index : junction.routes[index].lane;
    const double stop = junction.lanes[lane].stopLine;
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
