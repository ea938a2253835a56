// The window's keys as the simulation's inputs: one poll of every key per frame, in the order the
// frame has always queried them, into the frame's events, plus the keys that only change what is
// shown (the additional light models, the signal plan, the road users). The only place that knows
// which key means what to the simulation.
#pragma once

#include <array>
#include <cstddef>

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
  // Queries every key once. The events stay valid until the next poll.
  FrameKeys Poll();

  // The keys whose presses are told from held keys: the simulation's, T and V.
  static constexpr std::size_t kKeys = 12;

 private:
  std::array<bool, kKeys> held_{};  // per key: down in the previous frame
  std::array<sim::Event, sim::kInputs> events_{};
};
