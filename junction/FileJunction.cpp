// Building a junction file's description: arms laid out along their headings, lanes' paths from
// the arms' outer ends across the junction, crosswalks from kerb to kerb, heads where practice
// puts them, and the conflicts between the groups' paths computed once.
#include "junction/FileJunction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "junction/Geometry.h"

namespace junction {
namespace {

using geometry::Compass;
using geometry::HeadingOf;
using geometry::RightOf;

// Directions closer than this (in the sine of their angle) run straight on.
constexpr double kStraight = 1e-9;
// Legs shorter than this are no legs.
constexpr double kShortestLeg = 1e-9;
// The compass points a lane's abbreviation names its direction of travel by.
constexpr const char* kCompassPoints[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

Point Scaled(Point p, double by) {
  return {p.x * by, p.z * by};
}

Point Plus(Point a, Point b) {
  return {a.x + b.x, a.z + b.z};
}

Point Minus(Point a, Point b) {
  return {a.x - b.x, a.z - b.z};
}

double Dot(Point a, Point b) {
  return a.x * b.x + a.z * b.z;
}

// Adding 0.0 turns a negated zero component into +0.0, so reversing a direction such as (0, 1)
// gives (0, -1) rather than (-0, -1).
Point Reversed(Point p) {
  return {-p.x + 0.0, -p.z + 0.0};
}

// The point `along` metres out along the arm and `side` to the right of its centre line.
Point OnArm(const ArmLayout& arm, double along, double side) {
  return Plus(Scaled(arm.out, along), Scaled(arm.right, side));
}

// At most four significant figures with trailing zeros dropped, so 25.0 appears as 25 in fault
// messages.
std::string Figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Degrees from heading `from` clockwise to heading `to`, in [0, 360).
double Clockwise(double from, double to) {
  // Adding 360 keeps the difference positive for headings in [0, 360): from 350 to 10 gives
  // fmod(20, 360) = 20, from 10 to 350 gives fmod(700, 360) = 340.
  const double turn = std::fmod(to - from + 360.0, 360.0);
  return turn >= 360.0 ? 0.0 : turn;
}

// The half-strip of an arm's carriageway from the centre to the edge of the ground.
geometry::Strip StripOf(const ArmLayout& arm) {
  return {{0.0, 0.0}, arm.out, kGroundReach, arm.widthIn, arm.widthOut};
}

// How far out along `arm` its carriageway shares ground with `other`'s.
double PartingFrom(const ArmLayout& arm, const ArmLayout& other) {
  // Arms whose half-strips share no ground part at the centre, giving 0.
  Area shared;
  if (!geometry::Intersect(StripOf(arm), StripOf(other), shared))
    return 0.0;
  double farthest = 0.0;
  // Each corner of the shared area is projected on the arm's outward direction; the largest
  // projection is where the arm's carriageway leaves the other's.
  for (const Point& corner : shared.Corners())
    farthest = std::max(farthest, Dot(corner, arm.out));
  return farthest;
}

// How far out along `arm` the kerb curve of radius `radius` ends between it and its clockwise
// neighbour `next`; 0 where the kerb between them bends outwards or runs straight.
double KerbEndBefore(const ArmLayout& arm, const ArmLayout& next, double radius) {
  const double turn = Clockwise(arm.heading, next.heading);
  // At a turn of 0 or 180 the two kerbs are parallel and the system below has no solution; beyond
  // 180 the corner opens outwards and gets no curve.
  if (turn <= 0.0 || turn >= 180.0)
    return 0.0;
  // The corner where the arm's right kerb meets the neighbour's left kerb: solve
  // arm.out * s + arm.right * widthOut = next.out * u - next.right * widthIn for s.
  const Point rhs = Minus(Scaled(next.right, -next.widthIn), Scaled(arm.right, arm.widthOut));
  // Cramer's rule on the columns arm.out and -next.out; det is nonzero because the turn lies
  // strictly between 0 and 180.
  const double det = arm.out.x * -next.out.z - arm.out.z * -next.out.x;
  const double s = (rhs.x * -next.out.z - rhs.z * -next.out.x) / det;
  const Point angle = Compass(turn);  // (sin, cos) of the corner's angle
  // An arc of radius r tangent to two kerbs meeting at angle `turn` touches them r·cot(turn/2)
  // from the corner, and (1 + cos)/sin is that cotangent: at a turn of 90 and radius 10 the kerb
  // ends at s + 10.
  return s + radius * (1.0 + angle.z) / angle.x;
}

// The arms in clockwise order of heading: the index of each arm's clockwise neighbour.
std::vector<std::size_t> ClockwiseNeighbours(const std::vector<ArmLayout>& arms) {
  // Sorts arm indices by heading and makes each the neighbour of the one before it, wrapping at
  // the end: headings 0, 270, 90 for arms 0, 1, 2 give next = {2, 0, 1}. The result is a
  // permutation, and a single arm is its own neighbour.
  std::vector<std::size_t> order(arms.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return arms[a].heading < arms[b].heading; });
  std::vector<std::size_t> next(arms.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    next[order[i]] = order[(i + 1) % order.size()];
  return next;
}

std::string Abbreviation(const file::Arm& arm, std::size_t lane) {
  // Traffic on the arm travels against its heading: an arm at 90 has travel 270, point 6, "WB"; a
  // travel of 340 rounds to point 8, which % 8 wraps to "N".
  const double travel = std::fmod(arm.heading + 180.0, 360.0);
  const auto point = static_cast<std::size_t>(std::lround(travel / 45.0)) % 8;
  std::string text = std::string(kCompassPoints[point]) + "B";
  // Only an arm with several lanes in numbers them, from 1 at the kerb lane: lane 1 gives "WB2".
  if (arm.lanesIn.size() > 1)
    text += std::to_string(lane + 1);
  return text;
}

// The movement a lane's path in the description follows: through, else left, else right.
file::Movement FirstMovement(const file::LaneIn& lane) {
  for (const file::Movement movement :
       {file::Movement::through, file::Movement::left, file::Movement::right}) {
    if (std::find(lane.movements.begin(), lane.movements.end(), movement) != lane.movements.end())
      return movement;
  }
  // Also the answer for a lane that lists no movement.
  return file::Movement::through;
}

// The lane out of the exit arm a movement enters: a left turn the one by the centre line, a right
// turn the one by the kerb, through traffic the one as far from the kerb as its own lane in.
std::size_t ExitLane(const file::Arm& from, std::size_t lane, const file::Arm& exit,
                     file::Movement movement) {
  // Exit lanes count from the centre line, as exitOffsets in LayOut do, and lanes in from the
  // kerb. lanesOut must not be empty; FindGeometryFault checks this for every movement's exit.
  const std::size_t last = exit.lanesOut.size() - 1;
  switch (movement) {
    case file::Movement::left:
      return 0;
    case file::Movement::right:
      return last;
    case file::Movement::through:
      break;
  }
  // The lane's place from the kerb, capped by both arms' lane counts: lane 1 of 2 into 3 lanes out
  // gives 2 - 1 = 1, the second from the kerb; lane 3 of 4 into 2 lanes out gives 1 - 1 = 0.
  const std::size_t fromKerb = std::min(lane, from.lanesIn.size() - 1);
  return last - std::min(fromKerb, last);
}

// One straight piece of a lane's path: `direction` is a unit vector and `length` is measured along
// it.
struct Leg {
  Point start;
  Point direction;
  double length = 0.0;
};

// Parallel within kStraight and pointing the same way; opposite directions do not count.
bool SameDirection(Point a, Point b) {
  return std::abs(a.x * b.z - a.z * b.x) < kStraight && Dot(a, b) > 0.0;
}

}  // namespace

// Per arm, first the direction, widths and lane offsets; then each arm's reach against every
// other; then the kerb ends, which need the reach and the neighbours' widths; last the stop lines,
// which need the kerb ends.
std::vector<ArmLayout> LayOut(const file::Junction& file) {
  std::vector<ArmLayout> arms(file.arms.size());
  for (std::size_t a = 0; a < arms.size(); ++a) {
    const file::Arm& source = file.arms[a];
    ArmLayout& arm = arms[a];
    arm.heading = source.heading;
    arm.out = Compass(source.heading);
    arm.right = RightOf(arm.out);
    // The ground spans kGroundReach around its centre, so an arm pointing towards an off-centre
    // ground is longer: centre (10, 0) and out (1, 0) give kGroundReach + 10.
    arm.length = kGroundReach + Dot(Point{file.groundCentre.x, file.groundCentre.z}, arm.out);
    for (const file::LaneIn& lane : source.lanesIn)
      arm.widthIn += lane.width;
    for (const double width : source.lanesOut)
      arm.widthOut += width;
    // Lanes in lie on the negative side of the centre line, with lane 0 at the kerb: two 3 m lanes
    // give offsets -4.5 and -1.5.
    double fromKerb = 0.0;
    for (const file::LaneIn& lane : source.lanesIn) {
      arm.laneOffsets.push_back(-(arm.widthIn - fromKerb - lane.width / 2.0));
      fromKerb += lane.width;
    }
    // Lanes out lie on the positive side, with lane 0 by the centre line: widths of 3.5 and 3.5
    // give offsets 1.75 and 5.25.
    double fromMiddle = 0.0;
    for (const double width : source.lanesOut) {
      arm.exitOffsets.push_back(fromMiddle + width / 2.0);
      fromMiddle += width;
    }
  }
  const std::vector<std::size_t> next = ClockwiseNeighbours(arms);
  // Reach is the farthest out that any other arm's carriageway overlaps this one; it stays 0 where
  // none does.
  for (std::size_t a = 0; a < arms.size(); ++a) {
    for (std::size_t b = 0; b < arms.size(); ++b) {
      if (b != a)
        arms[a].reach = std::max(arms[a].reach, PartingFrom(arms[a], arms[b]));
    }
  }
  for (std::size_t a = 0; a < arms.size(); ++a) {
    ArmLayout& arm = arms[a];
    // A kerb never ends inside the shared ground, so kerbEnd is at least reach.
    arm.kerbEnd = std::max(arm.reach, KerbEndBefore(arm, arms[next[a]], file.kerbRadius));
    for (std::size_t b = 0; b < arms.size(); ++b) {
      // The mirror image: the kerb between the arm's left and its anticlockwise neighbour.
      if (next[b] != a)
        continue;
      // Mirroring in the z axis turns the anticlockwise neighbour into a clockwise one and swaps
      // the arm's left and right kerbs, so KerbEndBefore serves for the left side too. Heading 0
      // stays 0 rather than becoming 360, which lies outside [0, 360).
      ArmLayout mirrored = arm;
      ArmLayout neighbour = arms[b];
      for (ArmLayout* flipped : {&mirrored, &neighbour}) {
        flipped->heading = flipped->heading == 0.0 ? 0.0 : 360.0 - flipped->heading;
        flipped->out = {-flipped->out.x + 0.0, flipped->out.z};
        flipped->right = RightOf(flipped->out);
        std::swap(flipped->widthIn, flipped->widthOut);
      }
      arm.kerbEnd = std::max(arm.kerbEnd, KerbEndBefore(mirrored, neighbour, file.kerbRadius));
    }
  }
  for (std::size_t a = 0; a < arms.size(); ++a) {
    const file::Arm& source = file.arms[a];
    ArmLayout& arm = arms[a];
    // Arms with only lanes out get no stop line.
    if (source.lanesIn.empty())
      continue;
    // A stop line given by the file is taken as it is; FindGeometryFault rejects one inside the
    // reach or off the ground.
    if (source.stopLine) {
      arm.stopLine = *source.stopLine;
      continue;
    }
    // -1 marks that no crosswalk lies on the arm. The stop line goes kStopLineClearance beyond the
    // far edge of the outermost crosswalk, else beyond the kerb end: a crosswalk at 12 m, 4 m
    // wide, puts it at 14 m plus the clearance.
    double outside = -1.0;
    for (const file::Crosswalk& crosswalk : file.crosswalks) {
      if (crosswalk.arm == a)
        outside = std::max(outside, crosswalk.distance + crosswalk.width / 2.0);
    }
    arm.stopLine = (outside >= 0.0 ? outside : arm.kerbEnd) + kStopLineClearance;
  }
  return arms;
}

std::optional<std::size_t> ExitArm(const file::Junction& file, std::size_t arm,
                                   file::Movement movement) {
  // Where each movement aims, in degrees clockwise from the arm's own heading, and the turns it
  // takes.
  double aim = 180.0;
  // Through traffic takes turns within kThroughTolerance of 180 inclusive. Left and right take
  // turns strictly between 0 or 360 and that window, aiming at 90 or 270.
  double lowest = 180.0 - kThroughTolerance;
  double highest = 180.0 + kThroughTolerance;
  if (movement == file::Movement::left) {
    aim = 90.0;
    lowest = 0.0;
    highest = 180.0 - kThroughTolerance;
  } else if (movement == file::Movement::right) {
    aim = 270.0;
    lowest = 180.0 + kThroughTolerance;
    highest = 360.0;
  }
  std::optional<std::size_t> best;
  double bestOff = 360.0;
  for (std::size_t b = 0; b < file.arms.size(); ++b) {
    const double turn = Clockwise(file.arms[arm].heading, file.arms[b].heading);
    // turn <= 0 also skips any other arm on the same heading.
    if (b == arm || turn <= 0.0)
      continue;
    const bool inside = movement == file::Movement::through ? turn >= lowest && turn <= highest
                                                            : turn > lowest && turn < highest;
    // The arm nearest the aim wins, and on a tie the strict < keeps the lower index. With arms at
    // 0, 90, 180 and 270, arm 0's left, through and right go to 90, 180 and 270. With no arm
    // inside the window there is no exit.
    if (inside && std::abs(turn - aim) < bestOff) {
      bestOff = std::abs(turn - aim);
      best = b;
    }
  }
  return best;
}

// Builds up to three straight legs: in along the lane from the arm's outer end p0 to its reach p1,
// across on the chord to the exit's reach p2, and out to the exit's outer end p3.
Path LanePath(std::span<const ArmLayout> layout, std::size_t arm, std::size_t lane,
              std::size_t exit, std::size_t exitLane, double halfWidth) {
  const ArmLayout& from = layout[arm];
  const ArmLayout& to = layout[exit];
  const double side = from.laneOffsets[lane];
  const double exitSide = to.exitOffsets[exitLane];
  const Point p0 = OnArm(from, from.length, side);
  const Point p1 = OnArm(from, from.reach, side);
  const Point p2 = OnArm(to, to.reach, exitSide);
  const Point p3 = OnArm(to, to.length, exitSide);
  std::vector<Leg> legs;
  const auto add = [&](Point start, Point end, Point direction) {
    // Lengths are projections on the unit direction. A leg shorter than kShortestLeg is dropped,
    // and a leg continuing the last leg's direction extends that leg to the new end instead of
    // adding a bend.
    const double length = Dot(Minus(end, start), direction);
    if (length < kShortestLeg)
      return;
    if (!legs.empty() && SameDirection(legs.back().direction, direction)) {
      legs.back().length = Dot(Minus(end, legs.back().start), legs.back().direction);
      return;
    }
    legs.push_back({start, direction, length});
  };
  add(p0, p1, Reversed(from.out));
  const Point chord = Minus(p2, p1);
  const double chordLength = std::hypot(chord.x, chord.z);
  // A chord of zero length has no direction to scale, so it is left out.
  if (chordLength >= kShortestLeg)
    add(p1, p2, Scaled(chord, 1.0 / chordLength));
  add(p2, p3, to.out);
  Path path;
  path.halfWidth = halfWidth;
  path.start = p0;
  // With every leg dropped, the path keeps the inbound direction and has length 0.
  path.direction = legs.empty() ? Reversed(from.out) : legs.front().direction;
  double along = 0.0;
  for (std::size_t i = 0; i < legs.size(); ++i) {
    // Each leg after the first starts a bend at the distance run so far; legs past the bends
    // array's room add no bend but still count in the length. A through lane whose chord lines up
    // with both arms merges into one leg with no bend.
    if (i > 0 && path.bendCount < path.bends.size())
      path.bends[path.bendCount++] = {along, legs[i].start, legs[i].direction};
    along += legs[i].length;
  }
  path.length = along;
  return path;
}

// Runs the checks in a fixed order and reports only the first fault: arms running together, given
// stop lines inside the reach, movements with no exit or no lanes out, crosswalks inside the
// junction or off the road, then stop lines off the ground.
std::optional<GeometryFault> FindGeometryFault(const file::Junction& file) {
  const std::vector<ArmLayout> arms = LayOut(file);
  const std::vector<std::size_t> next = ClockwiseNeighbours(arms);
  using Part = GeometryFault::Part;
  for (std::size_t a = 0; a < arms.size(); ++a) {
    const ArmLayout& arm = arms[a];
    if (arm.kerbEnd > kFarthestJunctionEdge) {
      // The neighbour it runs together with: the clockwise one if their kerb ends too far out,
      // else the anticlockwise one.
      std::size_t other = next[a];
      // next is a permutation, so the find below always finds the arm whose clockwise neighbour is
      // `a`.
      if (KerbEndBefore(arm, arms[next[a]], file.kerbRadius) <= kFarthestJunctionEdge) {
        other = static_cast<std::size_t>(std::find(next.begin(), next.end(), a) - next.begin());
      }
      return GeometryFault{Part::arm, a,
                           "arms " + Quoted(file.arms[a].id) + " and " +
                               Quoted(file.arms[other].id) + " run together up to " +
                               Figure(arm.kerbEnd) + " m from the centre: their widths and the " +
                               "kerb radius must let them part within " +
                               Figure(kFarthestJunctionEdge) + " m"};
    }
    if (file.arms[a].stopLine && *file.arms[a].stopLine < arm.reach) {
      return GeometryFault{Part::arm, a,
                           "stop_line of arm " + Quoted(file.arms[a].id) + " at " +
                               Figure(*file.arms[a].stopLine) +
                               " m lies inside the junction: its carriageway meets the others' up "
                               "to " +
                               Figure(arm.reach) + " m from the centre"};
    }
  }
  // The lane index across all arms, counted in the order BuildLanes builds lanes, so a fault names
  // the lane as the description numbers it.
  std::size_t index = 0;
  for (std::size_t a = 0; a < file.arms.size(); ++a) {
    for (const file::LaneIn& lane : file.arms[a].lanesIn) {
      for (const file::Movement movement : lane.movements) {
        static constexpr const char* kWords[] = {"turns left", "goes through", "turns right"};
        // The table is indexed by the movement's value, so it takes that value to be left,
        // through, right in that order.
        const char* word = kWords[static_cast<std::size_t>(movement)];
        const std::optional<std::size_t> exit = ExitArm(file, a, movement);
        if (!exit) {
          return GeometryFault{
              Part::lane, index,
              "lane " + Quoted(lane.id) + " " + word + ", but no arm lies " +
                  (movement == file::Movement::through
                       ? "within " + Figure(kThroughTolerance) + " degrees of straight on"
                       : std::string("to its ") +
                             (movement == file::Movement::left ? "left" : "right"))};
        }
        if (file.arms[*exit].lanesOut.empty()) {
          return GeometryFault{Part::lane, index,
                               "lane " + Quoted(lane.id) + " " + word + " into arm " +
                                   Quoted(file.arms[*exit].id) + ", which has no lanes out"};
        }
      }
      ++index;
    }
  }
  for (std::size_t c = 0; c < file.crosswalks.size(); ++c) {
    const file::Crosswalk& crosswalk = file.crosswalks[c];
    const ArmLayout& arm = arms[crosswalk.arm];
    // A crosswalk 4 m wide at 10 m spans 8 to 12 m: 8 must be at least the arm's reach and 12 at
    // most its length.
    const double nearEdge = crosswalk.distance - crosswalk.width / 2.0;
    const double farEdge = crosswalk.distance + crosswalk.width / 2.0;
    if (nearEdge < arm.reach) {
      return GeometryFault{Part::crosswalk, c,
                           "crosswalk " + Quoted(crosswalk.id) + " reaches into the junction: " +
                               "its near edge at " + Figure(nearEdge) + " m lies within the " +
                               Figure(arm.reach) + " m where arm " +
                               Quoted(file.arms[crosswalk.arm].id) + " meets the others"};
    }
    if (farEdge > arm.length) {
      return GeometryFault{Part::crosswalk, c,
                           "crosswalk " + Quoted(crosswalk.id) + " lies off the road: its far " +
                               "edge at " + Figure(farEdge) + " m is beyond the ground's " +
                               Figure(arm.length) + " m"};
    }
  }
  for (std::size_t a = 0; a < arms.size(); ++a) {
    // Arms with no lanes in have no stop line to check.
    if (!file.arms[a].lanesIn.empty() && arms[a].stopLine >= arms[a].length) {
      return GeometryFault{Part::arm, a,
                           "the stop line of arm " + Quoted(file.arms[a].id) + " stands " +
                               Figure(arms[a].stopLine) + " m from the centre, off the ground " +
                               "that reaches " + Figure(arms[a].length) + " m"};
    }
  }
  return std::nullopt;
}

// The geometry check comes first because BuildFrom dereferences ExitArm's results and indexes the
// exit's lanes out without checking again. Too many groups or lanes make BuildFrom fail.
std::unique_ptr<const FileJunction> FileJunction::Build(const file::Junction& file) {
  if (FindGeometryFault(file))
    return nullptr;
  std::unique_ptr<FileJunction> built(new FileJunction(file));
  if (!built->BuildFrom())
    return nullptr;
  return built;
}

FileJunction::FileJunction(const file::Junction& file) : file_(file) {}

// No path for a lane past the end, or for a movement the lane does not allow.
std::optional<Path> FileJunction::PathFor(std::size_t lane, file::Movement movement) const {
  if (lane >= turns_.size())
    return std::nullopt;
  return turns_[lane][static_cast<std::size_t>(movement)];
}

bool FileJunction::BuildFrom() {
  if (file_.groups.size() > kMaxHeads || file_.Lanes().size() > kMaxLanes)
    return false;
  arms_ = LayOut(file_);
  // Every string the description names, so that none moves once pointed to.
  strings_.reserve(1 + 2 * file_.groups.size() + 4 * file_.Lanes().size() +
                   2 * file_.crosswalks.size() + file_.detectors.size());
  // The reserve bounds every push: the name; a group's id and label; a lane's id and abbreviation
  // plus its two default loops; a crosswalk's id plus its default button; one entry per given
  // detector. Given and default detectors never occur together.
  strings_.push_back(file_.name);
  // The order matters. Heads, lanes and crosswalks fill the vectors the description is given.
  // Routes need the lanes' turns, conflicts need the routes as movements, and head mounts need the
  // crosswalks' paths.
  BuildHeads();
  BuildLanes();
  BuildCrosswalks();
  description_.kind = Kind::file;
  description_.id = strings_[0].c_str();
  description_.system = strings_[0].c_str();
  description_.title = strings_[0].c_str();
  description_.street = {file_.groundCentre.x, file_.groundCentre.z};
  description_.requests =
      std::any_of(file_.detectors.begin(), file_.detectors.end(),
                  [](const file::Detector& d) { return d.kind == file::DetectorKind::button; });
  description_.heads = heads_;
  description_.lanes = lanes_;
  description_.crosswalks = crosswalks_;
  BuildRoutes();
  description_.movements = routes_;
  BuildConflicts();
  PlaceHeads();
  // turning_ is this description with the routes set in place of the plain movements, copied
  // before the detectors are built.
  turning_ = description_;
  turning_.routes = routes_;
  BuildDetectors();
  return true;
}

void FileJunction::BuildHeads() {
  for (const file::Group& group : file_.groups) {
    strings_.push_back(group.id);
    // The id's pointer is taken before the label is pushed; the reserve in BuildFrom keeps it
    // valid across that push.
    const char* id = strings_.back().c_str();
    strings_.push_back(group.label);
    heads_.push_back(
        {id, strings_.back().c_str(),
         group.stream == file::GroupStream::vehicles ? Stream::vehicles : Stream::pedestrians});
  }
}

void FileJunction::BuildLanes() {
  // Maps each lane to the group that lists it. The format puts each lane in exactly one group; a
  // lane that no group lists would fall to group 0.
  std::vector<std::size_t> headOfLane(file_.Lanes().size(), 0);
  for (std::size_t g = 0; g < file_.groups.size(); ++g) {
    for (const std::size_t lane : file_.groups[g].lanes)
      headOfLane[lane] = g;
  }
  for (std::size_t a = 0; a < file_.arms.size(); ++a) {
    const file::Arm& arm = file_.arms[a];
    for (std::size_t l = 0; l < arm.lanesIn.size(); ++l) {
      const file::LaneIn& in = arm.lanesIn[l];
      std::array<std::optional<Path>, 3> turns;
      for (const file::Movement movement : in.movements) {
        const std::size_t exit = *ExitArm(file_, a, movement);
        const std::size_t exitLane = ExitLane(arm, l, file_.arms[exit], movement);
        // Half the narrower of the lane in and the lane out it enters: 3.5 m into 3 m gives a
        // half-width of 1.5.
        const double narrower = std::min(in.width, file_.arms[exit].lanesOut[exitLane]);
        turns[static_cast<std::size_t>(movement)] =
            LanePath(arms_, a, l, exit, exitLane, narrower / 2.0);
      }
      Lane lane;
      // lanes_.size() is the lane's index across all arms, the same numbering the groups' lane
      // lists use.
      lane.head = headOfLane[lanes_.size()];
      strings_.push_back(in.id);
      lane.id = strings_.back().c_str();
      strings_.push_back(Abbreviation(arm, l));
      lane.abbreviation = strings_.back().c_str();
      const file::Movement first = FirstMovement(in);
      lane.path = *turns[static_cast<std::size_t>(first)];
      // The path starts at the arm's outer end, so the stop line lies length - stopLine along it:
      // 60 m and 15 m give 45 m.
      lane.stopLine = arms_[a].length - arms_[a].stopLine;
      const std::size_t exit = *ExitArm(file_, a, first);
      const ArmLayout& to = arms_[exit];
      // How far along the path it reaches the exit arm's reach, where its traffic has left the
      // junction's shared ground.
      lane.leaves = lane.path.Along(
          OnArm(to, to.reach, to.exitOffsets[ExitLane(arm, l, file_.arms[exit], first)]));
      lanes_.push_back(lane);
      turns_.push_back(turns);
    }
  }
}

void FileJunction::BuildRoutes() {
  const auto refs = file_.Lanes();
  // At most one route per movement, so three per lane, and the ids' pointers never move.
  routeIds_.reserve(3 * refs.size());
  for (std::size_t l = 0; l < refs.size(); ++l) {
    const std::size_t a = refs[l].arm;
    const file::Arm& arm = file_.arms[a];
    const file::LaneIn& in = arm.lanesIn[refs[l].lane];
    // Routes are built left, through, right, whatever order the file lists the movements in.
    for (const file::Movement movement :
         {file::Movement::left, file::Movement::through, file::Movement::right}) {
      if (std::find(in.movements.begin(), in.movements.end(), movement) == in.movements.end())
        continue;
      const std::size_t exit = *ExitArm(file_, a, movement);
      const std::size_t exitLane = ExitLane(arm, refs[l].lane, file_.arms[exit], movement);
      const ArmLayout& from = arms_[a];
      const ArmLayout& to = arms_[exit];
      const double side = from.laneOffsets[refs[l].lane];
      const double exitSide = to.exitOffsets[exitLane];
      Route route;
      route.lane = l;
      route.turn = static_cast<Turn>(movement);
      route.path = *turns_[l][static_cast<std::size_t>(movement)];
      // One number per exit arm and lane out, as long as an arm has fewer than kMostLanesPerWay
      // lanes out.
      route.exit = exit * file::kMostLanesPerWay + exitLane;
      if (arm.turns)
        route.share = (*arm.turns)[static_cast<std::size_t>(movement)];
      // plain marks the route whose path is the lane's own path.
      route.plain = movement == FirstMovement(in);
      geometry::Curved curved;
      // A turn takes the curve CurvedPath fits where it can; otherwise, and for through traffic,
      // the route keeps LanePath's straight legs.
      if (movement != file::Movement::through &&
          geometry::CurvedPath(OnArm(from, from.length, side), Reversed(from.out),
                               OnArm(from, from.reach, side), OnArm(to, to.reach, exitSide), to.out,
                               OnArm(to, to.length, exitSide), route.path.halfWidth, curved)) {
        route.path = curved.path;
        route.curveFrom = curved.curveFrom;
        route.curveTo = curved.curveTo;
        route.radius = curved.radius;
      }
      // Recomputed here because the path may now be the curved one.
      route.leaves = route.path.Along(OnArm(to, to.reach, exitSide));
      routeIds_.push_back(in.id + " " + TurnName(route.turn));
      route.id = routeIds_.back().c_str();
      routes_.push_back(route);
    }
  }
}

void FileJunction::BuildCrosswalks() {
  for (std::size_t c = 0; c < file_.crosswalks.size(); ++c) {
    const file::Crosswalk& source = file_.crosswalks[c];
    const ArmLayout& arm = arms_[source.arm];
    Crosswalk walk;
    // The crosswalk's head is the group whose list holds it. If several groups list it, the last
    // one wins; if none does, the default stays.
    for (std::size_t g = 0; g < file_.groups.size(); ++g) {
      const auto& controlled = file_.groups[g].crosswalks;
      if (std::find(controlled.begin(), controlled.end(), c) != controlled.end())
        walk.head = g;
    }
    strings_.push_back(source.id);
    walk.id = strings_.back().c_str();
    // Walked from the west kerb, or the south one where the arm runs east-west.
    const Point leftKerb = OnArm(arm, source.distance, -arm.widthIn);
    // Both kerbs are taken at the crosswalk's distance, at -widthIn and +widthOut, so the walk
    // spans the full carriageway.
    const Point rightKerb = OnArm(arm, source.distance, arm.widthOut);
    // Kerbs with the same x face each other north-south, and the walk then starts at the smaller
    // z; otherwise it starts at the smaller x.
    const bool fromLeft = std::abs(leftKerb.x - rightKerb.x) < kStraight ? leftKerb.z < rightKerb.z
                                                                         : leftKerb.x < rightKerb.x;
    walk.path.start = fromLeft ? leftKerb : rightKerb;
    walk.path.direction = fromLeft ? arm.right : Reversed(arm.right);
    walk.path.length = arm.widthIn + arm.widthOut;
    walk.path.halfWidth = source.width / 2.0;
    crosswalks_.push_back(walk);
  }
}

void FileJunction::BuildConflicts() {
  const std::size_t heads = heads_.size();
  // A heads × heads matrix in row-major order, with the first head of a pair choosing the row.
  conflicts_.assign(heads * heads, static_cast<std::uint8_t>(Conflict::none));
  const auto set = [&](std::size_t a, std::size_t b, Conflict conflict) {
    conflicts_[a * heads + b] = static_cast<std::uint8_t>(conflict);
  };
  // Every movement a group's lanes allow counts, not only the one each lane's path follows: a
  // group whose lane turns left as well as going through meets whatever either route crosses.
  for (const ConflictArea& area : ConflictAreas(WithMovements(description_))) {
    // A head never conflicts with itself, even where two of its own routes cross.
    if (area.firstHead == area.secondHead)
      continue;
    set(area.firstHead, area.secondHead, Conflict::full);
    set(area.secondHead, area.firstHead, Conflict::full);
  }
  // A pair the file calls conditionally compatible is so only where their paths cross: groups
  // that never meet stay apart whatever the file says.
  for (const file::ConditionalPair& pair : file_.conditional) {
    // Only a full conflict is downgraded. A first listing leaves both entries not full, so a
    // repeated pair is skipped. Pair (2, 5) yielding 5 sets [5][2] to yieldsTo and [2][5] to
    // yieldedTo.
    if (conflicts_[pair.first * heads + pair.second] != static_cast<std::uint8_t>(Conflict::full))
      continue;
    const std::size_t yielding = pair.yielding;
    const std::size_t other = yielding == pair.first ? pair.second : pair.first;
    set(yielding, other, Conflict::yieldsTo);
    set(other, yielding, Conflict::yieldedTo);
  }
  description_.conflicts = conflicts_;
}

void FileJunction::PlaceHeads() {
  // firstMount[g] is where group g's mounts begin in mounts_. The extra entry pushed at the end
  // lets the last group's span be measured the same way.
  std::vector<std::size_t> firstMount;
  for (std::size_t g = 0; g < file_.groups.size(); ++g) {
    const file::Group& group = file_.groups[g];
    firstMount.push_back(mounts_.size());
    // Heads placed by the file replace every computed mount for the group.
    if (!group.heads.empty()) {
      for (const file::HeadPlace& place : group.heads)
        mounts_.push_back({{place.x, place.z}, place.facing});
      continue;
    }
    // Two mounts per crosswalk, each kHeadSetback beyond a kerb: the one at the start faces along
    // the walk, the one at the end faces back.
    for (const std::size_t c : group.crosswalks) {
      const Path& path = crosswalks_[c].path;
      const Point across = path.direction;
      mounts_.push_back({Minus(path.start, Scaled(across, kHeadSetback)), HeadingOf(across)});
      mounts_.push_back(
          {Plus(path.At(path.length), Scaled(across, kHeadSetback)), HeadingOf(Reversed(across))});
    }
    // Near-side unless the group asks for far-side only, far-side unless it asks for near-side
    // only; any other placement gets both.
    const bool near = group.placement != file::HeadPlacement::farSide;
    const bool far = group.placement != file::HeadPlacement::nearSide;
    std::vector<std::size_t> nearArms;
    std::vector<std::pair<std::size_t, std::size_t>> farArms;
    const auto refs = file_.Lanes();
    for (const std::size_t lane : group.lanes) {
      const std::size_t a = refs[lane].arm;
      const ArmLayout& arm = arms_[a];
      // One near-side mount per approach arm, beside its stop line beyond the kerb of its lanes
      // in, facing along the arm's heading.
      if (near && std::find(nearArms.begin(), nearArms.end(), a) == nearArms.end()) {
        nearArms.push_back(a);
        mounts_.push_back({OnArm(arm, arm.stopLine, -(arm.widthIn + kHeadSetback)), arm.heading});
      }
      const std::size_t exit =
          *ExitArm(file_, a, FirstMovement(file_.arms[a].lanesIn[refs[lane].lane]));
      // One far-side mount per pair of approach and exit, past the exit's outgoing kerb at its
      // kerb end, facing the approach arm's heading.
      if (far && std::find(farArms.begin(), farArms.end(), std::pair{a, exit}) == farArms.end()) {
        farArms.emplace_back(a, exit);
        const ArmLayout& to = arms_[exit];
        mounts_.push_back({OnArm(to, to.kerbEnd, to.widthOut + kHeadSetback), arm.heading});
      }
    }
  }
  firstMount.push_back(mounts_.size());
  // The spans point into mounts_, which grows no further after this.
  for (std::size_t g = 0; g < heads_.size(); ++g) {
    heads_[g].mounts =
        std::span<const Mount>(mounts_).subspan(firstMount[g], firstMount[g + 1] - firstMount[g]);
  }
}

void FileJunction::BuildDetectors() {
  const auto add = [&](const std::string& id, DetectorKind kind, std::size_t place,
                       double distance) {
    strings_.push_back(id);
    // A detector serves the head of the lane or crosswalk it sits at.
    const std::size_t head =
        kind == DetectorKind::loop ? lanes_[place].head : crosswalks_[place].head;
    detectors_.push_back({strings_.back().c_str(), kind, place, distance, head});
  };
  for (const file::Detector& given : file_.detectors) {
    add(given.id,
        given.kind == file::DetectorKind::loop ? DetectorKind::loop : DetectorKind::button,
        given.place, given.distance);
  }
  // Default detectors are added only when the file gives none. Each lane gets a loop at the stop
  // line and one at kDefaultExtensionLoop, capped at the lane's distance to its stop line. Each
  // crosswalk gets a button.
  if (file_.detectors.empty()) {
    for (std::size_t l = 0; l < lanes_.size(); ++l) {
      const std::string id = lanes_[l].id;
      add(id + "_far", DetectorKind::loop, l, std::min(kDefaultExtensionLoop, lanes_[l].stopLine));
      add(id + "_line", DetectorKind::loop, l, 0.0);
    }
    for (std::size_t c = 0; c < crosswalks_.size(); ++c)
      add(std::string(crosswalks_[c].id) + "_button", DetectorKind::button, c, 0.0);
  }
  description_.detectors = detectors_;
}

}  // namespace junction
