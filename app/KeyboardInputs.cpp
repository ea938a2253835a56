// Polling the keys into a frame's inputs.
#include "app/KeyboardInputs.h"

#include "app/platform/win32.h"

namespace {

// A key the simulation reads, in the order a frame queries it.
struct SimulationKey {
  int vk = 0;
  sim::Input input = sim::Input::request;
};

// Queried before and after E and W, S, T and V, as the frame has always done.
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

// Slots in the held-key memory.
constexpr std::size_t kSlotS = kSpeedKeys.size();
constexpr std::size_t kSlotT = kSlotS + 1;
constexpr std::size_t kSlotV = kSlotT + 1;
constexpr std::size_t kFirstLater = kSlotV + 1;
static_assert(kFirstLater + kLaterKeys.size() == KeyboardInputs::kKeys);

// Whether the key was pressed anew: pressed since the last query, or down now and not in the
// previous frame. `held` carries the key's state from frame to frame.
bool NewPress(SHORT state, bool& held) {
  const bool down = (state & 0x8000) != 0;
  const bool pressed = (state & 0x0001) != 0 || (down && !held);
  held = down;
  return pressed;
}

}  // namespace

FrameKeys KeyboardInputs::Poll() {
  std::size_t count = 0;
  const auto poll = [&](int vk, sim::Input input, bool& held) {
    // Any nonzero answer counts: the key is down now or was pressed since the last query.
    const SHORT state = GetAsyncKeyState(vk);
    const bool fresh = NewPress(state, held);
    if (state != 0)
      events_[count++] = sim::Event{input, !fresh};
  };
  for (std::size_t i = 0; i < kSpeedKeys.size(); ++i)
    poll(kSpeedKeys[i].vk, kSpeedKeys[i].input, held_[i]);
  FrameKeys keys;
  keys.showExtra = GetAsyncKeyState(kKeyE) != 0;
  keys.hideExtra = GetAsyncKeyState(kKeyW) != 0;
  poll(kKeyS, sim::Input::switchJunction, held_[kSlotS]);
  keys.togglePlan = NewPress(GetAsyncKeyState(kKeyT), held_[kSlotT]);
  keys.toggleTraffic = NewPress(GetAsyncKeyState(kKeyV), held_[kSlotV]);
  for (std::size_t i = 0; i < kLaterKeys.size(); ++i)
    poll(kLaterKeys[i].vk, kLaterKeys[i].input, held_[kFirstLater + i]);
  keys.events = sim::Events(events_.data(), count);
  return keys;
}
