// One cycle of a signal program as the heads show it: what each head shows at the start and every
// change after, in whole milliseconds from the start. The program controllers step through it, the
// signal plan draws it and the checks of a program measure its intergreens on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "control/SignalProgram.h"
#include "junction/Junction.h"

namespace programs {

// Head `head` begins to show `lamps` (the safety rules' lamp bits) `at` into the cycle.
struct CycleChange {
  Millis at{0};
  std::size_t head = 0;
  std::uint8_t lamps = 0;
};

struct Cycle {
  junction::Kind kind = junction::Kind::crossroads;
  // The junction read from a file whose heads these are; null for the built-in one of `kind`.
  const junction::Description* description = nullptr;
  Millis length{0};
  std::array<std::uint8_t, junction::kMaxHeads> start{};  // every head red
  std::vector<CycleChange> changes;                       // by time, then by head

  // What `head` shows `at` into the cycle.
  std::uint8_t LampsAt(std::size_t head, Millis at) const;
  // The junction whose heads these are.
  const junction::Description& Junction() const {
    return description != nullptr ? *description : junction::Describe(kind);
  }
};

// The shortest intergreen the cycle (taken as repeating) gives from the end of one head's green
// to the next start of another's: it runs from `end` for `length`.
struct Intergreen {
  Millis end{0};
  Millis length{-1};  // < 0 when one of the two heads never shows green
};
Intergreen IntergreenOf(const Cycle& cycle, std::size_t clearing, std::size_t entering);

// Its length alone.
inline Millis GivenIntergreen(const Cycle& cycle, std::size_t clearing, std::size_t entering) {
  return IntergreenOf(cycle, clearing, entering).length;
}

// Whether the program runs `kind` with other than the classic timing: the built-in controllers'
// timing, shown and recorded as without a program.
bool OwnTiming(const SignalProgram& program, junction::Kind kind);

// The crossroads' fixed cycle: east-west's turn from all red, then north-south's.
Cycle CrossroadsCycle(const CrossroadsTiming& timing);

// The cycle of a program of stages. Each stage begins with the red-amber of its traffic heads
// that were not green before (their pedestrians walk from then on), holds every one of its heads
// green for its green time, and ends with the amber of those traffic heads that are not green in
// the next stage (their pedestrians see red at once). The next stage begins once every ending
// head shows red and, where it must, later: each pair of heads whose paths cross is given at
// least the plan's intergreen, by lengthening the transition before the entering head's stage.
// Heads green in two stages in a row stay green; the cycle starts where the first stage begins.
Cycle StageCycle(const StagePlan& plan);

// The crossing's cycle as it runs when a request waits at the start of the cars' green: their
// minimum green, amber and red, the pedestrians' green and clearance, and the cars' red-amber
// up to their next green, where the cycle ends.
Cycle CrossingCycle(const CrossingTiming& timing);

}  // namespace programs
