// Reading a frame's keys into its inputs.
#include "app/KeyboardInputs.h"

#include "app/platform/keys.h"

namespace {

// A key the simulation reads, in the order a frame reads it.
struct SimulationKey {
  int key = 0;
  sim::Input input = sim::Input::request;
};

// Read before and after E and W, S, T and V, as the frame has always done.
constexpr std::array<SimulationKey, 3> kSpeedKeys{{
    {VK_ADD, sim::Input::faster},
    {VK_SUBTRACT, sim::Input::slower},
    {VK_NUMPAD0, sim::Input::standardSpeed},
}};
constexpr std::array<SimulationKey, 6> kLaterKeys{{
    {kKeyP, sim::Input::pause},
    {kKeyN, sim::Input::step},
    {kKeyR, sim::Input::request},
    {kKeyB, sim::Input::blink},
    {kKeyA, sim::Input::on},
    {kKeyO, sim::Input::off},
}};

}  // namespace

FrameKeys KeyboardInputs::Read(const KeySnapshot& keys) {
  std::size_t count = 0;
  const auto read = [&](const SimulationKey& key) {
    if (keys.Active(key.key))
      events_[count++] = sim::Event{key.input, !keys.Pressed(key.key)};
  };
  for (const SimulationKey& key : kSpeedKeys)
    read(key);
  FrameKeys frame;
  frame.showExtra = keys.Active(kKeyE);
  frame.hideExtra = keys.Active(kKeyW);
  read(SimulationKey{kKeyS, sim::Input::switchJunction});
  frame.togglePlan = keys.Pressed(kKeyT);
  frame.toggleTraffic = keys.Pressed(kKeyV);
  for (const SimulationKey& key : kLaterKeys)
    read(key);
  frame.events = sim::Events(events_.data(), count);
  return frame;
}
