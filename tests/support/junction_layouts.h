// Junction layouts the scene generator's tests and benchmarks share: the T-junction of
// docs/junction-files.md, the pedestrian crossing's straight road and a skewed four-arm junction
// (roads crossing at 70 degrees, two lanes in per approach), with head mounts placed as practice
// has them (beside the stop line, and at both ends of each crosswalk).
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "render/JunctionShower.h"
#include "scenegen/junction_layout.h"

namespace test_support {

inline scenegen::Layout TJunction() {
  using namespace scenegen;
  Layout layout;
  layout.kerb_radius = 8.0;
  layout.arms = {{270.0, {{3.25, kThrough | kRight}}, {3.25}, 19.0},
                 {90.0, {{3.25, kThrough}, {3.0, kLeft}}, {3.25}, 12.5},
                 {180.0, {{3.5, kLeft | kRight}}, {3.5}, 15.0}};
  layout.crosswalks = {{2, 12.0, 4.0, 0.0}, {0, 16.0, 4.0, 2.0}};
  return layout;
}

// The pedestrian crossing of junctions/crossing.toml: a straight road north-south, the zebra 2.5 m
// south of the centre, the ground's middle 22 m north of it.
inline scenegen::Layout Crossing() {
  using namespace scenegen;
  Layout layout;
  layout.arms = {{180.0, {{5.0, kThrough}}, {5.0}, 7.0}, {0.0, {{5.0, kThrough}}, {5.0}, 3.0}};
  layout.crosswalks = {{0, 2.5, 3.0, 0.0}};
  layout.ground_z = 22.0;
  return layout;
}

inline scenegen::Layout SkewedJunction() {
  using namespace scenegen;
  Layout layout;
  layout.kerb_radius = 4.0;
  for (const double heading : {20.0, 90.0, 200.0, 270.0}) {
    layout.arms.push_back(
        {heading, {{3.0, kThrough | kRight}, {3.0, kLeft | kThrough}}, {3.25, 3.25}, 15.0});
  }
  layout.crosswalks = {
      {0, 11.5, 3.0, 0.0}, {1, 11.0, 3.0, 0.0}, {2, 11.5, 3.0, 0.0}, {3, 11.0, 3.0, 0.0}};
  return layout;
}

// Scene point at `along` out of arm `arm` and `across` towards its lanes in.
inline void ArmPoint(const scenegen::Layout& layout, int arm, double along, double across,
                     double& x, double& z) {
  const double h = layout.arms[static_cast<std::size_t>(arm)].heading * std::numbers::pi / 180.0;
  x = along * std::sin(h) - across * std::cos(h);
  z = along * std::cos(h) + across * std::sin(h);
}

// One vehicle head per arm with lanes in (head = arm), beside its stop line at the kerb, facing
// the traffic; one pedestrian head at each end of each crosswalk (head = arms + crosswalk).
inline std::vector<scene::HeadMount> MountsFor(const scenegen::Layout& layout) {
  std::vector<scene::HeadMount> mounts;
  const int arms = static_cast<int>(layout.arms.size());
  for (int a = 0; a < arms; ++a) {
    const scenegen::Arm& arm = layout.arms[static_cast<std::size_t>(a)];
    double in = 0.0;
    for (const scenegen::LaneIn& lane : arm.lanes_in)
      in += lane.width;
    scene::HeadMount mount{0, 0, arm.heading, a, scene::HeadMount::Kind::vehicles};
    ArmPoint(layout, a, arm.stop_line - 1.0, in + 1.0, mount.x, mount.z);
    mounts.push_back(mount);
  }
  for (std::size_t c = 0; c < layout.crosswalks.size(); ++c) {
    const scenegen::Crosswalk& walk = layout.crosswalks[c];
    const scenegen::Arm& arm = layout.arms[static_cast<std::size_t>(walk.arm)];
    double in = 0.0, out = 0.0;
    for (const scenegen::LaneIn& lane : arm.lanes_in)
      in += lane.width;
    for (const double width : arm.lanes_out)
      out += width;
    const int head = arms + static_cast<int>(c);
    scene::HeadMount left{0, 0, std::fmod(arm.heading + 90.0, 360.0), head,
                          scene::HeadMount::Kind::pedestrians};
    ArmPoint(layout, walk.arm, walk.distance + walk.width / 2 + 0.5, in + 1.0, left.x, left.z);
    scene::HeadMount right{0, 0, std::fmod(arm.heading + 270.0, 360.0), head,
                           scene::HeadMount::Kind::pedestrians};
    ArmPoint(layout, walk.arm, walk.distance - walk.width / 2 - 0.5, -out - 1.0, right.x, right.z);
    mounts.push_back(left);
    mounts.push_back(right);
  }
  return mounts;
}

}  // namespace test_support
