// Window layer, scene, readback and file writers for the OpenGL backend's tests and benchmarks.
#include "tests/gl/gl_test_support.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "app/platform/sdl/sdl_video.h"
#include "render/platform/gl/readback.h"
#include "scenegen/jpeg.h"
#include "scenegen/png.h"
#include "scenegen/xwriter.h"

namespace gltest {
namespace {

// Registered by Open and unregistered by Close under the same name, so a later scene can register
// the class again.
constexpr const char* kClassName = "KreuzviaGlTest";

// Window procedure of the scene's window: WM_DESTROY is answered with 0 and every other message
// goes to the default handling.
LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY)
    return 0;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Lets the window system catch up with a show or a mode change.
void Settle() {
  // Ten rounds of pumping with 10 ms waits give the window system about 100 ms to act; the flush
  // then drops every event this produced, so the test starts with an empty queue.
  for (int i = 0; i < 10; ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace

// Opens the video subsystem and closes it again at once; only whether the open succeeded is
// reported, and the error text is dropped.
bool DisplayAvailable() {
  std::string error;
  if (!sdl_video::Open(error))
    return false;
  sdl_video::Close();
  return true;
}

// No Close follows this open, so its reference lasts until the process ends; a failed open is
// ignored.
void KeepVideoOpen() {
  std::string error;
  sdl_video::Open(error);
}

// Each instance takes its own reference on the video subsystem, and ready_ records whether it got
// one; the destructor closes only in that case, so opens and closes stay paired.
SdlTestWindows::SdlTestWindows() {
  std::string error;
  ready_ = sdl_video::Open(error);
}

SdlTestWindows::~SdlTestWindows() {
  if (ready_)
    sdl_video::Close();
}

// Without an open video subsystem no window is made and nullptr is returned; the GL attributes are
// set before SDL_CreateWindow because SDL applies them when the window is created.
void* SdlTestWindows::CreateNativeWindow(const char* title, int x, int y, int width, int height) {
  if (!ready_)
    return nullptr;
  sdl_video::SetGlAttributes();
  return SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

void SdlTestWindows::ShowNativeWindow(void* native) {
  SDL_ShowWindow(static_cast<SDL_Window*>(native));
  Settle();
}

void SdlTestWindows::DestroyNativeWindow(void* native) {
  SDL_DestroyWindow(static_cast<SDL_Window*>(native));
}

// Every pending SDL event is taken and discarded; the result is always false, so `out` is never
// filled.
bool SdlTestWindows::PollEvent(NativeEvent&) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
  }
  return false;
}

GlScene::~GlScene() {
  Close();
}

// graphics_ is rebuilt from `options` on each Open, and both installed backends point at this
// scene's own members; Close takes them out again.
bool GlScene::Open(int width, int height, bool windowed, const GlOptions& options) {
  width_ = width;
  height_ = height;
  graphics_ = GlGraphicsBackend(options);
  SetWindowBackend(&windows_);
  ResetWindowState();
  SetGraphicsBackend(&graphics_);
  WNDCLASSEXA wc;
  wc.cbSize = sizeof(WNDCLASSEXA);
  wc.lpfnWndProc = WindowProc;
  wc.lpszClassName = kClassName;
  RegisterClassExA(&wc);
  window_ = CreateWindowExA(0, kClassName, "Kreuzvia", WS_OVERLAPPEDWINDOW, 0, 0, width, height,
                            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  // A failed step returns without undoing the earlier ones; the destructor's Close releases
  // whatever was made.
  if (window_ == nullptr) {
    error_ = std::string("no window: ") + SDL_GetError();
    return false;
  }
  d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
  if (d3d_ == nullptr) {
    error_ = "Direct3DCreate9 failed";
    return false;
  }
  // For example, Open(64, 48, true) asks for a windowed 64 x 48 X8R8G8B8 back buffer with a 16-bit
  // depth buffer, presented without waiting for the vertical blank.
  D3DPRESENT_PARAMETERS params;
  params.Windowed = windowed ? TRUE : FALSE;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.BackBufferWidth = static_cast<UINT>(width);
  params.BackBufferHeight = static_cast<UINT>(height);
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D16;
  if (FAILED(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_,
                                D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device_))) {
    error_ = "CreateDevice failed";
    return false;
  }
  // The window is shown only once the device exists, so a failed Open leaves it hidden.
  ShowWindow(window_, SW_SHOWDEFAULT);
  return true;
}

// device_ is cleared after the release, so a second ReleaseDevice or the Close that follows does
// not release it again.
void GlScene::ReleaseDevice() {
  if (device_ != nullptr)
    device_->Release();
  device_ = nullptr;
}

// This also runs from the destructor, so each step checks its member and clears it. The device is
// released before the object that made it, the window is closed through the default procedure's
// WM_CLOSE handling, and the backends are removed last.
void GlScene::Close() {
  ReleaseDevice();
  if (d3d_ != nullptr)
    d3d_->Release();
  d3d_ = nullptr;
  if (window_ != nullptr)
    DefWindowProcA(window_, WM_CLOSE, 0, 0);
  window_ = nullptr;
  UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
  SetGraphicsBackend(nullptr);
  SetWindowBackend(nullptr);
}

// GL counts rows from the bottom, so `y` is flipped with the drawable's height: in a drawable 480
// high, y = 0 reads row 479. The height falls back to height_ when no SDL window is found.
// glFinish completes pending drawing before the read, and a pack alignment of 1 lets a single
// pixel be read without row padding.
Rgb GlScene::Pixel(int x, int y) const {
  std::uint8_t rgba[4] = {};
  int drawableWidth = 0;
  int drawableHeight = height_;
  if (auto* window = static_cast<SDL_Window*>(NativeWindowOf(window_)))
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(x, drawableHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return Rgb{rgba[0], rgba[1], rgba[2]};
}

std::vector<std::uint8_t> GlScene::Pixels() const {
  return gl_backend::ReadBackBuffer(width_, height_);
}

// The back buffer's RGB is widened to RGBA with alpha 255, so a 2 x 2 buffer of 12 bytes becomes
// 16. The loop stops before any partial pixel at the end. An encoder failure is printed with the
// path; otherwise the result is whether the file stream flushed.
bool GlScene::SavePng(const std::string& path) const {
  const std::vector<std::uint8_t> rgb = Pixels();
  scenegen::RgbaPicture picture{width_, height_, {}};
  picture.rgba.reserve(rgb.size() / 3 * 4);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    picture.rgba.insert(picture.rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  std::string bytes;
  std::string error;
  if (!scenegen::EncodePng(picture, bytes, error)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// The sampler states are set for stage 0 only, so the linear filtering applies only to the first
// texture stage.
void SetUpLikeTheProgram(IDirect3DDevice9* d) {
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  d->SetRenderState(D3DRS_AMBIENT, 0xFF000000);
  d->SetRenderState(D3DRS_LIGHTING, TRUE);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  D3DMATERIAL9 material;
  material.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
  material.Ambient = {0.25f, 0.25f, 0.25f, 1.0f};
  material.Specular = {0.5f, 0.5f, 0.5f, 1.0f};
  material.Emissive = {0.0f, 0.0f, 0.0f, 1.0f};
  material.Power = 10.0f;
  d->SetMaterial(&material);
  d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
}

// Only the type, colours, position, range and the constant term Attenuation0 are assigned, and the
// colours' alpha is 0.
D3DLIGHT9 StreetLight() {
  D3DLIGHT9 light;
  light.Type = D3DLIGHT_POINT;
  light.Diffuse = light.Specular = light.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
  light.Position = {0.0f, 3.0f, 0.0f};
  light.Range = 18.0f;
  light.Attenuation0 = 0.05f;
  return light;
}

// Each triangle's attribute becomes the subset entry at the same index, so mesh.subsets stays
// parallel to mesh.triangles; the mesh is named "quad" whatever its shape.
std::string XFileText(const std::vector<XVertex>& vertices,
                      const std::vector<XTriangle>& triangles) {
  scenegen::MeshData mesh;
  for (const XVertex& v : vertices)
    mesh.vertices.push_back({{v.x, v.y, v.z}, {v.nx, v.ny, v.nz}, {v.u, v.v}});
  for (const XTriangle& t : triangles) {
    mesh.triangles.push_back({t.a, t.b, t.c});
    mesh.subsets.push_back(t.attribute);
  }
  return scenegen::FormatXFile(mesh, "quad", "written by a test");
}

// Indices start at the current vertex count, so several quads can share the vectors. On empty
// vectors this adds vertices 0 to 3 and triangles (0,1,2) and (0,2,3); a second call adds 4 to 7
// with (4,5,6) and (4,6,7). The corners run top-left, top-right, bottom-right, bottom-left, and v
// grows downward.
void AddQuad(float x0, float y0, float x1, float y1, float z, std::uint32_t attribute,
             std::vector<XVertex>& vertices, std::vector<XTriangle>& triangles) {
  const auto first = static_cast<std::uint32_t>(vertices.size());
  vertices.push_back(XVertex{x0, y1, z, 0, 0, -1, 0, 0});
  vertices.push_back(XVertex{x1, y1, z, 0, 0, -1, 1, 0});
  vertices.push_back(XVertex{x1, y0, z, 0, 0, -1, 1, 1});
  vertices.push_back(XVertex{x0, y0, z, 0, 0, -1, 0, 1});
  triangles.push_back(XTriangle{first, first + 1, first + 2, attribute});
  triangles.push_back(XTriangle{first, first + 2, first + 3, attribute});
}

// Same layout as AddQuad, with normal +y and attribute 0; the first corner is (x0, z1) with
// texture (0, 0).
void AddGroundQuad(float x0, float z0, float x1, float z1, float y, std::vector<XVertex>& vertices,
                   std::vector<XTriangle>& triangles) {
  const auto first = static_cast<std::uint32_t>(vertices.size());
  vertices.push_back(XVertex{x0, y, z1, 0, 1, 0, 0, 0});
  vertices.push_back(XVertex{x1, y, z1, 0, 1, 0, 1, 0});
  vertices.push_back(XVertex{x1, y, z0, 0, 1, 0, 1, 1});
  vertices.push_back(XVertex{x0, y, z0, 0, 1, 0, 0, 1});
  triangles.push_back(XTriangle{first, first + 1, first + 2, 0});
  triangles.push_back(XTriangle{first, first + 2, first + 3, 0});
}

// On failure the reason goes to stderr, and whatever the encoder left in `bytes` is returned.
std::string EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgb) {
  std::string bytes;
  std::string error;
  if (!scenegen::EncodeJpeg(scenegen::Picture{width, height, rgb}, 95, scenegen::Chroma::kFull,
                            bytes, error)) {
    std::fprintf(stderr, "test JPEG: %s\n", error.c_str());
  }
  return bytes;
}

// mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable string; if
// mkdtemp fails, path_ stays empty and the destructor removes nothing.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kzgl-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr)
    path_ = pattern;
}

// The error_code overload keeps remove_all from throwing out of a destructor.
TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty())
    std::filesystem::remove_all(path_, ignored);
}

// The stream is closed when `out` leaves scope. Write errors are not reported, and the path is
// returned either way.
std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path file = path_ / name;
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.string();
}

}  // namespace gltest
