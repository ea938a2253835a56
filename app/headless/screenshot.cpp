// The off-screen camera: SDL's off-screen driver, the program's graphics setup on the OpenGL
// backend, the display drawn twice (the first frame sets its camera's view) with the road users
// where the traffic is on, then read back.
#include "app/headless/screenshot.h"

#include <cairo.h>

#include <cstdlib>
#include <vector>

#include "app/CRender.h"
#include "app/headless/cairo_file.h"
#include "app/platform/win32.h"
#include "render/CInitD3D.h"
#include "render/CRoadUsers.h"
#include "render/Displays.h"
#include "render/platform/gl/gl_backend.h"
#include "render/platform/gl/readback.h"

namespace headless {
namespace {

constexpr const char* kClassName = "KreuzviaOffscreen";
// The size of the program's screen, as its graphics setup makes it.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

LRESULT OffscreenProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

GlGraphicsBackend& Graphics() {
  static GlGraphicsBackend graphics;
  return graphics;
}

bool WritePng(const std::vector<std::uint8_t>& rgb, int width, int height, std::FILE* file,
              std::string& error) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; data != nullptr && y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) *
                            3;
      row[x] = (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
    }
  }
  cairo_surface_mark_dirty(surface);
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, WriteToFile, file);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
    error = cairo_status_to_string(status);
  return status == CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::unique_ptr<SdlWindowBackend> StartOffscreenVideo() {
  // Asked for by name, so that both the window layer and the OpenGL backend accept it as a display.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  return std::make_unique<SdlWindowBackend>();
}

OffscreenCamera::OffscreenCamera() = default;

OffscreenCamera::~OffscreenCamera() {
  init_.reset();
  if (window_ != nullptr)
    DefWindowProcA(window_, WM_CLOSE, 0, 0);
  UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
}

bool OffscreenCamera::Open(std::string& error) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(WNDCLASSEXA);
  wc.lpfnWndProc = OffscreenProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kClassName;
  RegisterClassExA(&wc);
  // The off-screen driver's pbuffer keeps the size the window is made with: the screen's.
  window_ = CreateWindowExA(0, kClassName, kClassName, WS_OVERLAPPEDWINDOW, 0, 0, kScreenWidth,
                            kScreenHeight, nullptr, nullptr, wc.hInstance, nullptr);
  if (window_ == nullptr) {
    error = "no off-screen window";
    return false;
  }
  GraphicsBackend* before = CurrentGraphicsBackend();
  SetGraphicsBackend(&Graphics());
  init_ = std::make_unique<CInitD3D>(window_);
  SetGraphicsBackend(before);
  if (init_->GetDevice() == nullptr) {
    error = "no OpenGL 3.3 device off screen";
    return false;
  }
  return true;
}

bool OffscreenCamera::Shoot(CRender& render, std::FILE* file, std::string& error) {
  IDirect3DDevice9* device = init_->GetDevice();
  const int width = init_->get_width();
  const int height = init_->get_height();
  // Road users on this device, where the traffic has put them.
  std::unique_ptr<CRoadUsers> roadusers;
  if (render.Simulation().Traffic() != nullptr) {
    roadusers = std::make_unique<CRoadUsers>(device, width, height);
    roadusers->SetUsers(render.RoadUsersShown());
    roadusers->SetLoops(render.Simulation().Loops(), render.Simulation().Detected());
  }
  const std::unique_ptr<Shower> display =
      MakeDisplay(render.Simulation().Current(), device, width, height, roadusers.get());
  display->Do();
  display->SetTime(0.0f);
  // A display sets its camera's view last in a frame: the second frame shows the start camera.
  display->Show(render.get_extra());
  display->Show(render.get_extra());
  return WritePng(gl_backend::ReadBackBuffer(width, height), width, height, file, error);
}

}  // namespace headless
