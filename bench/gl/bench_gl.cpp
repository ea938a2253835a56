// Drawing cost of the OpenGL backend on the display it finds (Xvfb with llvmpipe in CI): heap
// allocations per frame of a frame like the crossroads display draws, and frames per second of a
// full-screen textured, lit quad at 1024x768.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bench/frame/floor_quad.h"
#include "bench/heap_count.h"
#include "render/platform/d3dx9.h"
#include "tests/gl/gl_test_support.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Degrees to radians (pi / 180). The placement angles below are given in degrees.
constexpr float kDegrees = 0.017453292f;

constexpr const char* kHelp =
    "SYSTEM 2T2P\n\nUse the following Keys:\no - switch off\na - switch on\nb - blink mode\ne - "
    "show additional lights\nw - hide additional lights\nNum+ - increase speed\nNum- - decrease "
    "speed\nNum0 - set standart speed\n\ns - switch to SYSTEM 1T1P";

// The crossroads scene with its extra models, loaded from the repository's assets.
class CrossroadsScene {
 public:
  // Asset paths are relative to the current directory, which OpenFullScreen sets before any scene
  // is built. A load that fails leaves its pointer null, which Loaded reports.
  explicit CrossroadsScene(IDirect3DDevice9* device) : device_(device) {
    D3DXLoadMeshFromXA("models\\traffic.x", D3DXMESH_SYSTEMMEM, device, nullptr, nullptr, nullptr,
                       nullptr, &traffic_);
    D3DXLoadMeshFromXA("models\\ped.x", D3DXMESH_SYSTEMMEM, device, nullptr, nullptr, nullptr,
                       nullptr, &ped_);
    D3DXLoadMeshFromXA("models\\street.x", D3DXMESH_SYSTEMMEM, device, nullptr, nullptr, nullptr,
                       nullptr, &street_);
    D3DXCreateTextureFromFileA(device, "textures\\Traffic_Green.jpg", &trafficTexture_);
    D3DXCreateTextureFromFileA(device, "textures\\Ped_Red.jpg", &pedTexture_);
    D3DXCreateTextureFromFileA(device, "textures\\street.jpg", &streetTexture_);
    D3DXCreateFontA(device, 16, 0, FW_BOLD, 0, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial", &font_);
  }
  // Releases only what loaded, so a partly loaded scene is torn down without touching null
  // pointers.
  ~CrossroadsScene() {
    IUnknown* objects[] = {traffic_,    ped_,           street_, trafficTexture_,
                           pedTexture_, streetTexture_, font_};
    for (IUnknown* object : objects) {
      if (object != nullptr)
        object->Release();
    }
  }
  bool Loaded() const {
    return traffic_ && ped_ && street_ && trafficTexture_ && pedTexture_ && streetTexture_ && font_;
  }

  // One frame in the display's order: clear, models, street with its light, text, camera.
  void DrawFrame() {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device_->BeginScene();
    DrawModels();
    DrawStreet();
    // At 1024x768 this is the box from (51, 38) to (341, 384), the upper left of the screen.
    RECT rect{kWidth / 20, kHeight / 20, kWidth / 3, kHeight / 2};
    // A count of -1 draws the text up to its terminating null.
    font_->DrawTextA(nullptr, kHelp, -1, &rect, DT_LEFT | DT_TOP, 0x46FFFF00);
    // The camera is set after the draws, so each frame draws with the view and projection left by
    // the previous one. The first frame draws without them.
    SetCamera();
    device_->EndScene();
  }

  void Present() { device_->Present(nullptr, nullptr, nullptr, nullptr); }

 private:
  struct Placement {
    bool traffic;
    float x, z, angle;
  };

  void DrawModels() {
    // Twelve models in all: four traffic lights at (+-6, +-6) and eight pedestrian lights, each
    // with its own heading.
    static constexpr Placement kPlacements[] = {
        {true, -6, -6, 90}, {true, 6, -6, 0},      {false, -12, 6, 0},    {false, 6, -12, 90},
        {true, 6, 6, 270},  {true, -6, 6, 180},    {false, -12, -6, 180}, {false, 12, -6, 180},
        {false, 12, 6, 0},  {false, -6, -12, 270}, {false, -6, 12, 270},  {false, 6, 12, 90}};
    for (const Placement& p : kPlacements) {
      device_->SetTexture(0, p.traffic ? trafficTexture_ : pedTexture_);
      D3DXMATRIX rotation, translation, world;
      D3DXMatrixRotationY(&rotation, p.angle * kDegrees);
      D3DXMatrixTranslation(&translation, p.x, 0.0f, p.z);
      // Rotation first, then translation. The model turns about its own origin and is then moved
      // to (x, 0, z). For example, 90 degrees becomes about 1.5708 radians before the move to (-6,
      // 0, -6).
      D3DXMatrixMultiply(&world, &rotation, &translation);
      device_->SetTransform(D3DTS_WORLD, &world);
      (p.traffic ? traffic_ : ped_)->DrawSubset(0);
    }
  }

  void DrawStreet() {
    const D3DLIGHT9 light = gltest::StreetLight();
    device_->SetLight(0, &light);
    device_->LightEnable(0, TRUE);
    device_->SetTexture(0, streetTexture_);
    D3DXMATRIX scaling, translation, world;
    // The translation is zero, so the world matrix is the scaling alone: the street stretched four
    // times in x and z and twice in y.
    D3DXMatrixScaling(&scaling, 4.0f, 2.0f, 4.0f);
    D3DXMatrixTranslation(&translation, 0.0f, 0.0f, 0.0f);
    D3DXMatrixMultiply(&world, &scaling, &translation);
    device_->SetTransform(D3DTS_WORLD, &world);
    street_->DrawSubset(0);
  }

  // The crossroads camera at its start: eye (-25, 3, -10), heading 45 radians.
  void SetCamera() {
    const D3DXVECTOR3 eye(-25.0f, 3.0f, -10.0f);
    // The look-at point lies one unit from the eye along the heading, at the same height, so the
    // view is level.
    const D3DXVECTOR3 at(eye.x + 0.8509035f, 3.0f, eye.z + 0.5253220f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    device_->SetTransform(D3DTS_VIEW, &view);
    // A vertical field of view of pi / 4, an aspect ratio of 1024 / 768, and depth clipped between
    // 0.1 and 250.
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f,
                               static_cast<float>(kWidth) / static_cast<float>(kHeight), 0.1f,
                               250.0f);
    device_->SetTransform(D3DTS_PROJECTION, &projection);
  }

  // Not owned: the destructor never releases the device, which must outlive the scene.
  IDirect3DDevice9* device_ = nullptr;  // observed
  ID3DXMesh* traffic_ = nullptr;
  ID3DXMesh* ped_ = nullptr;
  ID3DXMesh* street_ = nullptr;
  IDirect3DTexture9* trafficTexture_ = nullptr;
  IDirect3DTexture9* pedTexture_ = nullptr;
  IDirect3DTexture9* streetTexture_ = nullptr;
  ID3DXFont* font_ = nullptr;
};

bool OpenFullScreen(gltest::GlScene& scene, benchmark::State& state) {
  if (!gltest::DisplayAvailable()) {
    state.SkipWithError("no display: run under xvfb-run");
    return false;
  }
  // The directory change comes first, so the scene and the assets loaded afterwards resolve their
  // relative paths from the source root.
  if (chdir(KZ_SOURCE_ROOT) != 0 || !scene.Open(kWidth, kHeight, false)) {
    state.SkipWithError(("cannot open the scene: " + scene.Error()).c_str());
    return false;
  }
  gltest::SetUpLikeTheProgram(scene.Device());
  return true;
}

void BM_CrossroadsFrame(benchmark::State& state) {
  gltest::GlScene scene;
  if (!OpenFullScreen(scene, state))
    return;
  CrossroadsScene crossroads(scene.Device());
  if (!crossroads.Loaded()) {
    state.SkipWithError("assets did not load");
    return;
  }
  // The first frames set the camera and grow whatever grows once.
  for (int i = 0; i < 3; ++i) {
    crossroads.DrawFrame();
    crossroads.Present();
  }
  // The snapshot is taken after drawing and before Present. It and this Present run before the
  // allocation count starts, so neither is counted.
  crossroads.DrawFrame();
  if (const char* folder = std::getenv("KZ_GL_SNAPSHOT_DIR")) {
    scene.SavePng(std::string(folder) + "/crossroads_frame.png");
  }
  crossroads.Present();
  const long long before = NewCount();
  for (auto _ : state) {
    crossroads.DrawFrame();
    crossroads.Present();
  }
  const auto allocations = static_cast<double>(NewCount() - before);
  // Only allocations made inside the timed loop are counted, divided by its 200 frames.
  state.counters["allocs_per_frame"] = allocations / static_cast<double>(state.iterations());
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Exactly 200 frames, timed by the wall clock rather than by this thread's processor time.
BENCHMARK(BM_CrossroadsFrame)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

// Unlike the crossroads frame, this runs no warm-up frames and counts no allocations; Prepare runs
// once before the timed loop.
void BM_FullScreenLitTexturedQuad(benchmark::State& state) {
  gltest::GlScene scene;
  if (!OpenFullScreen(scene, state))
    return;
  FloorQuad quad(scene.Device());
  if (!quad.Loaded()) {
    state.SkipWithError("quad or texture did not load");
    return;
  }
  quad.Prepare();
  for (auto _ : state)
    quad.Frame();
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullScreenLitTexturedQuad)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
