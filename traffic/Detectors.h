// What the junction's detectors see of the road users: a loop is occupied while a vehicle's body
// lies over it, a push button pressed while a pedestrian waits at its crosswalk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "traffic/Traffic.h"

namespace traffic {

// How long a loop is along its lane, in metres: a single loop of the usual 2 m.
inline constexpr double kLoopLength = 2.0;

// The detectors of the traffic's junction that its road users hold on now, one bit each (bit d
// for detector d; detectors beyond the 64th are left out). A loop `distance` metres upstream
// covers the stretch of kLoopLength ending that far before the place the lane's first car stops
// at; a button is pressed while someone waits to cross.
std::uint64_t OccupiedDetectors(const Traffic& traffic);

// Where a loop lies on the ground, as the scene draws it: a rectangle `length` metres along its
// lane and `width` across, its middle at (x, z) in scene metres, `heading` the lane's direction
// there (radians, 0 north, pi/2 east).
struct LoopPlace {
  std::size_t detector =
      0;  // its index among the junction's detectors: its bit in OccupiedDetectors
  float x = 0.0f;
  float z = 0.0f;
  float heading = 0.0f;
  float length = 0.0f;
  float width = 0.0f;
};

// A saw-cut loop spans its lane but this much of the lane's width, half of it clear of each edge.
inline constexpr double kLoopClearance = 1.0;

// The loops among the first 64 detectors of `traffic`'s junction, each on the stretch of its lane
// OccupiedDetectors watches.
std::vector<LoopPlace> LoopPlaces(const Traffic& traffic);

}  // namespace traffic
