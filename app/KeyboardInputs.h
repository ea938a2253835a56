// The window's keys as the simulation's inputs: one frame's snapshot of the keys, read in the order
// the frame has always read them, into the frame's events, plus the keys that only change what is
// shown (the additional light models, the signal plan, the road users). The only place that knows
// which key means what to the simulation.
#pragma once

#include <array>

#include "app/platform/keyboard.h"
#include "sim/Input.h"

// What the keys of one frame ask for.
struct FrameKeys {
  sim::Events events;
  bool showExtra = false;      // E
  bool hideExtra = false;      // W
  bool togglePlan = false;     // T, once per press
  bool toggleTraffic = false;  // V, once per press
};

class KeyboardInputs {
 public:
  // What the frame whose keys `keys` holds asks for: an event for every key of the simulation
  // that acts, a repeat unless it was pressed since the frame before. The events stay valid until
  // the next read.
  FrameKeys Read(const KeySnapshot& keys);

 private:
  std::array<sim::Event, sim::kInputs> events_{};
};
