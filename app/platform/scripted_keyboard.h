// A window backend driven by a program rather than by a hand: the keys it holds read as down until
// released, there are no events, and its clock stands still, so only the simulated clock moves.
// Native windows come from another backend when one is given (the recorder's off-screen pictures);
// message boxes are counted and the first few go to standard error.
#pragma once

#include <array>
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
  bool KeyDown(int vk) override { return down_[Index(vk)]; }
  // A held key reads as down, never as a separate press.
  bool TakeKeyPress(int) override { return false; }
  DWORD Milliseconds() override { return 0; }
  // A box would stop the frame for the user; here it is counted, the first few on standard error.
  void ShowMessageBox(const char* text, const char* caption) override;

  // Holds `vk` down or releases it.
  void Set(int vk, bool down) { down_[Index(vk)] = down; }
  // Releases every key.
  void ReleaseAll() { down_.fill(false); }

  int messageBoxes = 0;  // boxes the program has shown so far

 private:
  static std::size_t Index(int vk) { return static_cast<std::size_t>(vk) & 0xFFu; }

  WindowBackend* windows_ = nullptr;
  std::array<bool, 256> down_{};
};
