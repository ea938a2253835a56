// One cycle of a signal program as the heads show it: what each head shows at the start and every
// change after, in seconds from the start. The program controllers step through it, the signal
// plan draws it and the checks of a program measure its intergreens on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "control/SignalProgram.h"
#include "junction/Junction.h"

namespace programs {

// Head `head` begins to show `lamps` (the safety rules' lamp bits) `at` seconds into the cycle.
struct CycleChange {
  double at = 0.0;
  std::size_t head = 0;
  std::uint8_t lamps = 0;
};

struct Cycle {
  junction::Kind kind = junction::Kind::crossroads;
  double length = 0.0;
  std::array<std::uint8_t, junction::kMaxHeads> start{};  // every head red
  std::vector<CycleChange> changes;                       // by time, then by head

  // What `head` shows `at` seconds into the cycle.
  std::uint8_t LampsAt(std::size_t head, double at) const;
};

// The intergreen the cycle gives from the end of `clearing`'s green to the next start of
// `entering`'s green, the shortest over the cycle (taken as repeating); < 0 when one of the two
// never shows green.
double GivenIntergreen(const Cycle& cycle, std::size_t clearing, std::size_t entering);

// The crossroads' fixed cycle: east-west's turn from all red, then north-south's.
Cycle CrossroadsCycle(const CrossroadsTiming& timing);

// The crossing's cycle as it runs when a request waits at the start of the cars' green: their
// minimum green, amber and red, the pedestrians' green and clearance, and the cars' red-amber
// up to their next green, where the cycle ends.
Cycle CrossingCycle(const CrossingTiming& timing);

// The cycle `program` runs junction `kind` with; none where it has no section for it.
std::optional<Cycle> ProgramCycle(const SignalProgram& program, junction::Kind kind);

}  // namespace programs
