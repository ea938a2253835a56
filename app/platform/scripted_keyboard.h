// A window backend driven by a program rather than by a hand: the keys it holds read as down until
// released, there are no window events, and its clock stands still, so only the simulated clock
// moves. Native windows come from another backend when one is given (the recorder's off-screen
// pictures); message boxes are counted and the first few go to standard error.
#pragma once

#include <bitset>
#include <cstddef>

#include "app/platform/window_backend.h"

class ScriptedKeyboard : public WindowBackend {
 public:
  // `windows` makes the native windows, if given; it is observed, not owned.
  explicit ScriptedKeyboard(WindowBackend* windows = nullptr) : windows_(windows) {}

  // A window from `windows`, or a token that stands for one when there is none.
  void* CreateNativeWindow(const char* title, int x, int y, int width, int height) override;
  void ShowNativeWindow(void* native) override;
  void DestroyNativeWindow(void* native) override;
  bool PollEvent(NativeEvent&) override { return false; }
  // The keys held and released since the previous call.
  std::span<const KeyEvent> TakeKeyEvents() override { return events_.Take(); }
  DWORD Milliseconds() override { return 0; }
  // A box would stop the frame for the user; here it is counted, the first few on standard error.
  void ShowMessageBox(const char* text, const char* caption) override;

  // Holds `vk` down or releases it; holding a held key again is no new press.
  void Set(int vk, bool down);
  // Releases every key.
  void ReleaseAll();

  int messageBoxes = 0;  // boxes the program has shown so far

 private:
  WindowBackend* windows_ = nullptr;
  std::bitset<kKeyCodes> down_;
  KeyEventQueue events_;
};
