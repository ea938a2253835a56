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
std::optional<NativeEvent> Translate(const SDL_Event& event) {
  if (event.type == SDL_QUIT)
    return NativeEvent{WM_CLOSE, 0, 0};
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
    return NativeEvent{WM_CLOSE, 0, 0};
  return std::nullopt;
}

// The program's code (keys.h) of the key table's key `index`.
std::uint8_t KeyCodeAt(std::size_t index) {
  return static_cast<std::uint8_t>(key_labels::VirtualKeyAt(index));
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
    SDL_AddEventWatch(&SdlWindowBackend::RecordKey, this);
}

void SdlWindowBackend::StartVideo() {
  // A program nobody can see or reach with a key is of no use: SDL's invisible fallback drivers
  // count only where they are asked for by name.
  video_ = sdl_video::Open(videoError_);
}

SdlWindowBackend::~SdlWindowBackend() {
  if (base_)
    SDL_DelEventWatch(&SdlWindowBackend::RecordKey, this);
  if (video_)
    sdl_video::Close();
  if (base_)
    SDL_QuitSubSystem(kBaseFlags);
}

int SdlWindowBackend::RecordKey(void* self, SDL_Event* event) {
  if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP)
    return 1;
  auto* backend = static_cast<SdlWindowBackend*>(self);
  const SDL_Keysym& key = event->key.keysym;
  // SDL never sends a key outside its table of places; a pushed one is not a key.
  if (key.scancode < 0 || key.scancode >= SDL_NUM_SCANCODES)
    return 1;
  if (event->type == SDL_KEYUP) {
    backend->Released(key.scancode);
  } else if (event->key.repeat == 0) {
    const std::size_t index = key_labels::IndexOf(key.sym, key.scancode, backend->mainPlusMinus_);
    if (index < key_labels::kKeys)
      backend->Pressed(key.scancode, index);
  }
  return 1;
}

void SdlWindowBackend::Pressed(SDL_Scancode place, std::size_t index) {
  // Down again without having come up (the layout changed meanwhile): it now holds the new key.
  if (heldAs_[place] != 0)
    Released(place);
  heldAs_[place] = static_cast<std::uint8_t>(index + 1);
  events_.Push(KeyEvent{KeyCodeAt(index), true});
}

void SdlWindowBackend::Released(SDL_Scancode place) {
  const std::uint8_t held = heldAs_[place];
  if (held == 0)
    return;
  heldAs_[place] = 0;
  const std::uint8_t code = KeyCodeAt(held - 1u);
  // Numpad + and the main + are one key to the program: it is up once both are.
  for (const std::uint8_t other : heldAs_) {
    if (other != 0 && KeyCodeAt(other - 1u) == code)
      return;
  }
  events_.Push(KeyEvent{code, false});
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

bool SdlWindowBackend::PollEvent(NativeEvent& out) {
  if (end_signals::TakeRequest() != 0) {
    out = NativeEvent{WM_CLOSE, 0, 0};
    return true;
  }
  SDL_Event event{};
  while (SDL_PollEvent(&event) != 0) {
    if (const auto message = Translate(event)) {
      out = *message;
      return true;
    }
  }
  return false;
}

std::span<const KeyEvent> SdlWindowBackend::TakeKeyEvents() {
  // The event watch queues the keys as the pump takes them in.
  if (base_)
    SDL_PumpEvents();
  return events_.Take();
}

DWORD SdlWindowBackend::Milliseconds() {
  return static_cast<DWORD>(SDL_GetTicks());
}

void SdlWindowBackend::ShowMessageBox(const char* text, const char* caption) {
  if (!message_box::Show(text, caption))
    std::fprintf(stderr, "%s: %s\n", caption, text);
}
