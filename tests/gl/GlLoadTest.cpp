// Loading through the OpenGL device: missing and damaged files fail cleanly with one line on
// standard error, device creation without a window fails, and resources outlive their device.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/gl/gl_draw_fixture.h"

namespace gltest {
namespace {

// Selects which of the two D3DX loaders `Load` calls.
enum class Kind { kMesh, kTexture };

// One load that must fail: when `exists` is false nothing is written and only the name is used,
// under a `no/such/` folder the test never creates; otherwise `bytes` are written to the temp
// folder first.
struct BadFile {
  std::string name;
  Kind kind;
  bool exists;
  std::string bytes;
};

// Whatever the loader left in its own null-initialised local is copied into `*out` on success and
// failure alike, so the caller's check sees exactly what the loader handed back.
HRESULT Load(Kind kind, IDirect3DDevice9* device, const std::string& path, IUnknown** out) {
  if (kind == Kind::kMesh) {
    ID3DXMesh* mesh = nullptr;
    const HRESULT hr = D3DXLoadMeshFromXA(path.c_str(), D3DXMESH_SYSTEMMEM, device, nullptr,
                                          nullptr, nullptr, nullptr, &mesh);
    *out = mesh;
    return hr;
  }
  IDirect3DTexture9* texture = nullptr;
  const HRESULT hr = D3DXCreateTextureFromFileA(device, path.c_str(), &texture);
  *out = texture;
  return hr;
}

TEST_F(GlDrawTest, MissingOrDamagedFilesFailWithNullAndOneLineNamingTheFile) {
  const std::string jpeg = JpegBytes(32, 32, [](int x, int y) { return Rgb{x * 8, y * 8, 0}; });
  const std::vector<BadFile> cases = {
      {"missing.x", Kind::kMesh, false, ""},
      {"binary.x", Kind::kMesh, true, "xof 0303bin 0032\x01\x02\x03"},
      {"cut.x", Kind::kMesh, true, "xof 0303txt 0032\nMesh {\n4;\n1.0;2.0;"},
      {"missing.jpg", Kind::kTexture, false, ""},
      {"text.jpg", Kind::kTexture, true, "this is no picture"},
      {"half.jpg", Kind::kTexture, true, jpeg.substr(0, jpeg.size() / 2)},
  };
  Open(32, 24);
  for (const BadFile& c : cases) {
    // `dir_.Write` returns the full path, which is also the text looked for in the captured
    // message below.
    const std::string path = c.exists ? dir_.Write(c.name, c.bytes) : "no/such/" + c.name;
    // Seeded with a non-null value (the fixture's own address, never a real object) so a null
    // afterwards can only come from the loader's output.
    IUnknown* object = reinterpret_cast<IUnknown*>(this);
    ::testing::internal::CaptureStderr();
    const HRESULT hr = Load(c.kind, Device(), path, &object);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(FAILED(hr)) << c.name;
    EXPECT_EQ(object, nullptr) << c.name;
    // Exactly one newline: one line per failure, neither silent nor several lines.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
    EXPECT_NE(err.find(path), std::string::npos) << c.name << ": " << err;
  }
}

TEST_F(GlDrawTest, CreateDeviceWithoutAWindowFailsWithNullAndOneLine) {
  Open(32, 24);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS params;
  params.Windowed = TRUE;
  params.BackBufferWidth = 32;
  params.BackBufferHeight = 24;
  // Non-null seed for the same reason as in the file test: a null afterwards comes from
  // `CreateDevice`.
  IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(this);
  ::testing::internal::CaptureStderr();
  // The null focus window is the case under test; the one line must come from this call alone.
  const HRESULT hr = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                       D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(FAILED(hr));
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // `d3d` is not in `owned_`, so it is released here.
  d3d->Release();
}

TEST_F(GlDrawTest, ResourcesReleasedAfterTheirDeviceStaySafe) {
  Open(32, 24);
  ID3DXMesh* mesh = LoadScreenQuad();
  IDirect3DTexture9* texture = LoadTexture(JpegBytes(8, 8, [](int, int) { return Rgb{}; }));
  ID3DXFont* font = nullptr;
  D3DXCreateFontA(Device(), 16, 0, FW_BOLD, 0, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial", &font);
  ASSERT_NE(font, nullptr);
  // The mesh and texture entered `owned_` through `LoadMesh`/`LoadTexture`; the font is added by
  // hand so `TearDown` releases it as well.
  owned_.push_back(font);
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(texture, nullptr);
  // The texture stays bound while its device goes away, so its later release runs with a binding
  // still in place.
  Device()->SetTexture(0, texture);
  scene_.ReleaseDevice();
  // The fixture releases the mesh, the texture and the font now, after their device.
}

TEST_F(GlDrawTest, ReleasingABoundTextureUnbindsIt) {
  Open(32, 24);
  SetFlatColor(0, 0, 0);
  // Lighting goes off again after `SetFlatColor`, so the black material plays no part in the
  // colour checked below.
  Device()->SetRenderState(D3DRS_LIGHTING, FALSE);
  ID3DXMesh* mesh = LoadScreenQuad();
  ASSERT_NE(mesh, nullptr);
  IDirect3DTexture9* texture = nullptr;
  const std::string path = dir_.Write("black.jpg", JpegBytes(8, 8, [](int, int) {
                                        return Rgb{0, 0, 0};
                                      }));
  // Loaded directly rather than through `LoadTexture`, so it is not in `owned_` and the `Release`
  // below drops its only reference.
  ASSERT_EQ(D3DXCreateTextureFromFileA(Device(), path.c_str(), &texture), D3D_OK);
  Device()->SetTexture(0, texture);
  // A count of 0 shows that `SetTexture` kept no reference of its own, so the texture is destroyed
  // while still bound and the draw must not use its name.
  EXPECT_EQ(texture->Release(), 0u);
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
  mesh->DrawSubset(0);
  // Drawn with no texture, that is white, not with a deleted texture name.
  EXPECT_TRUE(Near(scene_.Pixel(16, 12), Rgb{255, 255, 255}, 0)) << scene_.Pixel(16, 12);
}

}  // namespace
}  // namespace gltest
