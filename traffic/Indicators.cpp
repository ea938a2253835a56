// The indicator's side from a car's place on its route, and its blinking from the clock.
#include "traffic/Indicators.h"

#include <cmath>

namespace traffic {

Indicator IndicatorOf(junction::Turn turn, double front, double curveFrom, double curveTo) {
  if (turn == junction::Turn::through || front < curveFrom - kIndicateBefore || front > curveTo)
    return Indicator::none;
  return turn == junction::Turn::left ? Indicator::left : Indicator::right;
}

bool IndicatorLit(double t, std::uint64_t id) {
  // The golden ratio's fraction spreads the phases of consecutive ids evenly.
  const double phase = std::fmod(static_cast<double>(id % 1024) * 0.6180339887, 1.0);
  const double cycles = t * kIndicatorHertz + phase;
  return cycles - std::floor(cycles) < 0.5;
}

}  // namespace traffic
