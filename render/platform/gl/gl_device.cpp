// Device creation, state calls and frame operations of the OpenGL device.
#include "render/platform/gl/gl_device.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/platform/sdl/x11_display.h"
#include "render/platform/gl/asset_prefetch.h"
#include "render/platform/gl/gl_assets.h"
#include "render/platform/gl/gl_font.h"
#include "render/platform/gl/gl_mesh.h"
#include "render/platform/gl/gl_texture.h"
#include "render/platform/gl/gl_vertex_buffer.h"

namespace gl_backend {
namespace {

// Every failure of Create ends here: one line on standard error and D3DERR_NOTAVAILABLE. Whatever
// x11_display::TakeSetupError returns is appended right after the reason, with nothing between
// them.
HRESULT Fail(const std::string& reason) {
  std::fprintf(stderr, "CreateDevice: %s%s\n", reason.c_str(),
               x11_display::TakeSetupError().c_str());
  return D3DERR_NOTAVAILABLE;
}

// The back-buffer size, the window's own size for a zero field in windowed mode.
void BackBufferSize(SDL_Window* window, const D3DPRESENT_PARAMETERS& params, int& width,
                    int& height) {
  // Both sizes are read first, so a zero field falls back to the window's size. For example, a
  // 1280x720 window with BackBufferWidth 800 and BackBufferHeight 0 gives 800x720. Nothing here
  // checks whether the device is windowed.
  SDL_GetWindowSize(window, &width, &height);
  if (params.BackBufferWidth != 0)
    width = static_cast<int>(params.BackBufferWidth);
  if (params.BackBufferHeight != 0)
    height = static_cast<int>(params.BackBufferHeight);
}

// Full screen at the desktop's own mode: the window covers the display, no mode switch.
bool EnterFullscreenDesktop(SDL_Window* window, std::string& error) {
  // A negative index means SDL could not tell the window's display, so display 0 is used instead.
  const int display = SDL_GetWindowDisplayIndex(window);
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) {
    error = std::string("no display bounds: ") + SDL_GetError();
    return false;
  }
  // As below: without a window manager, cover the display ourselves.
  SDL_SetWindowPosition(window, bounds.x, bounds.y);
  SDL_SetWindowSize(window, bounds.w, bounds.h);
  // The desktop keeps its own mode, so the drawable becomes the display's size; UpdateViewport
  // then fits the back buffer inside it.
  if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    error = std::string("cannot fill the desktop: ") + SDL_GetError();
    return false;
  }
  return true;
}

// Full screen at the back-buffer size; SDL applies it when the window is shown.
bool EnterFullscreen(SDL_Window* window, const D3DPRESENT_PARAMETERS& params, int width, int height,
                     std::string& error) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) {
    error = std::string("no display mode: ") + SDL_GetError();
    return false;
  }
  // The desktop mode is the starting point, so its pixel format is kept; only the size and the
  // refresh rate are replaced, and a zero rate from the parameters is passed on as it is.
  mode.w = width;
  mode.h = height;
  mode.refresh_rate = static_cast<int>(params.FullScreen_RefreshRateInHz);
  // Without a window manager the full-screen request is not carried out on X11: cover the
  // display ourselves first, so the picture fills the screen either way.
  SDL_Rect bounds{};
  // The result is not checked: if this fails, bounds stays zeroed and the window is moved to 0,0.
  SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds);
  SDL_SetWindowPosition(window, bounds.x, bounds.y);
  // Unlike the desktop path, the window takes the back-buffer size rather than the display's size.
  SDL_SetWindowSize(window, width, height);
  // The second call runs only if the first succeeds, so SDL_GetError describes whichever of the
  // two failed.
  if (SDL_SetWindowDisplayMode(window, &mode) != 0 ||
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
    error = "cannot switch to full screen " + std::to_string(width) + "x" + std::to_string(height) +
            ": " + SDL_GetError();
    return false;
  }
  return true;
}

// Vertical-retrace waiting as asked, or always with `vsync`; a driver that refuses is not fatal.
void SetSwapInterval(UINT interval, bool vsync) {
  // Only D3DPRESENT_INTERVAL_IMMEDIATE turns waiting off; any other interval becomes a swap
  // interval of 1. A refusal is reported only when --vsync forced the wait.
  const bool wait = vsync || interval != D3DPRESENT_INTERVAL_IMMEDIATE;
  if (SDL_GL_SetSwapInterval(wait ? 1 : 0) != 0 && vsync)
    std::fprintf(stderr, "--vsync: the driver does not wait for the retrace: %s\n", SDL_GetError());
}

// D3DCOLOR is packed ARGB: shift 24 gives alpha, 16 red, 8 green and 0 blue. For example,
// 0xFF336699 at shift 16 gives 0x33, which is 51/255, or 0.2.
float Channel(D3DCOLOR color, int shift) {
  return static_cast<float>((color >> shift) & 0xFFu) / 255.0f;
}

}  // namespace

HRESULT GlDevice::Create(SDL_Window* window, const D3DPRESENT_PARAMETERS& params,
                         const GlOptions& options, AssetPrefetch* prefetch,
                         IDirect3DDevice9** out) {
  *out = nullptr;
  // The core is shared so that resources made later can keep it alive. If any step below fails,
  // dropping it deletes the context and releases the video subsystem through GlContext's
  // destructor.
  auto core = std::make_shared<GlCore>();
  std::string error;
  if (!core->context.Open(window, error))
    return Fail(error);
  // Clip control is used only when the option asks for it and the context supports it; the screen
  // renderer is given the negation of the same flag.
  const bool useClipControl = options.clipControl && core->context.HasClipControl();
  // These initialisations need the context made current by Open. They stop at the first failure,
  // whose reason is left in error.
  if (!core->pipeline.Init(useClipControl, params.EnableAutoDepthStencil != FALSE, error) ||
      !core->text.Init(error) || !core->screen.Init(!useClipControl, error)) {
    return Fail(error);
  }
  core->textureStorage = options.textureStorage && core->context.HasTextureStorage();
  // The decoded assets are uploaded before any load call can reach the cache, so the first loads
  // of the prefetched files are hits.
  if (prefetch != nullptr)
    Preload(*core, prefetch->Finish());
  // The size is settled before the branches below because EnterFullscreen and the windowed resize
  // both use it.
  BackBufferSize(window, params, core->backBufferWidth, core->backBufferHeight);
  const bool fullscreen = params.Windowed == FALSE;
  const bool letterbox = fullscreen && options.fullscreenDesktop;
  if (letterbox) {
    if (!EnterFullscreenDesktop(window, error))
      return Fail(error);
  } else if (fullscreen) {
    if (!EnterFullscreen(window, params, core->backBufferWidth, core->backBufferHeight, error)) {
      return Fail(error);
    }
  } else {
    SDL_SetWindowSize(window, core->backBufferWidth, core->backBufferHeight);
  }
  SetSwapInterval(params.PresentationInterval, options.vsync);
  // The device is built only once every step has succeeded. Its drawable size starts at 0x0, so
  // this first UpdateViewport sets glViewport unless the drawable itself is 0x0.
  auto* device = new GlDevice(std::move(core), fullscreen, letterbox, options.maxFps);
  device->UpdateViewport();
  *out = device;
  return D3D_OK;
}

GlDevice::GlDevice(std::shared_ptr<GlCore> core, bool fullscreen, bool letterbox, int maxFps)
    : core_(std::move(core)), fullscreen_(fullscreen), letterbox_(letterbox), pacer_(maxFps) {}

// dynamic_cast makes a device of another backend return false instead of being misread.
bool GlDevice::ReadCacheCounts(IDirect3DDevice9* device, AssetCacheCounts& out) {
  const auto* own = dynamic_cast<GlDevice*>(device);
  if (own == nullptr)
    return false;
  out.hits = own->core_->assets.Count().hits;
  out.misses = own->core_->assets.Count().misses;
  return true;
}

// The destructor body runs before core_ is released, so the window is still valid here. The
// context itself lives on while any resource still holds the core.
GlDevice::~GlDevice() {
  if (fullscreen_)
    SDL_SetWindowFullscreen(core_->context.Window(), 0);
}

// The early return makes this cheap to call on every Clear and BeginScene; the viewport changes
// only when the drawable's size does.
void GlDevice::UpdateViewport() {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(core_->context.Window(), &width, &height);
  if (width == drawableWidth_ && height == drawableHeight_)
    return;
  drawableWidth_ = width;
  drawableHeight_ = height;
  viewportX_ = 0;
  viewportY_ = 0;
  viewportWidth_ = width;
  viewportHeight_ = height;
  // The aspect ratios are compared by cross-multiplying in long long, which avoids both a division
  // and an int overflow. For a 1920x1080 drawable and an 800x600 back buffer, across is 1152000
  // and down is 864000, so the width becomes 864000/600 = 1440 and x becomes (1920-1440)/2 = 240.
  const long long across = static_cast<long long>(width) * core_->backBufferHeight;
  const long long down = static_cast<long long>(height) * core_->backBufferWidth;
  if (letterbox_ && across > down) {
    viewportWidth_ = static_cast<int>(down / core_->backBufferHeight);
    viewportX_ = (width - viewportWidth_) / 2;
  } else if (letterbox_ && across < down) {
    // For a 1080x1920 drawable and an 800x600 back buffer, across is 648000 and down is 1536000,
    // so the height becomes 648000/800 = 810 and y becomes 555. When the ratios are equal, or
    // without letterboxing, the back buffer is stretched over the whole drawable.
    viewportHeight_ = static_cast<int>(across / core_->backBufferWidth);
    viewportY_ = (height - viewportHeight_) / 2;
  }
  glViewport(viewportX_, viewportY_, viewportWidth_, viewportHeight_);
}

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  return core_->pipeline.SetRenderState(state, value) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT GlDevice::SetMaterial(const D3DMATERIAL9* material) {
  if (material == nullptr)
    return D3DERR_INVALIDCALL;
  core_->pipeline.SetMaterial(*material);
  return D3D_OK;
}

HRESULT GlDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  if (sampler != 0)
    return D3DERR_INVALIDCALL;
  return core_->pipeline.SetSamplerState(type, value) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT GlDevice::SetLight(DWORD index, const D3DLIGHT9* light) {
  if (index != 0 || light == nullptr)
    return D3DERR_INVALIDCALL;
  core_->pipeline.SetLight(*light);
  return D3D_OK;
}

HRESULT GlDevice::LightEnable(DWORD index, BOOL enable) {
  if (index != 0)
    return D3DERR_INVALIDCALL;
  core_->pipeline.LightEnable(enable != FALSE);
  return D3D_OK;
}

// A null texture unbinds with name 0. boundTexture follows each change so that the core knows
// which handle was bound last, and a texture of another backend is refused.
HRESULT GlDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  if (stage != 0)
    return D3DERR_INVALIDCALL;
  if (texture == nullptr) {
    core_->pipeline.SetTexture(0);
    core_->boundTexture = nullptr;
    return D3D_OK;
  }
  auto* own = dynamic_cast<GlTexture*>(texture);
  if (own == nullptr)
    return D3DERR_INVALIDCALL;
  core_->pipeline.SetTexture(own->Name());
  core_->boundTexture = own;
  return D3D_OK;
}

HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE kind, const D3DMATRIX* matrix) {
  if (matrix == nullptr)
    return D3DERR_INVALIDCALL;
  return core_->pipeline.SetTransform(kind, *matrix) ? D3D_OK : D3DERR_INVALIDCALL;
}

// The format is only stored here; DrawPrimitiveUP checks it at draw time.
HRESULT GlDevice::SetFVF(DWORD fvf) {
  fvf_ = fvf;
  return D3D_OK;
}

// count is the number of triangles, so the number of vertices is count times 3; for example, 2
// triangles read 6 vertices. They are drawn in back-buffer pixels.
HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices,
                                  UINT stride) {
  if (type != D3DPT_TRIANGLELIST || fvf_ != (D3DFVF_XYZRHW | D3DFVF_DIFFUSE) ||
      stride != sizeof(ScreenColorVertex) || vertices == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  core_->screen.Draw(static_cast<const ScreenColorVertex*>(vertices),
                     static_cast<std::size_t>(count) * 3, core_->backBufferWidth,
                     core_->backBufferHeight);
  return D3D_OK;
}

HRESULT GlDevice::CreateVertexBuffer(UINT length, DWORD, DWORD, D3DPOOL pool,
                                     IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) {
  if (buffer == nullptr)
    return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || length > kMaxVertexBufferBytes || pool != D3DPOOL_DEFAULT ||
      sharedHandle != nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *buffer = new GlVertexBuffer(core_, length);
  return D3D_OK;
}

// Only stream 1, which carries per-instance data, is accepted. A null buffer unbinds by passing
// zeros.
HRESULT GlDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* data, UINT offset,
                                  UINT stride) {
  if (stream != 1)
    return D3DERR_INVALIDCALL;
  if (data == nullptr) {
    core_->pipeline.SetInstanceBuffer(0, 0, 0);
    return D3D_OK;
  }
  auto* own = dynamic_cast<GlVertexBuffer*>(data);
  if (own == nullptr || stride != sizeof(InstanceVertex))
    return D3DERR_INVALIDCALL;
  core_->pipeline.SetInstanceBuffer(own->Name(), own->Length(), offset);
  return D3D_OK;
}

HRESULT GlDevice::SetStreamSourceFreq(UINT stream, UINT setting) {
  return core_->pipeline.SetStreamFrequency(stream, setting) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT GlDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                        DWORD stencil) {
  // The viewport is refreshed first so that ScissorTo scales with the drawable's current size.
  UpdateViewport();
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET)
    mask |= GL_COLOR_BUFFER_BIT;
  if (flags & D3DCLEAR_ZBUFFER)
    mask |= GL_DEPTH_BUFFER_BIT;
  if (flags & D3DCLEAR_STENCIL)
    mask |= GL_STENCIL_BUFFER_BIT;
  glClearDepth(static_cast<double>(z));
  glClearStencil(static_cast<GLint>(stencil));
  const D3DRECT whole{0, 0, core_->backBufferWidth, core_->backBufferHeight};
  // Without letterboxing, a full clear needs no scissor and covers the whole drawable. With
  // letterboxing, the bars are painted black first, then the back-buffer area is cleared through
  // the scissor loop as the single rectangle whole.
  if (count == 0 || rects == nullptr) {
    if (!letterbox_) {
      glClearColor(Channel(color, 16), Channel(color, 8), Channel(color, 0), Channel(color, 24));
      glClear(mask);
      return D3D_OK;
    }
    // Letterboxed, the whole back buffer is the viewport; the bars beside it stay black.
    if (flags & D3DCLEAR_TARGET)
      ClearBars();
    count = 1;
    rects = &whole;
  }
  // The colour is set again after ClearBars, which left it black.
  glClearColor(Channel(color, 16), Channel(color, 8), Channel(color, 0), Channel(color, 24));
  glEnable(GL_SCISSOR_TEST);
  for (DWORD i = 0; i < count; ++i) {
    ScissorTo(rects[i]);
    glClear(mask);
  }
  // The scissor test is switched off again so that later draws are not clipped to the last
  // rectangle.
  glDisable(GL_SCISSOR_TEST);
  return D3D_OK;
}

void GlDevice::ClearBars() const {
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

// For example, with a 1440x1080 viewport at x 240 and an 800x600 back buffer, both scales are 1.8.
// The rectangle (100,50)-(300,150) then gives glScissor(420, 810, 360, 180). An inverted rectangle
// gets a zero width or height.
void GlDevice::ScissorTo(const D3DRECT& r) const {
  // Rectangles are in back-buffer pixels with y down; the scissor box is in drawable pixels
  // counted from the bottom.
  const double sx = static_cast<double>(viewportWidth_) / core_->backBufferWidth;
  const double sy = static_cast<double>(viewportHeight_) / core_->backBufferHeight;
  // Adding 0.5 before truncating rounds non-negative values to the nearest pixel.
  const auto scaled = [](double v) { return static_cast<GLint>(v + 0.5); };
  const GLint left = scaled(r.x1 * sx);
  const GLint right = scaled(r.x2 * sx);
  const GLint bottom = scaled((core_->backBufferHeight - r.y2) * sy);
  const GLint top = scaled((core_->backBufferHeight - r.y1) * sy);
  glScissor(viewportX_ + left, viewportY_ + bottom, right > left ? right - left : 0,
            top > bottom ? top - bottom : 0);
}

HRESULT GlDevice::BeginScene() {
  // The begun flag lives in the pipeline's state, so a second BeginScene without an EndScene
  // fails. Each scene refreshes the viewport, which picks up a resized window.
  if (core_->pipeline.State().sceneBegun)
    return D3DERR_INVALIDCALL;
  UpdateViewport();
  core_->pipeline.SetSceneBegun(true);
  return D3D_OK;
}

HRESULT GlDevice::EndScene() {
  if (!core_->pipeline.State().sceneBegun)
    return D3DERR_INVALIDCALL;
  core_->pipeline.SetSceneBegun(false);
  return D3D_OK;
}

HRESULT GlDevice::Present(const RECT* source, const RECT* dest, HWND overrideWindow,
                          const RGNDATA* dirty) {
  // Presenting a part of the frame, to another window or with a dirty region is not supported, so
  // any non-null argument fails.
  if (source != nullptr || dest != nullptr || overrideWindow != nullptr || dirty != nullptr) {
    return D3DERR_INVALIDCALL;
  }
  if (pacer_.Enabled())
    pacer_.Wait();
  SDL_GL_SwapWindow(core_->context.Window());
  return D3D_OK;
}

HRESULT GlDevice::LoadMesh(const char* path, ID3DXMesh** mesh) {
  *mesh = nullptr;
  // An empty lease means the asset could not be loaded. On success the mesh object keeps both the
  // core and the lease, so the GPU asset stays alive as long as the mesh does.
  AssetCache::Lease lease = Acquire(*core_, LoadRequest{LoadRequest::Kind::mesh, path, {}});
  if (!lease)
    return E_FAIL;
  *mesh = new GlMesh(core_, std::move(lease));
  return D3D_OK;
}

HRESULT GlDevice::LoadTexture(const char* path, IDirect3DTexture9** texture) {
  *texture = nullptr;
  AssetCache::Lease lease = Acquire(*core_, LoadRequest{LoadRequest::Kind::texture, path, {}});
  if (!lease)
    return E_FAIL;
  *texture = new GlTexture(core_, std::move(lease));
  return D3D_OK;
}

HRESULT GlDevice::CreateFont(const FontDesc& desc, ID3DXFont** font) {
  *font = nullptr;
  // A font has no file, so its path is empty and the description passed with the request stands
  // for the font instead.
  AssetCache::Lease lease = Acquire(*core_, LoadRequest{LoadRequest::Kind::font, "", desc});
  if (!lease)
    return E_FAIL;
  *font = new GlFont(core_, std::move(lease));
  return D3D_OK;
}

}  // namespace gl_backend
