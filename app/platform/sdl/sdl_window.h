// The window backend on SDL2: native windows for the OpenGL drawing layer, close requests as
// messages, the program's keys as key events, the millisecond clock and modal message boxes.
#pragma once

#include <SDL_scancode.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/platform/sdl/key_labels.h"
#include "app/platform/window_backend.h"

union SDL_Event;

class SdlWindowBackend : public WindowBackend {
 public:
  // Call first in main, while the process has no other thread. A process started to show a
  // message box (see ShowMessageBox) shows it and gets back the status to end with. Any other gets
  // back nothing and has its environment set for SDL; its boxes are then shown by this binary.
  static std::optional<int> PrepareProcess(int argc, char** argv);

  // Starts SDL's timer and events, and its video where a display is at hand. From the first
  // backend on, SIGINT, SIGTERM and SIGHUP are taken as close requests (see PollEvent).
  SdlWindowBackend();
  // Gives back the SDL subsystems this backend started; SDL_Quit itself runs at process exit.
  ~SdlWindowBackend() override;
  SdlWindowBackend(const SdlWindowBackend&) = delete;
  SdlWindowBackend& operator=(const SdlWindowBackend&) = delete;

  // A hidden OpenGL-capable SDL_Window (the returned pointer); null without video.
  void* CreateNativeWindow(const char* title, int x, int y, int width, int height) override;
  // Shows, raises and focuses the window so key events reach it.
  void ShowNativeWindow(void* native) override;
  // Destroys the SDL_Window.
  void DestroyNativeWindow(void* native) override;
  // Window close and quit requests and the signals that ask to end as WM_CLOSE; skips the rest.
  bool PollEvent(NativeEvent& out) override;
  // Takes in the events the display has sent so far, and hands over the presses and releases of
  // the program's keys (key_labels.h) among them and among those taken in before.
  std::span<const KeyEvent> TakeKeyEvents() override;
  // SDL's millisecond ticks, wrapping at 32 bits.
  DWORD Milliseconds() override;
  // SDL's message box with an OK button that Return and Escape press too, shown by a process of
  // this binary's (see PrepareProcess); on standard error as "<caption>: <text>" where it cannot be
  // shown.
  void ShowMessageBox(const char* text, const char* caption) override;

  // Whether SDL's video started on a visible display, i.e. windows can be made.
  bool HasVideo() const { return video_; }
  // Whether the main keyboard's + and - act as the numpad's (off by default).
  void SetMainPlusMinus(bool on) { mainPlusMinus_ = on; }

 private:
  // Starts SDL's video where it can show windows to the user; notes why not otherwise.
  void StartVideo();
  // Event watch: queues a key event as SDL takes in the key, whoever pumps the events.
  static int RecordKey(void* self, SDL_Event* event);
  // A physical key went down as the table's key `index`.
  void Pressed(SDL_Scancode place, std::size_t index);
  // A physical key came up; its program key is released once no other key holds it down.
  void Released(SDL_Scancode place);

  bool base_ = false;           // timer and events started
  bool video_ = false;          // video started on a driver the user can see
  std::string videoError_;      // why video did not start
  bool mainPlusMinus_ = false;  // the main keyboard's + and - count as the numpad's
  // Per physical key held down: 1 + the index in the key table it went down as, 0 when up. Its
  // release goes by this, not by the layout at that time.
  std::array<std::uint8_t, SDL_NUM_SCANCODES> heldAs_{};
  KeyEventQueue events_;  // not yet taken
};
