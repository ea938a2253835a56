// The SDL2 window backend.
#include "app/platform/sdl/sdl_window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/platform/end_signals.h"
#include "app/platform/sdl/key_labels.h"
#include "app/platform/sdl/message_box.h"
#include "app/platform/sdl/sdl_video.h"
#include "app/platform/sdl/x11_display.h"
#include "app/platform/win32.h"

namespace {

constexpr Uint32 kBaseFlags = SDL_INIT_TIMER | SDL_INIT_EVENTS;

// SDL_Quit restores the display mode; at exit it runs on every way out, the Escape path included.
void QuitAtExitOnce() {
  static const bool registered = std::atexit(SDL_Quit) == 0;
  (void)registered;
}

// SIGINT, SIGTERM and SIGHUP ask the program to end; the next poll of events takes the request as
// a close request of the window, so the program ends as closing it does: status 0, display mode
// restored. SDL's own handlers, which know only two of them, stay off.
void CatchEndSignalsOnce() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  end_signals::Catch();
}

// The message for an SDL event, if the program has one for it.
std::optional<NativeEvent> Translate(const SDL_Event& event, bool mainPlusMinus) {
  if (event.type == SDL_QUIT)
    return NativeEvent{WM_CLOSE, 0, 0};
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
    return NativeEvent{WM_CLOSE, 0, 0};
  }
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
    return std::nullopt;
  const int vk =
      key_labels::VirtualKey(event.key.keysym.sym, event.key.keysym.scancode, mainPlusMinus);
  if (vk == 0)
    return std::nullopt;
  const UINT message = event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP;
  return NativeEvent{message, static_cast<WPARAM>(vk), 0};
}

}  // namespace

std::optional<int> SdlWindowBackend::PrepareProcess(int argc, char** argv) {
  if (const std::optional<int> status = message_box::ServeIfAsked(argc, argv))
    return status;
  sdl_video::SetEnvironmentDefaults();
  return std::nullopt;
}

SdlWindowBackend::SdlWindowBackend() {
  // Before SDL's first start of a subsystem, which connects to the session bus.
  sdl_video::SetEnvironmentDefaults();
  x11_display::Install();
  QuitAtExitOnce();
  CatchEndSignalsOnce();
  // The window's close button is a message to the program, not a quit of SDL's own.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  base_ = SDL_InitSubSystem(kBaseFlags) == 0;
  if (!base_)
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
  StartVideo();
  if (base_)
    SDL_AddEventWatch(&SdlWindowBackend::RecordPress, this);
}

void SdlWindowBackend::StartVideo() {
  // A program nobody can see or reach with a key is of no use: SDL's invisible fallback drivers
  // count only where they are asked for by name.
  video_ = sdl_video::Open(videoError_);
}

SdlWindowBackend::~SdlWindowBackend() {
  if (base_)
    SDL_DelEventWatch(&SdlWindowBackend::RecordPress, this);
  if (video_)
    sdl_video::Close();
  if (base_)
    SDL_QuitSubSystem(kBaseFlags);
}

int SdlWindowBackend::RecordPress(void* self, SDL_Event* event) {
  if (event->type != SDL_KEYDOWN || event->key.repeat != 0)
    return 1;
  auto* backend = static_cast<SdlWindowBackend*>(self);
  const std::size_t index = key_labels::IndexOf(event->key.keysym.sym, event->key.keysym.scancode,
                                                backend->mainPlusMinus_);
  if (index < backend->pressed_.size())
    backend->pressed_[index] = true;
  return 1;
}

void* SdlWindowBackend::CreateNativeWindow(const char* title, int x, int y, int width, int height) {
  if (!video_) {
    std::fprintf(stderr, "SDL: no window \"%s\": %s\n", title, videoError_.c_str());
    return nullptr;
  }
  sdl_video::SetGlAttributes();
  SDL_Window* window =
      SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    std::fprintf(stderr, "SDL: no window \"%s\": %s%s\n", title, SDL_GetError(),
                 x11_display::TakeSetupError().c_str());
  }
  return window;
}

void SdlWindowBackend::ShowNativeWindow(void* native) {
  auto* window = static_cast<SDL_Window*>(native);
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
  x11_display::EndSetup();
}

void SdlWindowBackend::DestroyNativeWindow(void* native) {
  SDL_DestroyWindow(static_cast<SDL_Window*>(native));
}

void SdlWindowBackend::PumpAtMostOncePerMillisecond() {
  // Queries also come between two polls of the queue (Escape after a handled message, tests):
  // pumping keeps the key state and the press latches as current as the display's input. A frame
  // makes fifteen queries right after a poll; one pump per millisecond spares it a round trip
  // each (measured: ~6 us per pump under Xvfb).
  const Uint64 now = SDL_GetTicks64();
  if (now == lastPump_)
    return;
  SDL_PumpEvents();
  lastPump_ = now;
}

bool SdlWindowBackend::PollEvent(NativeEvent& out) {
  if (end_signals::TakeRequest() != 0) {
    out = NativeEvent{WM_CLOSE, 0, 0};
    return true;
  }
  lastPump_ = SDL_GetTicks64();
  SDL_Event event{};
  while (SDL_PollEvent(&event) != 0) {
    if (const auto message = Translate(event, mainPlusMinus_)) {
      out = *message;
      return true;
    }
  }
  return false;
}

bool SdlWindowBackend::KeyDown(int vk) {
  if (vk == 0)
    return false;
  PumpAtMostOncePerMillisecond();
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  for (std::size_t i = 0; i < key_labels::kKeys; ++i) {
    if (key_labels::VirtualKeyAt(i) == vk && key_labels::DownAt(i, state, mainPlusMinus_))
      return true;
  }
  return false;
}

bool SdlWindowBackend::TakeKeyPress(int vk) {
  bool pressed = false;
  for (std::size_t i = 0; i < key_labels::kKeys; ++i) {
    if (vk == 0 || key_labels::VirtualKeyAt(i) != vk)
      continue;
    pressed = pressed || pressed_[i];
    pressed_[i] = false;
  }
  return pressed;
}

DWORD SdlWindowBackend::Milliseconds() {
  return static_cast<DWORD>(SDL_GetTicks());
}

void SdlWindowBackend::ShowMessageBox(const char* text, const char* caption) {
  if (!message_box::Show(text, caption))
    std::fprintf(stderr, "%s: %s\n", caption, text);
}
