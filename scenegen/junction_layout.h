// The plain layout of a junction the scene generator draws: its arms with their lanes and stop
// lines, its crosswalks and the radius of its kerbs. Distances are metres in the scene's frame
// (origin at the centre, x east, z north); headings are compass degrees (0 north, 90 east).
// Traffic keeps to the right: an arm's lanes in lie left of its heading as seen from the centre.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scenegen {

// Movements a lane in allows, as bits; the lane's arrow shows them.
inline constexpr std::uint8_t kLeft = 1;
inline constexpr std::uint8_t kThrough = 2;
inline constexpr std::uint8_t kRight = 4;

struct LaneIn {
  double width = 3.0;
  std::uint8_t movements = kThrough;
};

struct Arm {
  double heading = 0.0;           // compass degrees from the centre outwards
  std::vector<LaneIn> lanes_in;   // from the kerb to the middle
  std::vector<double> lanes_out;  // widths, from the middle to the kerb
  double stop_line = 7.0;         // distance of the stop line's middle from the centre
};

struct Crosswalk {
  int arm = 0;            // index into Layout::arms
  double distance = 0.0;  // from the centre to the crosswalk's middle line
  double width = 3.0;     // along the road
  double refuge = 0.0;    // width of the island in the road's middle; 0 for none
};

struct Layout {
  std::vector<Arm> arms;
  std::vector<Crosswalk> crosswalks;
  double kerb_radius = 2.5;
  // The middle of the square of ground, from the centre; the street is drawn around it.
  double ground_x = 0.0;
  double ground_z = 0.0;
};

// Bounds of a layout the generator accepts: 3 to 5 arms, or a straight road of 2 arms exactly
// opposite each other (a crossing mid-block).
inline constexpr std::size_t kMinArms = 3;
inline constexpr std::size_t kMaxArms = 5;
inline constexpr std::size_t kStraightRoadArms = 2;
inline constexpr double kMaxGroundShift = 32.0;
inline constexpr double kMinArmAngle = 30.0;
inline constexpr std::size_t kMaxLanesPerWay = 4;
inline constexpr double kMinLaneWidth = 2.0;
inline constexpr double kMaxLaneWidth = 5.0;
inline constexpr double kMaxStopLine = 100.0;
inline constexpr double kMaxKerbRadius = 30.0;
inline constexpr std::size_t kMaxCrosswalks = 16;

// Whether the generator can draw `layout`; false with a one-line reason in `error` otherwise.
bool CheckLayout(const Layout& layout, std::string& error);

// A text that names every figure of `layout` exactly: equal texts, equal scenes.
std::string LayoutText(const Layout& layout);

}  // namespace scenegen
