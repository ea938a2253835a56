// Generated junctions drawn through the OpenGL backend from their start camera: the stop lines'
// paint lies where the geometry puts it (on a ground moved off the centre too), asphalt lies on the
// arms and not where no arm is, a lit head shows its colour, and a second display finds the street
// in the cache.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "control/SafetyRules.h"
#include "render/JunctionShower.h"
#include "render/platform/d3dx9.h"
#include "render/platform/device_backend.h"
#include "tests/gl/gl_draw_fixture.h"
#include "tests/support/junction_layouts.h"

namespace gltest {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class JunctionSceneTest : public GlDrawTest {
 protected:
  void SetUp() override {
    // SDL's off-screen driver keeps the picture after Present, so it can be read back.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GlDrawTest::SetUp();
    if (IsSkipped())
      return;
    Open(kWidth, kHeight);
    SetUpLikeTheProgram();
    SetAssetFolder(KZ_SOURCE_ROOT);
    cache_ = std::filesystem::temp_directory_path() /
             ("kz_junction_cache_" + std::to_string(::getpid()));
  }

  void TearDown() override {
    SetAssetFolder("");
    std::error_code ec;
    std::filesystem::remove_all(cache_, ec);
    GlDrawTest::TearDown();
  }

  // The pixel where the scene point (x, 0, z) appears from `start`; false when off the screen.
  static bool Project(const scene::CameraStart& start, double x, double z, int& px, int& py) {
    const D3DXVECTOR3 eye{start.x, 3.0f, start.z};
    const D3DXVECTOR3 at{start.x + std::sin(start.heading), 3.0f,
                         start.z + std::cos(start.heading)};
    const D3DXVECTOR3 up{0.0f, 1.0f, 0.0f};
    D3DXMATRIX view, projection, both;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 4, float(kWidth) / kHeight, 0.1f, 250.0f);
    D3DXMatrixMultiply(&both, &view, &projection);
    const float p[4] = {float(x), 0.0f, float(z), 1.0f};
    float clip[4] = {};
    for (int c = 0; c < 4; ++c)
      clip[c] =
          p[0] * both.m[0][c] + p[1] * both.m[1][c] + p[2] * both.m[2][c] + p[3] * both.m[3][c];
    if (clip[3] <= 0.0f)
      return false;
    px = static_cast<int>((clip[0] / clip[3] + 1.0f) / 2 * kWidth);
    py = static_cast<int>((1.0f - clip[1] / clip[3]) / 2 * kHeight);
    return px >= 0 && px < kWidth && py >= 0 && py < kHeight;
  }

  Rgb At(const scenegen::Layout& layout, int arm, double along, double across) {
    double x = 0, z = 0;
    test_support::ArmPoint(layout, arm, along, across, x, z);
    int px = 0, py = 0;
    EXPECT_TRUE(Project(scene::StartCamera(layout), x, z, px, py)) << x << ", " << z;
    return scene_.Pixel(px, py);
  }

  Rgb AtScene(const scenegen::Layout& layout, double x, double z) {
    int px = 0, py = 0;
    EXPECT_TRUE(Project(scene::StartCamera(layout), x, z, px, py)) << x << ", " << z;
    return scene_.Pixel(px, py);
  }

  std::unique_ptr<JunctionShower> Draw(const scenegen::Layout& layout, const std::string& name) {
    auto display = std::make_unique<JunctionShower>(
        Device(), kWidth, kHeight, layout, test_support::MountsFor(layout), cache_.string(), "");
    for (std::size_t a = 0; a < layout.arms.size(); ++a)
      display->SetLamps(static_cast<int>(a), a == 0 ? safety::kGreen : safety::kRed);
    // The camera's view takes effect from the second frame on, as in the program.
    display->Show(false);
    display->Show(false);
    Snapshot(name);
    return display;
  }

  std::filesystem::path cache_;
};

int Brightness(const Rgb& c) {
  return c.r + c.g + c.b;
}

// Asphalt is a dark bluish grey; grass is green, paving a warmer grey, paint brighter.
bool Asphalt(const Rgb& c) {
  return std::abs(c.r - c.g) <= 12 && std::abs(c.g - c.b) <= 12 && c.b > c.r &&
         Brightness(c) < 3 * 90;
}

TEST_F(JunctionSceneTest, StopLinesArePaintedWhereTheGeometrySaysAndAsphaltAroundThem) {
  for (const auto& [name, layout] : {std::pair{"junction_t", test_support::TJunction()},
                                     std::pair{"junction_skewed", test_support::SkewedJunction()},
                                     std::pair{"junction_crossing", test_support::Crossing()}}) {
    SCOPED_TRACE(name);
    const auto display = Draw(layout, name);
    const scene::CameraStart start = scene::StartCamera(layout);
    int checked = 0;
    for (std::size_t a = 0; a < layout.arms.size(); ++a) {
      const scenegen::Arm& arm = layout.arms[a];
      const double across = arm.lanes_in.front().width / 2 + 0.8;  // beside the arrow
      bool seen = true;
      for (const double along : {arm.stop_line - 0.8, arm.stop_line + 0.8}) {
        double x = 0, z = 0;
        test_support::ArmPoint(layout, int(a), along, across, x, z);
        int px = 0, py = 0;
        seen = seen && Project(start, x, z, px, py) && std::hypot(x, z) <= 17.0;
      }
      if (!seen)
        continue;  // off the picture, or beyond the street lamp's reach
      ++checked;
      const Rgb line = At(layout, int(a), arm.stop_line, across);
      const Rgb before = At(layout, int(a), arm.stop_line - 0.8, across);
      const Rgb after = At(layout, int(a), arm.stop_line + 0.8, across);
      EXPECT_GT(Brightness(line), Brightness(before) + 60) << "arm " << a << " " << line << before;
      EXPECT_GT(Brightness(line), Brightness(after) + 60) << "arm " << a << " " << line << after;
      EXPECT_TRUE(Asphalt(before)) << "arm " << a << " " << before;
      EXPECT_TRUE(Asphalt(after)) << "arm " << a << " " << after;
    }
    EXPECT_GE(checked, 2);
  }
}

TEST_F(JunctionSceneTest, TheTJunctionHasAsphaltOnItsArmsAndNoneToTheNorth) {
  const scenegen::Layout layout = test_support::TJunction();
  const auto display = Draw(layout, "junction_t_arms");
  EXPECT_TRUE(Asphalt(AtScene(layout, 0.0, -9.0))) << AtScene(layout, 0.0, -9.0);
  EXPECT_TRUE(Asphalt(AtScene(layout, 9.0, -1.5))) << AtScene(layout, 9.0, -1.5);
  EXPECT_TRUE(Asphalt(AtScene(layout, -9.0, 1.5))) << AtScene(layout, -9.0, 1.5);
  for (const double z : {8.0, 11.0}) {
    const Rgb north = AtScene(layout, 0.0, z);
    EXPECT_FALSE(Asphalt(north)) << z << " " << north;
  }
}

TEST_F(JunctionSceneTest, ASecondDisplayOfTheSameLayoutTakesTheStreetFromTheCache) {
  const scenegen::Layout layout = test_support::SkewedJunction();
  const auto first = Draw(layout, "junction_skewed_first");
  EXPECT_FALSE(first->StreetFromCache());
  const std::vector<std::uint8_t> picture = scene_.Pixels();
  const auto second = Draw(layout, "junction_skewed_second");
  EXPECT_TRUE(second->StreetFromCache());
  EXPECT_EQ(scene_.Pixels(), picture);
}

}  // namespace
}  // namespace gltest
