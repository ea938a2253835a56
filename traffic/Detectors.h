// What the junction's detectors see of the road users: a loop is occupied while a vehicle's body
// lies over it, a push button pressed while a pedestrian waits at its crosswalk.
#pragma once

#include <cstdint>

#include "traffic/Traffic.h"

namespace traffic {

// How long a loop is along its lane, in metres: a single loop of the usual 2 m.
inline constexpr double kLoopLength = 2.0;

// The detectors of the traffic's junction that its road users hold on now, one bit each (bit d
// for detector d; detectors beyond the 64th are left out). A loop `distance` metres upstream
// covers the stretch of kLoopLength ending that far before the place the lane's first car stops
// at; a button is pressed while someone waits to cross.
std::uint64_t OccupiedDetectors(const Traffic& traffic);

}  // namespace traffic
