// What the signal heads of a light system show, and the rules every controller must keep. Plain
// functions over a value read from the lights, shared by the program's live check, the recorder,
// the exhaustive check and the tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "junction/Junction.h"

class ProgramStages;
class System1T1P;
class System2T2P;

namespace safety {

// The lamps of one head, one bit each; a head's value is the sum of its lit lamps.
inline constexpr std::uint8_t kGreen = 1;
inline constexpr std::uint8_t kAmber = 2;
inline constexpr std::uint8_t kRed = 4;
inline constexpr std::uint8_t kRedAmber = kRed | kAmber;

// Which junction a view belongs to.
using Kind = junction::Kind;
// Whether the system is switched on, switched off or blinking.
enum class Mode : std::uint8_t { on, off, blinking };

// What a system shows, head by head in the order of its junction's description (crossing: cars,
// pedestrians; crossroads: cars N-S, cars E-W, pedestrians N-S, pedestrians E-W; a junction read
// from a file: its groups in the file's order). Unused heads stay dark.
struct SignalView {
  junction::Kind kind = junction::Kind::crossroads;
  // The junction read from a file whose heads these are; null for the built-in one of `kind`.
  const junction::Description* description = nullptr;
  Mode mode = Mode::on;
  std::array<std::uint8_t, junction::kMaxHeads> lamps{};

  bool operator==(const SignalView&) const = default;
  // The junction whose heads these are.
  const junction::Description& Junction() const {
    return description != nullptr ? *description : junction::Describe(kind);
  }
};

// What the rules need to know of the signal program besides the lamps: which traffic heads go
// from red straight to green (one bit per head), where the program has no red-amber.
struct Expectations {
  std::uint32_t withoutRedAmber = 0;
};
static_assert(junction::kMaxHeads <= 32, "a bit of Expectations per head");

// A head's aspect by name: "dark", or its lit lamps joined with '_' ("red", "red_amber", "green",
// "amber"; combinations no head may show are named the same way, e.g. "red_green").
const char* AspectName(std::uint8_t lamps);
// Every head with its aspect, e.g. "Cars N-S green, Cars E-W red, ...".
std::string DescribeLamps(const SignalView& view);

// What the system's lamps show now.
SignalView ReadSignals(const System1T1P& crossing);
SignalView ReadSignals(const System2T2P& crossroads);
SignalView ReadSignals(const ProgramStages& stages);

// Empty while the view keeps every rule; otherwise the first rule it breaks:
// - a pedestrian head is never red and green at once;
// - a traffic head shows only red, red and amber, green, amber or nothing;
// - while the system is off or blinking, nothing is green;
// - crossroads, while on: a direction shows anything but red alone (cars not red alone or its
//   pedestrians not red alone) only while the other direction shows red alone;
// - while on, two heads whose road users' paths cross never show other than red together (at the
//   crossing: the pedestrians see green only while the cars have red alone).
std::string CheckSignals(const SignalView& view);

// Empty while a change from `before` to `after` keeps the order of the traffic aspects; otherwise
// the rule it breaks. While the system stays on, a traffic head
// - leaves green only for amber, never straight for red or dark;
// - shows amber only after green, and red and amber only after red;
// - shows green only after red and amber, or after red where `expected` says it has none.
std::string CheckChange(const SignalView& before, const SignalView& after,
                        const Expectations& expected = {});

// Every rule on a change: CheckSignals on `after`, then CheckChange; empty when none is broken.
std::string CheckTransition(const SignalView& before, const SignalView& after,
                            const Expectations& expected = {});

}  // namespace safety
