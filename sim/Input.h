// What a user can ask of the simulation, as events: the window turns keys into them, the recorder
// reads them from its command line and the exhaustive check enumerates them. A frame brings a list
// of them; the simulation applies them in its own fixed order, whatever the order of the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace sim {

enum class Input : std::uint8_t {
  request,         // a pedestrian asks for green (the crossing; the crossroads ignores it)
  off,             // switch off, or leave blink mode
  on,              // switch on, from off
  blink,           // blink mode, from off
  switchJunction,  // to the next junction, started anew
  faster,          // raise the clock's speed by one step
  slower,          // lower it by one step
  standardSpeed,   // back to speed 1
  pause,           // stop or restart the simulated clock
  step,            // while paused: the next step at once
  detector,        // a loop of the junction is occupied or its button pressed (no key)
};

// The inputs a key gives, the first of Input's values.
inline constexpr std::size_t kInputs = 10;

struct Event {
  Input input = Input::request;
  // The input was held through the frame before as well. A held input acts again in every frame,
  // except pause and step, which act once per press; a held request is marked in the plan once.
  bool repeat = false;
  // For Input::detector: which of the junction's detectors (an index into its description's), on
  // for this frame.
  std::uint8_t detector = 0;
};

using Events = std::span<const Event>;

// The input's letter in a trace and on the recorder's command line: R O A B S + - 0 P N.
char InputKey(Input input);

}  // namespace sim
