// Pictures of the 3D scene without a screen: an OpenGL device on a window of SDL's off-screen
// driver draws the current system's display from its start camera, as the program's window would
// show it, and cairo writes the picture as PNG.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "app/platform/sdl/sdl_window.h"
#include "app/platform/wintypes.h"

class CInitD3D;
class CRender;

namespace headless {

// SDL's video on its off-screen driver, whatever display there is; create before the program whose
// keyboard makes its windows through it.
std::unique_ptr<SdlWindowBackend> StartOffscreenVideo();

class OffscreenCamera {
 public:
  OffscreenCamera();
  // Destroys the device and the window.
  ~OffscreenCamera();
  OffscreenCamera(const OffscreenCamera&) = delete;
  OffscreenCamera& operator=(const OffscreenCamera&) = delete;

  // Creates a window through the installed window backend and the program's graphics setup on it,
  // with the OpenGL backend. False with a reason in `error`.
  bool Open(std::string& error);
  // Draws the scene of `render`'s current system from its start camera at the screen's size, with
  // its road users while traffic is on, and writes it to `file` as PNG. False with a reason in
  // `error`.
  bool Shoot(CRender& render, std::FILE* file, std::string& error);

 private:
  HWND window_ = nullptr;
  std::unique_ptr<CInitD3D> init_;
};

}  // namespace headless
