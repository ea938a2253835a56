// What a junction file says, as plain data: the arms with their lanes, the crosswalks, the signal
// groups and what they control, and the optional conflict classes and detectors. Nothing here is
// geometry yet: the junction's description with its paths and conflict areas is built from it.
// The limits below are the format's; docs/junction-files.md gives each with its reason.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace junction::file {

// A junction has 3 to 5 arms (a crossroads has 4; 6 and more are roundabout country).
inline constexpr std::size_t kFewestArms = 3;
inline constexpr std::size_t kMostArms = 5;
// The one exception: a crossing mid-block, a straight road of two arms exactly opposite each
// other, its lanes going through, with at least one crosswalk.
inline constexpr std::size_t kMidBlockArms = 2;
inline constexpr double kMidBlockAngle = 180.0;
// How far the middle of the ground may lie from the centre along either axis, in metres: the
// ground still reaches as far beyond the centre as the junction itself may (32 m).
inline constexpr double kFarthestGroundCentre = 32.0;
// Two arms' headings differ by at least this many degrees: closer, two 3 m lanes either side of
// each arm still overlap 12 m from the centre, beyond where stop lines stand, and no kerb fits
// between them.
inline constexpr double kNarrowestArmAngle = 30.0;
// Lanes into and out of the junction on one arm.
inline constexpr std::size_t kMostLanesPerWay = 4;
// A lane's width in metres: narrow urban lanes to wide ones.
inline constexpr double kNarrowestLane = 2.5;
inline constexpr double kWidestLane = 5.0;
// The radius of the kerb where two arms meet, in metres.
inline constexpr double kLargestKerbRadius = 30.0;
inline constexpr double kDefaultKerbRadius = 2.5;
// How far from the centre a stop line or crosswalk may lie, in metres.
inline constexpr double kFarthestFromCentre = 100.0;
// A crosswalk's width in metres (the US minimum of 6 ft to a wide urban one), and its refuge's.
inline constexpr double kNarrowestCrosswalk = 1.8;
inline constexpr double kWidestCrosswalk = 10.0;
inline constexpr double kNarrowestRefuge = 1.2;
inline constexpr double kWidestRefuge = 10.0;
// Signal groups, heads given for one group, crosswalks and detectors.
inline constexpr std::size_t kMostGroups = 24;
inline constexpr std::size_t kMostHeadsPerGroup = 8;
inline constexpr std::size_t kMostCrosswalks = 10;
inline constexpr std::size_t kMostDetectors = 64;
// Where a given head may stand: this many metres from the centre along either axis.
inline constexpr double kFarthestHead = 150.0;
// How far upstream of its stop line a loop may lie, in metres.
inline constexpr double kFarthestLoop = 200.0;

// Where a vehicle lane may lead.
enum class Movement : std::uint8_t { left, through, right };

// A lane into the junction.
struct LaneIn {
  std::string id;
  double width = 0.0;               // metres
  std::vector<Movement> movements;  // in the order left, through, right; at least one
};

// One arm: a road leaving the centre along `heading`.
struct Arm {
  std::string id;
  double heading = 0.0;  // degrees clockwise from north, in [0, 360)
  // Lanes towards the centre, from the kerb to the middle of the road, and away from it, from
  // the middle to the kerb.
  std::vector<LaneIn> lanesIn;
  std::vector<double> lanesOut;  // widths, metres
  // Metres from the centre; none: placed by the rule the format documents.
  std::optional<double> stopLine;
  // The percentages of its vehicles that turn left, go through and turn right; none: all go the
  // way their lane's path does, unless the run gives shares.
  std::optional<std::array<double, 3>> turns;
};

struct Crosswalk {
  std::string id;
  std::size_t arm = 0;    // index into Junction::arms
  double distance = 0.0;  // from the centre to the crosswalk's middle line, metres
  double width = 0.0;     // metres
  double refuge = 0.0;    // width of the island in the middle of the road; 0: none
};

enum class GroupStream : std::uint8_t { vehicles, pedestrians };

// Where a group's heads stand when the file gives no places: on the near side of each controlled
// lane's stop line, across the junction on the far side, or both.
enum class HeadPlacement : std::uint8_t { nearSide, farSide, both };

// A head the file places itself: metres, x east, z north from the centre; facing in degrees
// clockwise from north, the way its road users look at it from.
struct HeadPlace {
  double x = 0.0;
  double z = 0.0;
  double facing = 0.0;
};

struct Group {
  std::string id;
  std::string label;
  GroupStream stream = GroupStream::vehicles;
  std::vector<std::size_t> lanes;       // indexes into Junction::Lanes()
  std::vector<std::size_t> crosswalks;  // indexes into Junction::crosswalks
  HeadPlacement placement = HeadPlacement::both;
  std::vector<HeadPlace> heads;  // given places; empty: by `placement`
};

// Two groups that may show green together, `yielding`'s road users giving way to the other's.
// Pairs whose paths cross and that are not listed here conflict fully.
struct ConditionalPair {
  std::size_t first = 0;  // indexes into Junction::groups
  std::size_t second = 0;
  std::size_t yielding = 0;
};

enum class DetectorKind : std::uint8_t { loop, button };

// A loop in a lane `distance` metres upstream of its stop line, or a push button at a crosswalk.
struct Detector {
  std::string id;
  DetectorKind kind = DetectorKind::loop;
  std::size_t place = 0;  // lane (index into Lanes()) for a loop, crosswalk for a button
  double distance = 0.0;
};

// A point on the ground: metres, x east, z north from the centre.
struct Offset {
  double x = 0.0;
  double z = 0.0;
};

struct Junction {
  std::string name;
  double speedLimit = 0.0;  // km/h
  double kerbRadius = kDefaultKerbRadius;
  // The middle of the square of ground the junction lies on; the centre unless the file says.
  Offset groundCentre;
  std::vector<Arm> arms;
  std::vector<Crosswalk> crosswalks;
  std::vector<Group> groups;
  std::vector<ConditionalPair> conditional;
  std::vector<Detector> detectors;

  bool MidBlock() const { return arms.size() == kMidBlockArms; }
  // A lane into the junction by its index over all arms, in the order of the file.
  struct LaneRef {
    std::size_t arm = 0;
    std::size_t lane = 0;
  };
  std::vector<LaneRef> Lanes() const {
    std::vector<LaneRef> refs;
    for (std::size_t a = 0; a < arms.size(); ++a) {
      for (std::size_t l = 0; l < arms[a].lanesIn.size(); ++l)
        refs.push_back({a, l});
    }
    return refs;
  }
};

}  // namespace junction::file
