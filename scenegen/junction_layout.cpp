// Checking a junction layout against the generator's bounds, and its exact text for cache keys.
#include "scenegen/junction_layout.h"

#include <cmath>
#include <cstdio>

namespace scenegen {
namespace {

// Bounds are closed at both ends, and isfinite rejects NaN and infinities, which would otherwise
// fail both comparisons in ways that are easy to miss.
bool Within(double value, double lo, double hi) {
  return std::isfinite(value) && value >= lo && value <= hi;
}

// Indices are 0-based inside the code but shown 1-based, so index 2 gives "arm 3: ...".
std::string Describe(const char* what, std::size_t index, const char* rule) {
  return std::string(what) + " " + std::to_string(index + 1) + ": " + rule;
}

bool CheckArm(const Arm& arm, std::size_t index, std::string& error) {
  // Within is closed, so 360 is refused on its own to keep the range half-open; 360 would name the
  // same direction as 0.
  if (!Within(arm.heading, 0.0, 360.0) || arm.heading == 360.0) {
    error = Describe("arm", index, "heading must lie in [0, 360) degrees");
    return false;
  }
  // An arm may carry lanes only one way, like a one-way street, but not none at all.
  if (arm.lanes_in.size() > kMaxLanesPerWay || arm.lanes_out.size() > kMaxLanesPerWay ||
      arm.lanes_in.size() + arm.lanes_out.size() == 0) {
    error = Describe("arm", index, "needs 1 to 4 lanes in or out, and at most 4 each way");
    return false;
  }
  for (const LaneIn& lane : arm.lanes_in) {
    // Movements is a bit set: zero allows nothing, and anything above 7 sets a bit outside kLeft,
    // kThrough and kRight.
    if (!Within(lane.width, kMinLaneWidth, kMaxLaneWidth) || lane.movements == 0 ||
        lane.movements > (kLeft | kThrough | kRight)) {
      error = Describe("arm", index, "a lane in is 2 to 5 m wide and allows some movement");
      return false;
    }
  }
  for (const double width : arm.lanes_out) {
    if (!Within(width, kMinLaneWidth, kMaxLaneWidth)) {
      error = Describe("arm", index, "a lane out is 2 to 5 m wide");
      return false;
    }
  }
  if (!Within(arm.stop_line, 0.0, kMaxStopLine)) {
    error = Describe("arm", index, "the stop line lies 0 to 100 m from the centre");
    return false;
  }
  return true;
}

// Checks every pair once and measures the gap the short way round the circle: headings 350 and 10
// give a gap of 340, then min(340, 20) = 20, which is refused. The error names the later arm of
// the pair.
bool ArmsApart(const Layout& layout, std::string& error) {
  for (std::size_t i = 0; i < layout.arms.size(); ++i) {
    for (std::size_t j = i + 1; j < layout.arms.size(); ++j) {
      const double gap = std::abs(layout.arms[i].heading - layout.arms[j].heading);
      if (std::min(gap, 360.0 - gap) < kMinArmAngle) {
        error = Describe("arm", j, "lies closer than 30 degrees to another arm");
        return false;
      }
    }
  }
  return true;
}

bool CheckCrosswalk(const Layout& layout, const Crosswalk& walk, std::size_t index,
                    std::string& error) {
  if (walk.arm < 0 || static_cast<std::size_t>(walk.arm) >= layout.arms.size()) {
    error = Describe("crosswalk", index, "names no arm");
    return false;
  }
  // The distance must be at least half the width so the crosswalk's near edge stays at or beyond
  // the centre. A refuge is exactly 0 or 1 to 5 m, so 0.5 is refused.
  if (!Within(walk.width, 1.0, 10.0) || !Within(walk.distance, walk.width / 2, 100.0) ||
      !(walk.refuge == 0.0 || Within(walk.refuge, 1.0, 5.0))) {
    error = Describe("crosswalk", index,
                     "is 1 to 10 m wide, at most 100 m out, with a refuge of 0 or 1 to 5 m");
    return false;
  }
  const Arm& arm = layout.arms[static_cast<std::size_t>(walk.arm)];
  // The refuge sits in the road's middle between the lanes in and out, so it needs both.
  if (walk.refuge > 0.0 && (arm.lanes_in.empty() || arm.lanes_out.empty())) {
    error = Describe("crosswalk", index, "has a refuge on an arm without lanes both ways");
    return false;
  }
  return true;
}

// %.17g gives enough significant digits for any double to read back exactly, so different values
// never print alike. The trailing space separates numbers, and 32 bytes holds the longest form.
void AddNumber(std::string& out, double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g ", value);
  out += buffer;
}

}  // namespace

bool CheckLayout(const Layout& layout, std::string& error) {
  // The && order means arms[0] and arms[1] are only read when there are exactly two arms. Only an
  // exact difference of 180 counts, for example headings 90 and 270.
  const bool straight = layout.arms.size() == kStraightRoadArms &&
                        std::abs(layout.arms[0].heading - layout.arms[1].heading) == 180.0;
  if (!straight && (layout.arms.size() < kMinArms || layout.arms.size() > kMaxArms)) {
    error = "a junction has 3 to 5 arms, or 2 opposite each other";
    return false;
  }
  if (!Within(layout.ground_x, -kMaxGroundShift, kMaxGroundShift) ||
      !Within(layout.ground_z, -kMaxGroundShift, kMaxGroundShift)) {
    error = "the middle of the ground lies within 32 m of the centre along x and z";
    return false;
  }
  // Arms are checked before ArmsApart so every heading is known to be finite when the gaps are
  // taken, and before the crosswalks, which read an arm's lanes.
  for (std::size_t i = 0; i < layout.arms.size(); ++i) {
    if (!CheckArm(layout.arms[i], i, error))
      return false;
  }
  if (!ArmsApart(layout, error))
    return false;
  // The count is checked first, so a long list fails before any of its entries are examined.
  if (layout.crosswalks.size() > kMaxCrosswalks) {
    error = "a junction has at most 16 crosswalks";
    return false;
  }
  for (std::size_t i = 0; i < layout.crosswalks.size(); ++i) {
    if (!CheckCrosswalk(layout, layout.crosswalks[i], i, error))
      return false;
  }
  if (!Within(layout.kerb_radius, 0.0, kMaxKerbRadius)) {
    error = "the kerb radius lies in [0, 30] m";
    return false;
  }
  return true;
}

std::string LayoutText(const Layout& layout) {
  // Numbers appear in a fixed order. The "in " and "out " markers split lists of varying length,
  // so moving a lane from one list to the other changes the text.
  std::string out = "kerb ";
  AddNumber(out, layout.kerb_radius);
  for (const Arm& arm : layout.arms) {
    out += "\narm ";
    AddNumber(out, arm.heading);
    AddNumber(out, arm.stop_line);
    out += "in ";
    for (const LaneIn& lane : arm.lanes_in) {
      AddNumber(out, lane.width);
      out += std::to_string(lane.movements) + " ";
    }
    out += "out ";
    for (const double width : arm.lanes_out)
      AddNumber(out, width);
  }
  for (const Crosswalk& walk : layout.crosswalks) {
    out += "\nwalk " + std::to_string(walk.arm) + " ";
    AddNumber(out, walk.distance);
    AddNumber(out, walk.width);
    AddNumber(out, walk.refuge);
  }
  // Only a moved ground names itself, so that the streets kept for centred ones stay found.
  if (layout.ground_x != 0.0 || layout.ground_z != 0.0) {
    out += "\nground ";
    AddNumber(out, layout.ground_x);
    AddNumber(out, layout.ground_z);
  }
  return out + "\n";
}

}  // namespace scenegen
