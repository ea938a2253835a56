// The lamp pattern and the schedule rules, read through the renderer's accessors.
#include "tests/robustness/rules.h"

#include <cmath>

#include "app/CRender.h"
#include "control/Lightsystem.h"

namespace robust {

std::uint32_t LampPattern(CRender& render) {
  const safety::SignalView view = render.CurrentSignals();
  std::uint32_t bits = static_cast<std::uint32_t>(render.get_activesystem());
  for (std::size_t head = 0; head < junction::Describe(view.kind).HeadCount(); ++head)
    bits = (bits << 3) | view.lamps[head];
  return bits;
}

std::string BadSchedule(CRender& render) {
  const float speed = render.get_speed();
  if (!(speed > 0.0f && speed <= kTopSpeed))
    return "speed " + std::to_string(speed) + " out of range";
  const double ahead = render.get_nexttime() - render.get_simtime();
  const double delay = render.get_system()->get_timedelay();
  // The sum simtime + delay is rounded once to the clock's resolution.
  const double rounding = 4.0 * std::abs(render.get_simtime()) * 0x1p-52;
  if (!(ahead > 0.0 && ahead <= delay + rounding))
    return "next step " + std::to_string(ahead) + " s ahead with a delay of " +
           std::to_string(delay) + " s";
  return {};
}

}  // namespace robust
