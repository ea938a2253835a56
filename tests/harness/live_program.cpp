// The in-process program for tests and benchmarks.
#include "tests/harness/live_program.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

#include "app/CRender.h"
#include "app/WinMain.h"
#include "app/platform/sdl/sdl_window.h"
#include "app/platform/win32.h"
#include "render/platform/gl/gl_backend.h"

namespace harness {
namespace {

// Used both as the class name and as the window's title, and unregistered under the same name by
// the destructor.
constexpr const char* kClassName = "Kreuzvia";

// Function-local static: one backend for the whole process, built on first use and shared by every
// LiveProgram.
GlGraphicsBackend& Graphics() {
  static GlGraphicsBackend graphics;
  return graphics;
}

// The class is zero-initialised, so every field not set here is empty; it registers the program's
// MsgProc with CS_CLASSDC.
void RegisterProgramClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(WNDCLASSEXA);
  wc.style = CS_CLASSDC;
  wc.lpfnWndProc = MsgProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kClassName;
  RegisterClassExA(&wc);
}

// One 8-bit channel of an X pixel, by its mask.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
  // The masked bits are shifted down by the mask's trailing zeros, so mask 0x00FF0000 and pixel
  // 0x00123456 give 0x12. A zero mask returns 0 before __builtin_ctzl, whose result is undefined
  // for 0.
  if (mask == 0)
    return 0;
  return static_cast<std::uint8_t>((pixel & mask) >> __builtin_ctzl(mask));
}

}  // namespace

// Built once by the lambda, with an SdlWindowBackend attached as its windows; neither object is
// ever deleted.
fake::FakeWindow& Keyboard() {
  // Never destroyed: SDL's video and the GL driver stay loaded until the process ends.
  static fake::FakeWindow* keyboard = [] {
    auto* scripted = new fake::FakeWindow;
    scripted->windows = new SdlWindowBackend;
    return scripted;
  }();
  return *keyboard;
}

// Row-major RGB, where pixel (x, y) starts at byte (y * width + x) * 3: in a 640-wide picture, (2,
// 1) starts at byte 1926.
Picture::Pixel Picture::At(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                        3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// The result is false when the file cannot be opened, when fewer bytes are written than rgb holds,
// or when closing fails.
bool Picture::WritePpm(const char* path) const {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr)
    return false;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
  return std::fclose(f) == 0 && ok;
}

// The window state is reset and the backends installed before anything else. With Start::parallel,
// the first display's loads start before the window and the renderer are made; g_render exists
// before the window is shown.
LiveProgram::LiveProgram(Start start) {
  ResetWindowState();
  SetWindowBackend(&Keyboard());
  SetGraphicsBackend(&Graphics());
  if (start == Start::parallel)
    Graphics().StartPrefetch(FirstDisplayLoads());
  RegisterProgramClass();
  HINSTANCE module = GetModuleHandleA(nullptr);
  window_ = CreateWindowExA(0, kClassName, kClassName, WS_OVERLAPPEDWINDOW, 100, 100, 640, 480,
                            nullptr, nullptr, module, nullptr);
  g_render = new CRender(window_);
  ShowWindow(window_, SW_SHOWDEFAULT);
  UpdateWindow(window_);
}

// Closing the window comes first. Keys are then released and the class unregistered, and the
// prefetch is stopped before the graphics backend is removed.
LiveProgram::~LiveProgram() {
  if (window_ != nullptr)
    DefWindowProcA(window_, WM_CLOSE, 0, 0);
  // Without a window nothing destroyed the renderer.
  delete g_render;
  g_render = nullptr;
  ReleaseAll();
  UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
  ResetWindowState();
  Graphics().StopPrefetch();
  SetGraphicsBackend(nullptr);
  SetWindowBackend(nullptr);
}

// Before the window exists, and after a failed device, this is false, and Frame does nothing
// useful.
bool LiveProgram::Ready() const {
  return window_ != nullptr && g_render != nullptr && g_render->get_device() != nullptr;
}

// Without a renderer a frame does nothing.
void LiveProgram::Frame(float seconds) {
  if (g_render != nullptr)
    g_render->SetScene(seconds);
}

void LiveProgram::Frames(int count, float seconds) {
  for (int i = 0; i < count; ++i)
    Frame(seconds);
}

void LiveProgram::Hold(int vk) {
  Keyboard().SetKey(vk, true);
}

void LiveProgram::Release(int vk) {
  Keyboard().SetKey(vk, false);
}

void LiveProgram::Tap(int vk) {
  Keyboard().Tap(vk);
}

void LiveProgram::ReleaseAll() {
  Keyboard().ReleaseAll();
}

// XSync makes the server finish earlier requests before the read. On failure, `out` is left
// unchanged. Each pixel's channels are taken by the image's own masks, and the image is freed
// afterwards.
bool CaptureX11(void* display, unsigned long drawable, int x, int y, int width, int height,
                Picture& out) {
  auto* xDisplay = static_cast<Display*>(display);
  XSync(xDisplay, False);
  XImage* image = XGetImage(xDisplay, drawable, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr)
    return false;
  out.width = width;
  out.height = height;
  out.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  std::size_t i = 0;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const unsigned long p = XGetPixel(image, column, row);
      out.rgb[i++] = Channel(p, image->red_mask);
      out.rgb[i++] = Channel(p, image->green_mask);
      out.rgb[i++] = Channel(p, image->blue_mask);
    }
  }
  XDestroyImage(image);
  return true;
}

// Only windows on X11 can be captured. The whole window is read from its origin at the size X
// reports now.
bool LiveProgram::Capture(Picture& out) const {
  auto* sdlWindow = static_cast<SDL_Window*>(NativeWindowOf(window_));
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (sdlWindow == nullptr || !SDL_GetWindowWMInfo(sdlWindow, &info) ||
      info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  Display* display = info.info.x11.display;
  XSync(display, False);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, info.info.x11.window, &attributes);
  return CaptureX11(display, info.info.x11.window, 0, 0, attributes.width, attributes.height, out);
}

}  // namespace harness
