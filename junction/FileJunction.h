// A junction file's junction as the rest of the program sees it: its description (heads, lanes,
// crosswalks, conflict areas) built from the file's arms by the rules docs/junction-files.md
// gives, with the arms' layout a scene is drawn from, so that one rule serves both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "junction/Junction.h"
#include "junction/JunctionFile.h"

namespace junction {

// The ground reaches this far from its middle, as the built-in street's does; every lane's path
// starts at its arm's outer end there.
inline constexpr double kGroundReach = 64.0;
// Through traffic goes to the arm most nearly opposite its own, within this many degrees of
// straight on; left and right turns go to arms beyond it on either side.
inline constexpr double kThroughTolerance = 45.0;
// Where the carriageways of two arms part, and where the kerb curve between them ends, lie at most
// this far from the centre: farther, the arms run together over the stretch lanes queue on.
inline constexpr double kFarthestJunctionEdge = 32.0;
// Stop lines placed by rule stand this far outside the crosswalk or the kerb curve.
inline constexpr double kStopLineClearance = 1.0;
// Heads placed by rule stand this far beyond the kerb, on the pavement.
inline constexpr double kHeadSetback = 1.0;

// Where a file gives no detectors, every lane in has an extension loop this far upstream of its
// stop line (nearer where the lane is shorter) and a presence loop at the line, and every
// crosswalk a push button. The distance is German practice for time-gap control at 50 km/h
// (loops some 30 to 40 m upstream, so that a unit extension of about 3 s covers the way to the
// line; RiLSA, FGSV 2015), and the stop-line presence loop and the pedestrian push button the
// usual US layout (FHWA Traffic Signal Timing Manual, 2008, chapter 4).
inline constexpr double kDefaultExtensionLoop = 35.0;

// One arm on the ground: lanes in lie on the left of `out` (seen from the centre) from the kerb at
// `widthIn` to the centre line, lanes out on its right from the centre line to `widthOut`.
struct ArmLayout {
  double heading = 0.0;  // degrees clockwise from north
  Point out;             // unit vector from the centre along the arm
  Point right;           // unit vector to the right of `out`
  double widthIn = 0.0;
  double widthOut = 0.0;
  // From the centre: the arm's outer end, kGroundReach beyond the middle of the ground along it.
  double length = kGroundReach;
  // From the centre: where the arm's carriageway leaves every other arm's, and where the kerb
  // curves between it and its neighbours end.
  double reach = 0.0;
  double kerbEnd = 0.0;
  // From the centre: the stop line of its lanes in, given or placed by rule (0 without lanes in).
  double stopLine = 0.0;
  // The signed offsets along `right` of the centre lines of its lanes in (from the kerb) and of
  // its lanes out (from the centre line).
  std::vector<double> laneOffsets;
  std::vector<double> exitOffsets;
};

// The arms of `file` laid out on the ground, in the file's order. The file must have been read
// (programs::ReadJunction keeps the format's rules); its geometry need not be possible.
std::vector<ArmLayout> LayOut(const file::Junction& file);

// The arm a lane of arm `arm` leads to with `movement`, or none where the junction has no such arm.
std::optional<std::size_t> ExitArm(const file::Junction& file, std::size_t arm,
                                   file::Movement movement);

// What in a junction file cannot be built on the ground, and where.
struct GeometryFault {
  enum class Part : std::uint8_t { file, arm, lane, crosswalk };
  Part part = Part::file;
  std::size_t index = 0;  // of the arm, of the lane over all arms, or of the crosswalk
  std::string what;       // one line, e.g. "crosswalk \"south\" lies off the ground ..."
};

// The first fault of `file`'s geometry, in the order of the file, or none.
std::optional<GeometryFault> FindGeometryFault(const file::Junction& file);

// A junction built from a junction file: it owns everything its description points to.
class FileJunction {
 public:
  // Builds `file`'s junction; none when its geometry has a fault (FindGeometryFault says which).
  static std::unique_ptr<const FileJunction> Build(const file::Junction& file);

  FileJunction(const FileJunction&) = delete;
  FileJunction& operator=(const FileJunction&) = delete;

  // Kind::file; heads are the file's groups in the file's order, lanes its lanes in, crosswalks
  // its crosswalks, detectors the file's (or, where it gives none, those kDefaultExtensionLoop
  // describes: per lane "<lane>_far" and "<lane>_line", per crosswalk "<crosswalk>_button").
  const Description& Describe() const { return description_; }
  // The same junction with a route for every movement of every lane, the turns on circular curves
  // between the edges of the junction where their arms allow, in the order of the lanes and, for
  // each, left, through, right.
  const Description& DescribeTurning() const { return turning_; }
  const file::Junction& File() const { return file_; }
  std::span<const ArmLayout> Arms() const { return arms_; }
  // The path of lane `lane` (in the description's order) for `movement`, or none where the lane
  // has no such movement. The lane's path in the description is its first movement's in the
  // order through, left, right.
  std::optional<Path> PathFor(std::size_t lane, file::Movement movement) const;

 private:
  explicit FileJunction(const file::Junction& file);
  bool BuildFrom();
  void BuildHeads();
  void BuildLanes();
  void BuildCrosswalks();
  void BuildConflicts();
  void BuildRoutes();
  void PlaceHeads();
  void BuildDetectors();

  file::Junction file_;
  std::vector<ArmLayout> arms_;
  std::vector<std::string> strings_;  // ids, labels and abbreviations the description names
  std::vector<Head> heads_;
  std::vector<Mount> mounts_;
  std::vector<Lane> lanes_;
  std::vector<Crosswalk> crosswalks_;
  std::vector<std::uint8_t> conflicts_;
  std::vector<Detector> detectors_;
  // Per lane, one path per movement (left, through, right), and whether the lane has it.
  std::vector<std::array<std::optional<Path>, 3>> turns_;
  Description description_;
  std::vector<std::string> routeIds_;
  std::vector<Route> routes_;
  Description turning_;
};

// The path of a lane of `layout`'s arm `arm`, lane `lane` (from the kerb), into arm `exit`'s lane
// out `exitLane` (from the centre line): in along its arm to where the carriageways part, across
// the junction, out along the exit arm; one straight leg where these line up. A lane's path is as
// wide as the narrower of its lane in and the lane out it enters.
Path LanePath(std::span<const ArmLayout> layout, std::size_t arm, std::size_t lane,
              std::size_t exit, std::size_t exitLane, double halfWidth);

}  // namespace junction
