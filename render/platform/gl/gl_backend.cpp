// The entry object of the OpenGL backend: holds the video subsystem and creates devices on the
// native windows of the window layer.
#include "render/platform/gl/gl_backend.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include "app/platform/sdl/sdl_video.h"
#include "app/platform/win32.h"
#include "render/platform/gl/asset_prefetch.h"
#include "render/platform/gl/gl_device.h"
#include "render/platform/ref_counted.h"

namespace gl_backend {
namespace {

class GlDirect3D : public RefCounted<IDirect3D9> {
 public:
  GlDirect3D(const GlOptions& options, std::unique_ptr<AssetPrefetch> prefetch)
      : options_(options), prefetch_(std::move(prefetch)) {}

  HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND focusWindow, DWORD, D3DPRESENT_PARAMETERS* params,
                       IDirect3DDevice9** device) override {
    if (device == nullptr)
      return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (params == nullptr)
      return D3DERR_INVALIDCALL;
    auto* window = static_cast<SDL_Window*>(NativeWindowOf(focusWindow));
    const HRESULT result = GlDevice::Create(window, *params, options_, prefetch_.get(), device);
    // Taken by the device, or of no use to a later one: the workers are joined here.
    prefetch_.reset();
    return result;
  }

 private:
  ~GlDirect3D() override { sdl_video::Close(); }

  GlOptions options_;
  std::unique_ptr<AssetPrefetch> prefetch_;  // for the first device only
};

}  // namespace
}  // namespace gl_backend

GlGraphicsBackend::GlGraphicsBackend() = default;

GlGraphicsBackend::GlGraphicsBackend(const GlOptions& options) : options_(options) {}

GlGraphicsBackend::GlGraphicsBackend(GlGraphicsBackend&&) noexcept = default;

GlGraphicsBackend& GlGraphicsBackend::operator=(GlGraphicsBackend&&) noexcept = default;

GlGraphicsBackend::~GlGraphicsBackend() = default;

void GlGraphicsBackend::StartPrefetch(std::vector<LoadRequest> requests) {
  const unsigned threads =
      gl_backend::AssetPrefetch::ThreadsFor(std::thread::hardware_concurrency());
  prefetch_ = std::make_unique<gl_backend::AssetPrefetch>(std::move(requests), threads);
}

void GlGraphicsBackend::StopPrefetch() {
  prefetch_.reset();
}

IDirect3D9* GlGraphicsBackend::CreateDirect3D() {
  std::string error;
  if (!sdl_video::Open(error)) {
    std::fprintf(stderr, "Direct3DCreate9: %s\n", error.c_str());
    return nullptr;
  }
  return new gl_backend::GlDirect3D(options_, std::move(prefetch_));
}

bool ReadAssetCacheCounts(IDirect3DDevice9* device, AssetCacheCounts& out) {
  return gl_backend::GlDevice::ReadCacheCounts(device, out);
}
