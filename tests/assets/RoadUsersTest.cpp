// The committed car and pedestrian, read with the program's loaders: they stand on the ground at
// the size and facing the scene places them with, the car's lamps face the right way and glow in
// the right colours, and every skin the scene picks shows its own body colour or look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/road_user_layout.h"
#include "tests/assets/asset_files.h"

namespace assets_test {
namespace {

using road_users::SkinOffset;

// The triangles of `mesh` with their subset, lowest and highest corner and their face normal.
struct Triangle {
  std::uint32_t subset = 0;
  xfile::Vertex first;
  double min_y = 0.0, max_y = 0.0, min_z = 0.0, max_z = 0.0;
};

std::vector<Triangle> Triangles(const xfile::Mesh& mesh) {
  std::vector<Triangle> out;
  for (std::size_t t = 0; t < mesh.indices.size() / 3; ++t) {
    Triangle tri{mesh.attributes[t], mesh.vertices[mesh.indices[t * 3]], 1e9, -1e9, 1e9, -1e9};
    for (std::size_t i = 0; i < 3; ++i) {
      const xfile::Vertex& v = mesh.vertices[mesh.indices[t * 3 + i]];
      tri.min_y = std::min(tri.min_y, double{v.py});
      tri.max_y = std::max(tri.max_y, double{v.py});
      tri.min_z = std::min(tri.min_z, double{v.pz});
      tri.max_z = std::max(tri.max_z, double{v.pz});
    }
    out.push_back(tri);
  }
  return out;
}

// The texture's colour under a vertex's coordinates moved onto the skin `skin`.
Colour Under(const image::Image& texture, const xfile::Vertex& v, SkinOffset skin) {
  return MeanAround(texture, v.u + skin.du, v.v + skin.dv, 1);
}

double Distance(const Colour& a, const Colour& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

struct Extent {
  double min_x = 1e9, max_x = -1e9, min_y = 1e9, max_y = -1e9, min_z = 1e9, max_z = -1e9;
};

Extent ExtentOf(const xfile::Mesh& mesh) {
  Extent e;
  for (const xfile::Vertex& v : mesh.vertices) {
    e.min_x = std::min(e.min_x, double{v.px});
    e.max_x = std::max(e.max_x, double{v.px});
    e.min_y = std::min(e.min_y, double{v.py});
    e.max_y = std::max(e.max_y, double{v.py});
    e.min_z = std::min(e.min_z, double{v.pz});
    e.max_z = std::max(e.max_z, double{v.pz});
  }
  return e;
}

class RoadUsers : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadMesh("models/car.x", car_));
    ASSERT_TRUE(LoadMesh("models/pedestrian.x", pedestrian_));
    ASSERT_TRUE(LoadImage("textures/car.jpg", carTexture_));
    ASSERT_TRUE(LoadImage("textures/pedestrian.jpg", pedestrianTexture_));
  }

  xfile::Mesh car_;
  xfile::Mesh pedestrian_;
  image::Image carTexture_;
  image::Image pedestrianTexture_;
};

TEST_F(RoadUsers, TheCarStandsOnItsWheelsAroundTheOriginAtItsSize) {
  const Extent e = ExtentOf(car_);
  EXPECT_NEAR(e.min_y, 0.0, 1e-5);
  EXPECT_NEAR(e.max_y, road_users::kCarHeight, 1e-4);
  // Only the wheels stand a little out of the body.
  EXPECT_LE(std::max(-e.min_x, e.max_x), road_users::kCarWidth / 2 + 0.06);
  EXPECT_GE(std::max(-e.min_x, e.max_x), road_users::kCarWidth / 2);
  EXPECT_NEAR(std::max(-e.min_z, e.max_z), road_users::kCarLength / 2 + 0.02, 1e-4);
  EXPECT_NEAR(e.min_z + e.max_z, 0.0, 1e-4);
  EXPECT_NEAR(e.min_x + e.max_x, 0.0, 1e-4);
}

// The lamps, subset 1, stand at the ends: headlights at +z, white in every skin; rear lamps at
// -z, red, and much brighter in the braking row of skins than in the other.
TEST_F(RoadUsers, TheCarsLampsShineWhiteAheadAndRedBehindBrighterWhenBraking) {
  int ahead = 0;
  int behind = 0;
  for (const Triangle& t : Triangles(car_)) {
    if (t.subset != 1)
      continue;
    ASSERT_GE(std::min(std::abs(t.min_z), std::abs(t.max_z)), road_users::kCarLength / 2);
    for (std::size_t colour = 0; colour < road_users::kCarColours; ++colour) {
      const Colour lit = Under(carTexture_, t.first, road_users::CarSkin(colour, true));
      const Colour unlit = Under(carTexture_, t.first, road_users::CarSkin(colour, false));
      if (t.min_z > 0.0) {
        EXPECT_GT(std::min({unlit.r, unlit.g, unlit.b}), 215.0) << "colour " << colour;
        EXPECT_LT(Distance(lit, unlit), 12.0) << "colour " << colour;
      } else {
        EXPECT_GT(unlit.r, 3 * std::max(unlit.g, unlit.b)) << "colour " << colour;
        EXPECT_GT(unlit.r, 100.0) << "colour " << colour;
        EXPECT_GT(lit.r, unlit.r + 80.0) << "colour " << colour;
      }
    }
    (t.min_z > 0.0 ? ahead : behind) += 1;
  }
  EXPECT_GE(ahead, 4);
  EXPECT_GE(behind, 4);
}

// The roof shows each skin's body colour, every one its own; the windscreen is dark glass.
TEST_F(RoadUsers, EveryCarSkinHasItsOwnBodyColourAndDarkWindows) {
  std::optional<xfile::Vertex> roof;
  double u = 0.0, v = 0.0;
  int corners = 0;
  for (std::size_t t = 0; t < car_.indices.size() / 3; ++t) {
    for (std::size_t i = 0; i < 3 && car_.attributes[t] == 0; ++i) {
      const xfile::Vertex& c = car_.vertices[car_.indices[t * 3 + i]];
      if (c.py > road_users::kCarHeight - 1e-4f && c.ny > 0.99f)
        roof = c;
      // The windscreen slopes forwards and up above the body.
      if (c.nz > 0.3f && c.ny > 0.3f && c.py > 0.9f) {
        u += c.u;
        v += c.v;
        ++corners;
      }
    }
  }
  ASSERT_TRUE(roof.has_value());
  ASSERT_GT(corners, 0);
  std::vector<Colour> bodies;
  for (std::size_t colour = 0; colour < road_users::kCarColours; ++colour) {
    const Colour body = Under(carTexture_, *roof, road_users::CarSkin(colour, false));
    for (const Colour& seen : bodies)
      EXPECT_GT(Distance(seen, body), 90.0) << "colour " << colour;
    EXPECT_LT(Distance(body, Under(carTexture_, *roof, road_users::CarSkin(colour, true))), 12.0);
    bodies.push_back(body);
  }
  const Colour glass = MeanAround(carTexture_, u / corners, v / corners, 2);
  EXPECT_LT(std::max({glass.r, glass.g, glass.b}), 80.0);
}

TEST_F(RoadUsers, ThePedestrianStandsAtTheOriginAPersonsHeightFacingPlusZ) {
  const Extent e = ExtentOf(pedestrian_);
  EXPECT_NEAR(e.min_y, 0.0, 1e-5);
  EXPECT_NEAR(e.max_y, road_users::kPedestrianHeight, 0.01);
  for (const double extent : {e.min_x, e.max_x, e.min_z, e.max_z})
    EXPECT_LE(std::abs(extent), 0.4);
  // The head: its face at +z skin-coloured, its back at -z the hair's colour, in every look.
  std::optional<xfile::Vertex> face;
  std::optional<xfile::Vertex> back;
  for (const Triangle& t : Triangles(pedestrian_)) {
    if (t.min_y < 1.5)
      continue;
    if (t.first.nz > 0.99f)
      face = t.first;
    if (t.first.nz < -0.99f)
      back = t.first;
  }
  ASSERT_TRUE(face.has_value());
  ASSERT_TRUE(back.has_value());
  std::vector<Colour> skins;
  for (std::size_t look = 0; look < road_users::kPedestrianLooks; ++look) {
    const Colour skin = Under(pedestrianTexture_, *face, road_users::PedestrianSkin(look));
    const Colour hair = Under(pedestrianTexture_, *back, road_users::PedestrianSkin(look));
    EXPECT_GT(skin.r, skin.g) << "look " << look;
    EXPECT_GT(skin.g, skin.b) << "look " << look;
    EXPECT_GT(Distance(skin, hair), 60.0) << "look " << look;
    skins.push_back(skin);
  }
  EXPECT_GT(Distance(skins.front(), skins.back()), 60.0);
}

}  // namespace
}  // namespace assets_test
