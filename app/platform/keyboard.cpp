// Folding key events into the state of the keys, and the backends' queue of events.
#include "app/platform/keyboard.h"

void KeyState::Apply(KeyEvent event) {
  down_[event.key] = event.down;
  if (event.down)
    pressed_[event.key] = true;
}

void KeyState::Apply(std::span<const KeyEvent> events) {
  for (const KeyEvent& event : events)
    Apply(event);
}

KeySnapshot KeyState::Snapshot() {
  KeySnapshot snapshot;
  snapshot.down_ = down_;
  snapshot.pressed_ = pressed_ | (down_ & ~downBefore_);
  downBefore_ = down_;
  pressed_.reset();
  return snapshot;
}

void KeyEventQueue::Push(KeyEvent event) {
  if (taken_) {
    count_ = 0;
    taken_ = false;
  }
  if (count_ == events_.size())
    Fold();
  events_[count_++] = event;
}

std::span<const KeyEvent> KeyEventQueue::Take() {
  if (taken_)
    count_ = 0;
  taken_ = true;
  return std::span<const KeyEvent>(events_.data(), count_);
}

void KeyEventQueue::Fold() {
  std::bitset<kKeyCodes> seen;
  std::bitset<kKeyCodes> pressed;
  std::bitset<kKeyCodes> down;
  for (std::size_t i = 0; i < count_; ++i) {
    const KeyEvent& event = events_[i];
    seen[event.key] = true;
    pressed[event.key] = pressed[event.key] || event.down;
    down[event.key] = event.down;
  }
  // At most two events per key: fewer than the capacity, which leaves room for the next.
  count_ = 0;
  for (std::size_t key = 0; key < kKeyCodes; ++key) {
    if (!seen[key])
      continue;
    const auto code = static_cast<std::uint8_t>(key);
    if (pressed[key])
      events_[count_++] = KeyEvent{code, true};
    if (!down[key])
      events_[count_++] = KeyEvent{code, false};
  }
}
