// What the scene draws of one road user in a frame: the traffic model fills a list of these, the
// presentation draws them. Plain values, so the two meet without knowing each other's insides.
#pragma once

#include <cstdint>

namespace traffic {

enum class UserKind : std::uint8_t { car, pedestrian };

// The side a car's direction indicator shows.
enum class Indicator : std::uint8_t { none, left, right };

struct RoadUserView {
  UserKind kind = UserKind::car;
  // Scene metres: for a car the middle of its footprint on the ground, for a pedestrian the point
  // between the feet.
  float x = 0.0f;
  float z = 0.0f;
  // The direction of travel in radians: 0 north (+z), pi/2 east (+x).
  float heading = 0.0f;
  std::uint8_t colour = 0;  // which of the car colours, or of the pedestrians' looks
  bool braking = false;     // a car's brake lights are lit
  // A car's indicator: the side it shows while it turns, and whether its lamps are lit in this
  // frame (they blink).
  Indicator indicator = Indicator::none;
  bool indicatorLit = false;
  float stride = 0.0f;  // a pedestrian's walking phase in [0, 1); still while waiting
};

}  // namespace traffic
