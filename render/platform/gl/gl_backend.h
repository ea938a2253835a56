// The graphics backend the program draws with: Direct3D 9's device interface over OpenGL 3.3 core
// (libepoxy) on the SDL window of the window layer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/platform/device_backend.h"

namespace gl_backend {
class AssetPrefetch;
}

// Choices of the command line and of tests; the defaults are the program's plain behaviour.
struct GlOptions {
  bool clipControl = true;     // use glClipControl for depth 0..1 where available
  bool textureStorage = true;  // immutable texture storage (glTexStorage2D) where available
  bool vsync = false;          // present on the vertical retrace, whatever the device asks
  int maxFps = 0;              // at most this many presents per second, sleeping between; 0: any
  // A full-screen device covers the desktop at the desktop's own resolution instead of switching
  // the display mode; its back buffer is scaled to fit, keeping its shape, between black bars.
  bool fullscreenDesktop = false;
};

class GlGraphicsBackend : public GraphicsBackend {
 public:
  GlGraphicsBackend();
  explicit GlGraphicsBackend(const GlOptions& options);
  GlGraphicsBackend(GlGraphicsBackend&&) noexcept;
  GlGraphicsBackend& operator=(GlGraphicsBackend&&) noexcept;
  // Joins the prefetch workers if they are still there.
  ~GlGraphicsBackend() override;

  // Opens SDL's video subsystem for the entry object (its Release closes it again); null with one
  // line on standard error when there is no display. SDL's offscreen or dummy driver counts as a
  // display only when SDL_VIDEODRIVER asks for it.
  IDirect3D9* CreateDirect3D() override;

  // Starts decoding `requests` on worker threads; the next device created uploads the results
  // into its cache right after its context and shaders are made, so that its first loads of
  // these files find them there.
  void StartPrefetch(std::vector<LoadRequest> requests);
  // Stops and joins a prefetch no device took.
  void StopPrefetch();

 private:
  GlOptions options_;
  std::unique_ptr<gl_backend::AssetPrefetch> prefetch_;  // until the next entry object takes it
};

// Lookups in the asset cache of a device of this backend since it was created.
struct AssetCacheCounts {
  std::uint64_t hits = 0;    // loads served from the cache
  std::uint64_t misses = 0;  // loads that read their file
};

// The cache counts of `device`; false when it is no device of this backend.
bool ReadAssetCacheCounts(IDirect3DDevice9* device, AssetCacheCounts& out);
