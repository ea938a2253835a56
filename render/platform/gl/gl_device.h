// The OpenGL device: render state, material, light, transforms and textures go to the emulated
// fixed-function pipeline; meshes, textures and fonts are loaded onto the device's context.
#pragma once

#include <SDL.h>

#include <memory>

#include "render/platform/device_backend.h"
#include "render/platform/gl/asset_cache.h"
#include "render/platform/gl/asset_decode.h"
#include "render/platform/gl/frame_pacer.h"
#include "render/platform/gl/gl_backend.h"
#include "render/platform/gl/gl_core.h"
#include "render/platform/ref_counted.h"

namespace gl_backend {

class AssetPrefetch;

// The largest vertex buffer a device makes: ample for the instances of a scene, and a bound on
// what one call can take.
inline constexpr UINT kMaxVertexBufferBytes = UINT{16} << 20;

class GlDevice : public RefCounted<DeviceBackend> {
 public:
  // Creates the context on `window`, sizes the window to the back buffer (full screen when
  // `params.Windowed` is FALSE, in the way `options` choose) and sets the default state, as
  // `options` allow. Once the shaders
  // are made, what `prefetch` (may be null) decoded meanwhile is uploaded into the asset cache. On
  // failure a negative result, a null output and one line on standard error; the window is then
  // left as it was.
  static HRESULT Create(SDL_Window* window, const D3DPRESENT_PARAMETERS& params,
                        const GlOptions& options, AssetPrefetch* prefetch, IDirect3DDevice9** out);
  // The asset cache counts of `device`; false when it is no GlDevice.
  static bool ReadCacheCounts(IDirect3DDevice9* device, AssetCacheCounts& out);

  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT SetMaterial(const D3DMATERIAL9* material) override;
  // Stage 0 only.
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
  // Light 0 only.
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  // Stage 0 only; the texture must come from this backend.
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE kind, const D3DMATRIX* matrix) override;
  HRESULT SetFVF(DWORD fvf) override;
  // Triangle lists of D3DFVF_XYZRHW | D3DFVF_DIFFUSE vertices only.
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices,
                          UINT stride) override;
  // Up to kMaxVertexBufferBytes, in D3DPOOL_DEFAULT, without a shared handle.
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) override;
  // Stream 1 and InstanceVertex data only; the buffer must come from this backend.
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* data, UINT offset,
                          UINT stride) override;
  HRESULT SetStreamSourceFreq(UINT stream, UINT setting) override;
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow,
                  const RGNDATA* dirty) override;

  // Each load hands out a new object of its own; objects loaded from the same file (or font) share
  // one GPU asset through the cache, read again only when the file has changed.
  HRESULT LoadMesh(const char* path, ID3DXMesh** mesh) override;
  HRESULT LoadTexture(const char* path, IDirect3DTexture9** texture) override;
  HRESULT CreateFont(const FontDesc& desc, ID3DXFont** font) override;

 private:
  GlDevice(std::shared_ptr<GlCore> core, bool fullscreen, bool letterbox, int maxFps);
  // Leaves full screen, so the desktop mode comes back, and lets go of the context.
  ~GlDevice() override;
  // Follows the drawable's size, to which the back buffer is stretched (scaled to fit, centred,
  // when letterboxed).
  void UpdateViewport();
  // Limits clearing to one rectangle given in back-buffer pixels.
  void ScissorTo(const D3DRECT& rect) const;
  // Paints the whole drawable black, the bars beside a letterboxed picture included.
  void ClearBars() const;

  std::shared_ptr<GlCore> core_;  // shared with the resources created on this device
  bool fullscreen_ = false;       // the device switched its window to full screen
  bool letterbox_ = false;        // the back buffer keeps its shape inside a larger drawable
  FramePacer pacer_;              // holds presents to the --max-fps rate
  DWORD fvf_ = 0;                 // vertex format of DrawPrimitiveUP
  int drawableWidth_ = 0;         // the drawable's size at the latest viewport update
  int drawableHeight_ = 0;
  int viewportX_ = 0;  // current glViewport, in drawable pixels from the bottom left
  int viewportY_ = 0;
  int viewportWidth_ = 0;
  int viewportHeight_ = 0;
};

}  // namespace gl_backend
