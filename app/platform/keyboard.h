// The program's keys as events and as the state one frame sees. A window backend reports each
// press and release of a key the program reads (keys.h) as an event; the window layer folds the
// events into the state of every key and takes one snapshot of it per frame, so that what a frame
// reads does not change while it runs, and "pressed" compares the snapshot with the one before.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>

// Every key code (keys.h) is below this.
inline constexpr std::size_t kKeyCodes = 256;

// One press or release of a key, by its code.
struct KeyEvent {
  std::uint8_t key = 0;
  bool down = false;
};

// The keys as one frame sees them.
class KeySnapshot {
 public:
  // Whether the key was down when the snapshot was taken.
  bool Down(int key) const { return down_[Index(key)]; }
  // Whether the key went down since the snapshot before, even if it is up again already.
  bool Pressed(int key) const { return pressed_[Index(key)]; }
  // Whether the key acts in this frame: down, or pressed and released since the snapshot before.
  bool Active(int key) const { return Down(key) || Pressed(key); }

 private:
  friend class KeyState;
  static std::size_t Index(int key) { return static_cast<std::size_t>(key) % kKeyCodes; }

  std::bitset<kKeyCodes> down_;
  std::bitset<kKeyCodes> pressed_;
};

// The state of every key, from the events in the order they happened.
class KeyState {
 public:
  // Takes in one press or release.
  void Apply(KeyEvent event);
  void Apply(std::span<const KeyEvent> events);
  // The keys now, pressed counting every press since the previous snapshot and every key that is
  // down now and was not then; starts the next frame's count.
  KeySnapshot Snapshot();

 private:
  std::bitset<kKeyCodes> down_;
  std::bitset<kKeyCodes> downBefore_;  // down at the previous snapshot
  std::bitset<kKeyCodes> pressed_;     // pressed since the previous snapshot
};

// A backend's events not yet taken, in a fixed space. Where more come between two takes than
// fit, those of each key are folded into at most a press and a release, which gives the same
// snapshot: a key that went down at all was pressed, and its last event says whether it is down.
class KeyEventQueue {
 public:
  // Adds an event after the others.
  void Push(KeyEvent event);
  // The events since the previous take, oldest first; valid until the next Push or Take.
  std::span<const KeyEvent> Take();
  // Drops the events not taken yet.
  void Clear() { count_ = 0; }

 private:
  void Fold();

  static constexpr std::size_t kCapacity = 2 * kKeyCodes + 64;
  std::array<KeyEvent, kCapacity> events_{};
  std::size_t count_ = 0;
  bool taken_ = false;  // the events were handed out; the next Push or Take starts afresh
};
