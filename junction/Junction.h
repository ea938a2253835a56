// The junctions the program runs, each described once: its signal heads, the lanes and crossings
// they control, and where the paths of two heads' road users cross. The geometry comes from the
// street layout the scene is drawn from, placed where the junction's display puts the street.
// Everything that differs from junction to junction and is not a controller or a picture reads
// it from here: the safety rules, the signal plan, the recorder, the checks of a signal program
// and the traffic.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace junction {

// Which junction. The values are the ones the renderer's `activesystem` has always used; `file`
// is a junction described by a junction file.
enum class Kind : std::uint8_t { crossing = 0, crossroads = 1, file = 2 };

// Whether `kind` is a junction described by a file: `file` and every kind after it, one for each
// junction file a run registers (junction/Registry.h).
constexpr bool IsFile(Kind kind) {
  return static_cast<std::uint8_t>(kind) >= static_cast<std::uint8_t>(Kind::file);
}

// Every built-in junction, in the order the exhaustive check and the reports take them.
inline constexpr std::array<Kind, 2> kKinds{Kind::crossroads, Kind::crossing};

// The most heads and lanes a junction has: a junction file's groups, and five arms of four lanes.
inline constexpr std::size_t kMaxHeads = 24;
inline constexpr std::size_t kMaxLanes = 20;
// The chords a turning path's curve is drawn with: 8 chords of a quarter turn stray less than
// 0.05 m from a 10 m circle.
inline constexpr std::size_t kCurveChords = 8;
// The most straight legs of a path (in along its arm, around its curve or across the junction,
// out along another), and the most corners of a conflict area.
inline constexpr std::size_t kMaxLegs = kCurveChords + 2;
inline constexpr std::size_t kMaxCorners = 16;

// What a head's road users are.
enum class Stream : std::uint8_t { vehicles, pedestrians };

// A point on the ground in scene coordinates: metres, x east, z north.
struct Point {
  double x = 0.0;
  double z = 0.0;
};

// Where a signal head stands, and the compass direction (degrees clockwise from north) from which
// its road users see it.
struct Mount {
  Point at;
  double facing = 0.0;
};

struct Head {
  const char* id = "";     // in a trace and in a program file, e.g. "cars_ns"
  const char* label = "";  // in the plan and in messages, e.g. "Cars N-S"
  Stream stream = Stream::vehicles;
  std::span<const Mount> mounts;  // where its lights stand; none for the built-in junctions
};

// A convex polygon on the ground, its corners in order.
struct Area {
  std::array<Point, kMaxCorners> corners{};
  std::size_t count = 0;

  std::span<const Point> Corners() const { return {corners.data(), count}; }
};

// A stretch along a path, in metres from its start.
struct Stretch {
  double near = 0.0;
  double far = 0.0;
};

// Where a path turns: from `from` metres along it, it runs from `start` along `direction`.
struct Bend {
  double from = 0.0;
  Point start;
  Point direction;
};

// A path on the ground of straight legs: from `start` along the unit vector `direction`, turning
// at each of its bends, `length` metres in all, `halfWidth` to either side of its centre line.
// Most paths are one straight leg and have no bends.
struct Path {
  Point start;
  Point direction;
  double length = 0.0;
  double halfWidth = 0.0;
  std::array<Bend, kMaxLegs - 1> bends{};
  std::size_t bendCount = 0;

  std::size_t Legs() const { return bendCount + 1; }
  // The point `distance` metres along the path's centre line; before its start and beyond its
  // end the first and the last leg go on straight.
  Point At(double distance) const;
  // The unit vector of the path's direction `distance` metres along it.
  Point DirectionAt(double distance) const;
  // How far along the path the point lies: its projection on the nearest leg's centre line.
  double Along(Point point) const;
  // The stretch `area` lies across: the nearest and the farthest distance along the path of its
  // corners.
  Stretch Across(const Area& area) const;
};

// One lane of vehicles in one direction, from where it enters the ground to where it leaves it,
// under one traffic head. Vehicles stop with their front at `stopLine` metres along the path.
struct Lane {
  std::size_t head = 0;
  const char* id = "";            // e.g. "northbound"
  const char* abbreviation = "";  // in the plan, e.g. "NB"
  Path path;
  double stopLine = 0.0;
  // Metres along the path where the lane has crossed the junction: lanes that share the exit
  // beyond it meet where they merge, not all along it.
  double leaves = 0.0;
};

// Where a vehicle goes at the junction.
enum class Turn : std::uint8_t { left, through, right };

// One way a lane's vehicles take through the junction: along the lane's own path up to where it
// enters the junction, then on a circular curve (or straight on) into a lane out of another arm.
struct Route {
  std::size_t lane = 0;  // index into the junction's lanes
  Turn turn = Turn::through;
  const char* id = "";  // e.g. "northbound left"
  Path path;
  double leaves = 0.0;  // as Lane::leaves
  // The curve, from `curveFrom` to `curveTo` metres along the path with radius `radius`; none
  // (all three 0) when the route runs straight on.
  double curveFrom = 0.0;
  double curveTo = 0.0;
  double radius = 0.0;
  // The lane out it enters: routes with the same exit share the road beyond `leaves`.
  std::size_t exit = 0;
  // The percentage of its lane's vehicles a junction file gives it; negative where it gives none.
  double share = -1.0;
  // It follows its lane's own path's movement: without shares, every vehicle of the lane takes it.
  bool plain = false;

  // How far along its path the route runs with the lane's other routes: up to its first bend.
  double Split() const { return path.bendCount > 0 ? path.bends[0].from : path.length; }
};

// A signalled pedestrian crossing: pedestrians walk its path from kerb to kerb, either way.
struct Crosswalk {
  std::size_t head = 0;
  const char* id = "";  // e.g. "north"
  Path path;
};

// A detector: a loop in a lane, `distance` metres upstream of the lane's stop line (0: at the
// line), or a push button at a crosswalk. It calls, and a loop extends, the green of `head`.
enum class DetectorKind : std::uint8_t { loop, button };
struct Detector {
  const char* id = "";
  DetectorKind kind = DetectorKind::loop;
  std::size_t place = 0;  // the lane (loop) or the crosswalk (button)
  double distance = 0.0;  // metres upstream of the stop line; loops only
  std::size_t head = 0;
};

// Where a road user of one head may meet one of another: the ground two of their paths share.
// `first` and `second` index the junction's vehicle paths and crosswalks together (vehicle paths
// first: its routes where it has them, else its lanes). Routes of one head meet too where they
// come from different lanes; routes of one lane share their way in and do not.
struct ConflictArea {
  std::size_t firstHead = 0;
  std::size_t secondHead = 0;
  std::size_t first = 0;
  std::size_t second = 0;
  Area area;
};

// How far a road user of one path travels to reach and to leave a conflict area, measured from
// where it waits: a lane's stop line, or a crosswalk's kerb (the worse of the two kerbs).
struct Approach {
  // From the waiting place to the far edge of the area (the clearing distance). Zero when the
  // area lies wholly behind a lane's stop line: a vehicle past the line has left it.
  double clearing = 0.0;
  // From the waiting place to the near edge of the area (the entering distance). Zero when the
  // area begins at or behind it, where waiting road users stand in it already.
  double entering = 0.0;
};

struct Description {
  Kind kind = Kind::crossroads;
  const char* id = "";      // "crossing" or "crossroads"
  const char* system = "";  // the help text's name, e.g. "SYSTEM 2T2P"
  const char* title = "";   // e.g. "pedestrian crossing"
  bool requests = false;    // pedestrians ask for green with a button
  Point street;             // where the display puts the centre of the street model
  std::span<const Head> heads;
  std::span<const Lane> lanes;
  std::span<const Crosswalk> crosswalks;
  // How the road users of heads a and b meet, a Conflict at a * HeadCount() + b; empty for the
  // built-in junctions, whose table is kept apart.
  std::span<const std::uint8_t> conflicts;
  // Every movement of every lane when the junction is described for turning traffic; empty when
  // each lane's vehicles follow its path only.
  std::span<const Route> routes;
  // Every movement of every lane, whether or not the traffic turns: the conflicts between heads
  // and the intergreens follow from these paths. Empty for the built-in junctions, whose conflicts
  // follow from their lanes' paths alone.
  std::span<const Route> movements;
  // The loops and buttons that call its heads; none for the built-in junctions, whose
  // controllers take the request key instead.
  std::span<const Detector> detectors;

  std::size_t HeadCount() const { return heads.size(); }
  bool IsTraffic(std::size_t head) const {
    return head < heads.size() && heads[head].stream == Stream::vehicles;
  }
  // The index of the head with this id, or HeadCount() when the junction has none.
  std::size_t HeadIndex(const char* head_id) const;
  // The vehicle paths: the routes, or the lanes where there are none.
  std::size_t VehiclePaths() const { return routes.empty() ? lanes.size() : routes.size(); }
  // The path of vehicle path or crosswalk `index` (vehicle paths first, then crosswalks), its
  // head, and its id.
  const Path& PathOf(std::size_t index) const;
  std::size_t HeadOf(std::size_t index) const;
  const char* IdOf(std::size_t index) const;
  bool IsLane(std::size_t index) const { return index < VehiclePaths(); }
  std::size_t Paths() const { return VehiclePaths() + crosswalks.size(); }
};

const Description& Describe(Kind kind);

// `kind` described for turning traffic: Describe(kind)'s heads, lanes and crosswalks, with a route
// for each movement each lane allows (the built-in crossroads' lanes allow all three, the
// crossing's go through).
const Description& DescribeTurning(Kind kind);

// `junction` with every movement of its lanes as its vehicle paths: its movements as its routes
// where it has movements and no routes of its own, else `junction` as it is.
Description WithMovements(const Description& junction);

// The word of a turn in files and reports: "left", "through" or "right".
const char* TurnName(Turn turn);

// The junction S switches to from `kind`.
Kind Next(Kind kind);

// Every place where the paths of two different heads cross, in the order of the paths: one area
// for each pair of paths, the ground they share (for paths of several legs, the convex hull of the
// ground their legs share).
std::vector<ConflictArea> ConflictAreas(const Description& junction);

// The same areas, in the same order, as two vehicles' bodies `bodyHalfWidth` either side of their
// paths' middle lines share them: a turning curve sweeps across much of the lanes it crosses, the
// body on it only a narrow band. Where the bodies never meet the area has no corners. Areas with
// a crosswalk stay as they are.
std::vector<ConflictArea> BodyConflictAreas(const Description& junction, double bodyHalfWidth);

// How the road users of one head meet those of another.
enum class Conflict : std::uint8_t {
  none,       // their paths never cross
  full,       // their paths cross, and they may never have green together
  yieldsTo,   // conditionally compatible: green together, the first head's road users giving way
  yieldedTo,  // conditionally compatible: green together, the second head's road users giving way
};

// How the road users of heads a and b meet.
Conflict ConflictBetween(const Description& junction, std::size_t a, std::size_t b);

// Whether the two heads conflict fully: some of their paths cross, and they are not
// conditionally compatible.
bool Conflicting(const Description& junction, std::size_t a, std::size_t b);

// The distances of path `index` of `junction` to and through `area`.
Approach ApproachTo(const Description& junction, std::size_t index, const Area& area);

}  // namespace junction
