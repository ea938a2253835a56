// The graphics backend the program draws with: Direct3D 9's device interface over OpenGL 3.3 core
// (libepoxy) on the SDL window of the window layer.
#pragma once

#include "render/platform/device_backend.h"

// How the backend draws and shows its devices; tests choose some, the program's options others.
struct GlOptions {
  bool clipControl = true;  // use glClipControl for depth 0..1 where available
  // A full-screen device covers the desktop at the desktop's own resolution instead of switching
  // the display mode; its back buffer is scaled to fit, keeping its shape, between black bars.
  bool fullscreenDesktop = false;
};

class GlGraphicsBackend : public GraphicsBackend {
 public:
  GlGraphicsBackend() = default;
  explicit GlGraphicsBackend(const GlOptions& options) : options_(options) {}

  // Opens SDL's video subsystem for the entry object (its Release closes it again); null with one
  // line on standard error when there is no display. SDL's offscreen or dummy driver counts as a
  // display only when SDL_VIDEODRIVER asks for it.
  IDirect3D9* CreateDirect3D() override;

 private:
  GlOptions options_;
};
