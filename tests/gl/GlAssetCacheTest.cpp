// Loads through the OpenGL device's asset cache: every load hands out an object with its own count
// while loads of one file share one GPU object; a release leaves it to the others, a changed file
// is read again, a failed file is named once, and textures keep all their levels with or without
// immutable storage.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "render/platform/gl/gl_texture.h"
#include "tests/gl/gl_draw_fixture.h"

namespace gltest {
namespace {

GLuint NameOf(IDirect3DTexture9* texture) {
  return dynamic_cast<gl_backend::GlTexture&>(*texture).Name();
}

AssetCacheCounts Counts(IDirect3DDevice9* device) {
  AssetCacheCounts counts;
  EXPECT_TRUE(ReadAssetCacheCounts(device, counts));
  return counts;
}

std::string Solid(Rgb colour) {
  return JpegBytes(16, 16, [=](int, int) { return colour; });
}

class GlAssetCacheTest : public GlDrawTest {
 protected:
  // A full-window quad drawn unlit, so it shows its texture (white without one).
  void SetUpQuad(int width = 32, int height = 24, const GlOptions& options = {}) {
    Open(width, height, options);
    SetUpLikeTheProgram();
    Device()->SetRenderState(D3DRS_LIGHTING, FALSE);
    quad_ = LoadScreenQuad();
    ASSERT_NE(quad_, nullptr);
  }
  // The colour the quad shows in the middle with the texture bound now.
  Rgb Drawn() {
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    quad_->DrawSubset(0);
    return scene_.Pixel(scene_.Width() / 2, scene_.Height() / 2);
  }
  IDirect3DTexture9* Load(const std::string& path) {
    IDirect3DTexture9* texture = nullptr;
    D3DXCreateTextureFromFileA(Device(), path.c_str(), &texture);
    return texture;
  }

  ID3DXMesh* quad_ = nullptr;
};

TEST_F(GlAssetCacheTest, LoadsOfOneFileShareOneGpuObjectEachWithItsOwnCount) {
  SetUpQuad();
  const std::string path = dir_.Write("shared.jpg", Solid({255, 0, 0}));
  const AssetCacheCounts before = Counts(Device());
  IDirect3DTexture9* first = Load(path);
  IDirect3DTexture9* second = Load(path);
  ID3DXFont* fonts[2] = {};
  for (ID3DXFont*& font : fonts) {
    D3DXCreateFontA(Device(), 16, 0, FW_BOLD, 0, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial", &font);
  }
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(fonts[0], nullptr);
  ASSERT_NE(fonts[1], nullptr);
  EXPECT_NE(first, second) << "each load is an object of its own";
  EXPECT_NE(fonts[0], fonts[1]);
  EXPECT_EQ(NameOf(first), NameOf(second)) << "on one GPU texture";
  const AssetCacheCounts after = Counts(Device());
  EXPECT_EQ(after.misses - before.misses, 2u);
  EXPECT_EQ(after.hits - before.hits, 2u);
  for (IUnknown* object : std::vector<IUnknown*>{first, second, fonts[0], fonts[1]})
    EXPECT_EQ(object->Release(), 0u) << "released as it was created, on its own count";
}

TEST_F(GlAssetCacheTest, AReleaseOfOneLoadKeepsTheTextureForTheOther) {
  SetUpQuad();
  const std::string path = dir_.Write("red.jpg", Solid({255, 0, 0}));
  IDirect3DTexture9* kept = Load(path);
  IDirect3DTexture9* released = Load(path);
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(released, nullptr);
  owned_.push_back(kept);
  Device()->SetTexture(0, kept);
  EXPECT_EQ(released->Release(), 0u);
  EXPECT_TRUE(Near(Drawn(), Rgb{255, 0, 0}, 8)) << "still bound and whole: " << Drawn();
  IDirect3DTexture9* again = Load(path);
  ASSERT_NE(again, nullptr);
  Device()->SetTexture(0, again);
  EXPECT_EQ(again->Release(), 0u);
  EXPECT_TRUE(Near(Drawn(), Rgb{255, 255, 255}, 0)) << "the released one was bound: unbound";
}

TEST_F(GlAssetCacheTest, AChangedFileIsLoadedAgainWhileEarlierLoadsKeepTheirPicture) {
  SetUpQuad();
  const std::string path = dir_.Write("signal.jpg", Solid({255, 0, 0}));
  IDirect3DTexture9* before = Load(path);
  ASSERT_NE(before, nullptr);
  owned_.push_back(before);
  dir_.Write("signal.jpg", Solid({0, 255, 0}));
  // The same size is possible: the time stamp tells the new content apart.
  namespace fs = std::filesystem;
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
  const AssetCacheCounts counts = Counts(Device());
  IDirect3DTexture9* after = Load(path);
  ASSERT_NE(after, nullptr);
  owned_.push_back(after);
  EXPECT_EQ(Counts(Device()).misses, counts.misses + 1);
  Device()->SetTexture(0, after);
  EXPECT_TRUE(Near(Drawn(), Rgb{0, 255, 0}, 8)) << Drawn();
  Device()->SetTexture(0, before);
  EXPECT_TRUE(Near(Drawn(), Rgb{255, 0, 0}, 8)) << Drawn();
}

TEST_F(GlAssetCacheTest, AFailedFileIsNamedOnceDrawnWithoutAndLoadedOnceRepaired) {
  SetUpQuad();
  const std::string path = dir_.Write("repaired-later.jpg", "no picture yet");
  ::testing::internal::CaptureStderr();
  for (int load = 0; load < 3; ++load) {
    EXPECT_EQ(Load(path), nullptr) << load;
    Device()->SetTexture(0, nullptr);
    EXPECT_TRUE(Near(Drawn(), Rgb{255, 255, 255}, 0)) << "drawn without a texture";
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(path), std::string::npos) << err;
  dir_.Write("repaired-later.jpg", Solid({0, 0, 255}));
  IDirect3DTexture9* repaired = Load(path);
  ASSERT_NE(repaired, nullptr);
  owned_.push_back(repaired);
  Device()->SetTexture(0, repaired);
  EXPECT_TRUE(Near(Drawn(), Rgb{0, 0, 255}, 8)) << Drawn();
}

// Stripes one texel wide drawn into a few pixels: only the small levels are sampled, and they
// must be there and averaged, the same way with glTexStorage2D or without it.
TEST_F(GlAssetCacheTest, TexturesKeepEveryLevelWithOrWithoutImmutableStorage) {
  const std::string stripes = JpegBytes(64, 64, [](int x, int) {
    return x % 2 == 0 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
  });
  std::vector<std::vector<std::uint8_t>> pictures;
  for (const bool storage : {true, false}) {
    GlOptions options;
    options.textureStorage = storage;
    SetUpQuad(8, 8, options);
    Device()->SetTexture(0, LoadTexture(stripes));
    const Rgb middle = Drawn();
    EXPECT_TRUE(Near(middle, Rgb{128, 128, 128}, 24)) << "storage " << storage << ": " << middle;
    pictures.push_back(scene_.Pixels());
    TearDown();
  }
  EXPECT_EQ(pictures[0], pictures[1]);
}

// The start of the program with a device that cannot be made: the decoding ahead is stopped and its
// workers joined when the entry object gives up, and a prefetch nobody took goes with its backend.
TEST_F(GlAssetCacheTest, APrefetchIsJoinedWhenNoDeviceTakesIt) {
  Open(32, 24);
  std::vector<LoadRequest> requests;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "ahead" + std::to_string(i) + ".jpg";
    requests.push_back({LoadRequest::Kind::texture, dir_.Write(name, Solid({0, 0, 0})), {}});
  }
  GlGraphicsBackend graphics;
  GraphicsBackend* previous = CurrentGraphicsBackend();
  SetGraphicsBackend(&graphics);
  graphics.StartPrefetch(requests);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS params;
  params.Windowed = TRUE;
  IDirect3DDevice9* device = nullptr;
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                       D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device)));
  ::testing::internal::GetCapturedStderr();
  d3d->Release();
  graphics.StartPrefetch(requests);
  SetGraphicsBackend(previous);
  // `graphics` goes out of scope with a prefetch nobody took: its destructor joins the workers.
}

}  // namespace
}  // namespace gltest
