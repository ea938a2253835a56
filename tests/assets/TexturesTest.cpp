// The committed textures, decoded with the program's JPEG loader and looked up through the
// meshes' texture coordinates: sizes, lamp pictures, plain swatches and the street's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/assets/asset_files.h"

namespace assets_test {
namespace {

// Expected decoded size of one committed texture; the width and height are in pixels.
struct SizeCase {
  const char* file = "";
  int width = 0;
  int height = 0;
};

class TextureSize : public testing::TestWithParam<SizeCase> {};

// Decoding must give the listed size and four bytes per pixel in rgba. For example, 256 × 512 × 4
// is 524288 bytes.
TEST_P(TextureSize, DecodesAtItsSize) {
  image::Image picture;
  ASSERT_TRUE(LoadImage(GetParam().file, picture));
  EXPECT_EQ(picture.width, GetParam().width);
  EXPECT_EQ(picture.height, GetParam().height);
  EXPECT_EQ(picture.rgba.size(), static_cast<std::size_t>(picture.width * picture.height * 4));
}

// NameOf keeps only the letters and digits of the base name, so "textures/Traffic_RedOrange.jpg"
// names its case "TrafficRedOrange".
INSTANTIATE_TEST_SUITE_P(Files, TextureSize,
                         testing::Values(SizeCase{"textures/street.jpg", 1024, 1024},
                                         SizeCase{"textures/Traffic_Red.jpg", 256, 512},
                                         SizeCase{"textures/Traffic_RedOrange.jpg", 256, 512},
                                         SizeCase{"textures/Traffic_Green.jpg", 256, 512},
                                         SizeCase{"textures/Traffic_Orange.jpg", 256, 512},
                                         SizeCase{"textures/Traffic_Off.jpg", 256, 512},
                                         SizeCase{"textures/Ped_Red.jpg", 256, 512},
                                         SizeCase{"textures/Ped_Green.jpg", 256, 512},
                                         SizeCase{"textures/Ped_Off.jpg", 256, 512},
                                         SizeCase{"textures/car.jpg", 1024, 512},
                                         SizeCase{"textures/pedestrian.jpg", 256, 64},
                                         SizeCase{"textures/glow.jpg", 48, 16}),
                         [](const auto& param_info) { return NameOf(param_info.param.file); });

// Returns true when triangle t spans an area in texture space. The cross product of the uv edges
// is twice the signed area, and abs ignores the winding. Faces whose corners share one texel or
// lie on a line give zero, so they sample a single plain colour. For example, uv (0,0), (1,0),
// (0,1) gives 1. Indices t*3 to t*3+2 must exist.
bool IsTextured(const xfile::Mesh& mesh, std::size_t t) {
  const xfile::Vertex& a = mesh.vertices[mesh.indices[t * 3]];
  const xfile::Vertex& b = mesh.vertices[mesh.indices[t * 3 + 1]];
  const xfile::Vertex& c = mesh.vertices[mesh.indices[t * 3 + 2]];
  return std::abs((b.u - a.u) * (c.v - a.v) - (c.u - a.u) * (b.v - a.v)) > 1e-6;
}

// Lowest edge (largest v) of the head picture, from the mesh's textured front.
double PictureBottom(const xfile::Mesh& mesh) {
  // Starting at 0 means a mesh with no textured triangle yields 0, which the lamp test rejects
  // with its 0.5 bound.
  double bottom = 0.0;
  // Integer division drops trailing indices that do not form a whole triangle.
  for (std::size_t t = 0; t < mesh.indices.size() / 3; ++t) {
    if (IsTextured(mesh, t)) {
      for (std::size_t i = 0; i < 3; ++i) {
        bottom = std::max(bottom, double{mesh.vertices[mesh.indices[t * 3 + i]].v});
      }
    }
  }
  return bottom;
}

// Texture coordinates of the faces that take one plain colour (pole, housing sides, visors).
std::set<std::pair<float, float>> PlainCoordinates(const xfile::Mesh& mesh) {
  // The set drops repeated coordinates shared by neighbouring faces and orders them by u, then v.
  std::set<std::pair<float, float>> uvs;
  for (std::size_t t = 0; t < mesh.indices.size() / 3; ++t) {
    if (!IsTextured(mesh, t)) {
      for (std::size_t i = 0; i < 3; ++i) {
        const xfile::Vertex& v = mesh.vertices[mesh.indices[t * 3 + i]];
        uvs.insert({v.u, v.v});
      }
    }
  }
  return uvs;
}

enum class Lamp { kDark, kRed, kOrange, kGreen };

// One light texture: its mesh and, from the top, what each lamp shows.
struct LampCase {
  const char* file = "";
  const char* mesh = "";
  // One entry per lamp, top to bottom. The count sets how many equal bands the picture is split
  // into.
  std::vector<Lamp> lamps;
};

// Mean colour of the bright pixels (some channel at least 200) of one horizontal band of the
// picture, and how many there are.
struct BandLight {
  // Stays at Colour's zero defaults when the band has no bright pixel.
  Colour mean;
  int bright = 0;
};

// Rows run from truncate(v0 × height) up to, but not including, truncate(v1 × height). For
// example, height 512 with v 0 to 0.3 covers rows 0–152, since 0.3 × 512 = 153.6. Only pixels with
// some channel at least 200 enter the sum. Both bounds must stay within the picture's rows.
BandLight MeasureBand(const image::Image& picture, double v0, double v1) {
  BandLight light;
  Colour sum;
  const int y0 = static_cast<int>(v0 * picture.height);
  const int y1 = static_cast<int>(v1 * picture.height);
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::size_t at =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
           static_cast<std::size_t>(x)) *
          4;
      // Alpha, at at + 3, plays no part.
      const std::uint8_t r = picture.rgba[at], g = picture.rgba[at + 1], b = picture.rgba[at + 2];
      if (std::max({r, g, b}) >= 200) {
        sum = {sum.r + r, sum.g + g, sum.b + b};
        ++light.bright;
      }
    }
  }
  // The guard keeps an all-dark band from dividing by zero.
  if (light.bright > 0) {
    light.mean = {sum.r / light.bright, sum.g / light.bright, sum.b / light.bright};
  }
  return light;
}

// A band with fewer bright pixels than 2% of its pixels is dark. For example, 256 × 153 = 39168
// pixels needs 783. Otherwise the mean colour is tested against green, then red, then orange. Red
// and orange overlap when g lies between 0.45r and 0.6r, and red wins because it is tested first.
// Any other mean counts as dark.
Lamp Classify(const BandLight& light, int band_pixels) {
  if (light.bright < band_pixels / 50) {
    return Lamp::kDark;
  }
  const Colour& c = light.mean;
  if (c.g >= 200 && c.r <= 0.8 * c.g) {
    return Lamp::kGreen;
  }
  if (c.r >= 200 && c.g <= 0.6 * c.r && c.b <= 0.6 * c.r) {
    return Lamp::kRed;
  }
  // For example, a mean of (240, 150, 30) fails the red test because 150 > 144, then passes here:
  // 150 lies in 108..220.8 and 30 ≤ 90.
  if (c.r >= 200 && c.g >= 0.45 * c.r && c.g <= 0.92 * c.r && c.b <= 0.6 * c.g) {
    return Lamp::kOrange;
  }
  return Lamp::kDark;
}

class LampPicture : public testing::TestWithParam<LampCase> {};

// The picture, split into one band per lamp from the top, shows exactly the named lamps lit in
// their colour; unlit lamps have no bright pixel at all.
TEST_P(LampPicture, ShowsTheNamedLampsLitInTheirColours) {
  const LampCase& c = GetParam();
  xfile::Mesh mesh;
  image::Image picture;
  ASSERT_TRUE(LoadMesh(c.mesh, mesh));
  ASSERT_TRUE(LoadImage(c.file, picture));
  // Bands divide v from 0 to the lowest edge of the textured front, so the part of the texture
  // below the picture is never measured.
  const double bottom = PictureBottom(mesh);
  // Also catches a mesh without a textured front, for which PictureBottom returns 0.
  ASSERT_GT(bottom, 0.5);
  // For example, bottom 0.9 with three lamps gives bands of 0.3, and the second lamp spans v
  // 0.3–0.6.
  const double band = bottom / static_cast<double>(c.lamps.size());
  for (std::size_t i = 0; i < c.lamps.size(); ++i) {
    const BandLight light =
        MeasureBand(picture, band * static_cast<double>(i), band * static_cast<double>(i + 1));
    // This nominal size truncates band × height once, so it can differ by a row from the rows
    // MeasureBand counts.
    const int pixels = static_cast<int>(band * picture.height) * picture.width;
    EXPECT_EQ(Classify(light, pixels), c.lamps[i])
        << c.file << " lamp " << i << ": " << light.bright << " bright pixels, mean "
        << light.mean.r << "," << light.mean.g << "," << light.mean.b;
    // Unlit lamps are held to a stricter rule than Classify's 2% threshold: not a single bright
    // pixel.
    if (c.lamps[i] == Lamp::kDark) {
      EXPECT_EQ(light.bright, 0) << c.file << " lamp " << i;
    }
  }
}

// Short aliases keep each lamp list on one table row.
constexpr auto kR = Lamp::kRed;
constexpr auto kO = Lamp::kOrange;
constexpr auto kG = Lamp::kGreen;
constexpr auto kD = Lamp::kDark;

INSTANTIATE_TEST_SUITE_P(
    Files, LampPicture,
    testing::Values(LampCase{"textures/Traffic_Red.jpg", "models/traffic.x", {kR, kD, kD}},
                    LampCase{"textures/Traffic_RedOrange.jpg", "models/traffic.x", {kR, kO, kD}},
                    LampCase{"textures/Traffic_Green.jpg", "models/traffic.x", {kD, kD, kG}},
                    LampCase{"textures/Traffic_Orange.jpg", "models/traffic.x", {kD, kO, kD}},
                    LampCase{"textures/Traffic_Off.jpg", "models/traffic.x", {kD, kD, kD}},
                    LampCase{"textures/Ped_Red.jpg", "models/ped.x", {kR, kD}},
                    LampCase{"textures/Ped_Green.jpg", "models/ped.x", {kD, kG}},
                    LampCase{"textures/Ped_Off.jpg", "models/ped.x", {kD, kD}}),
    [](const auto& param_info) { return NameOf(param_info.param.file); });

// A model's pictures of every lamp pattern.
struct ModelTextures {
  const char* mesh = "";
  // The first file is the reference that every other picture of the model is compared against.
  std::vector<const char*> files;
};

class PlainParts : public testing::TestWithParam<ModelTextures> {};

// Pole, housing sides and visors sample a dark, plain area that is the same in every picture of
// the model, so the lamp pattern changes only the head's front.
TEST_P(PlainParts, TakeTheSameDarkPlainColourFromEveryPicture) {
  xfile::Mesh mesh;
  ASSERT_TRUE(LoadMesh(GetParam().mesh, mesh));
  const auto uvs = PlainCoordinates(mesh);
  // Without this check, a mesh with no plain-colour face would pass with nothing tested.
  ASSERT_FALSE(uvs.empty());
  // All pictures are decoded first, so each coordinate can then be compared across every one of
  // them.
  std::vector<image::Image> pictures(GetParam().files.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    ASSERT_TRUE(LoadImage(GetParam().files[i], pictures[i]));
  }
  for (const auto& [u, v] : uvs) {
    // Radius 3 averages a 7 × 7 block, while radius 0 is the single pixel under the coordinate.
    const Colour first = MeanAround(pictures[0], u, v, 3);
    const Colour centre = MeanAround(pictures[0], u, v, 0);
    // Dark means no channel of the block mean above 100.
    EXPECT_LE(std::max({first.r, first.g, first.b}), 100.0) << u << "," << v;
    // Plainness is judged on the green channel alone: the centre pixel must lie within 3 of its
    // block's mean.
    EXPECT_NEAR(centre.g, first.g, 3.0) << "not plain around " << u << "," << v;
    // The loop includes pictures[0], which matches itself exactly. Each channel may differ by at
    // most 4 from the reference.
    for (const image::Image& other : pictures) {
      const Colour c = MeanAround(other, u, v, 3);
      EXPECT_NEAR(c.r, first.r, 4.0);
      EXPECT_NEAR(c.g, first.g, 4.0);
      EXPECT_NEAR(c.b, first.b, 4.0);
    }
  }
}

// Cases are named from the mesh file, for example "models/ped.x" gives "ped".
INSTANTIATE_TEST_SUITE_P(
    Models, PlainParts,
    testing::Values(ModelTextures{"models/traffic.x",
                                  {"textures/Traffic_Red.jpg", "textures/Traffic_RedOrange.jpg",
                                   "textures/Traffic_Green.jpg", "textures/Traffic_Orange.jpg",
                                   "textures/Traffic_Off.jpg"}},
                    ModelTextures{"models/ped.x",
                                  {"textures/Ped_Red.jpg", "textures/Ped_Green.jpg",
                                   "textures/Ped_Off.jpg"}}),
    [](const auto& param_info) { return NameOf(param_info.param.mesh); });

// Texture coordinate at a ground point in mesh units, interpolated within the mesh triangle that
// contains it, as the renderer interpolates it.
std::optional<std::pair<double, double>> UvAt(const xfile::Mesh& mesh, double x, double z) {
  // Triangles are scanned in index order, and the first one containing the point wins, so a point
  // on a shared edge takes the earlier triangle's coordinates. Only x and z are used, so the mesh
  // is seen from above and height is ignored.
  for (std::size_t t = 0; t < mesh.indices.size() / 3; ++t) {
    const xfile::Vertex& a = mesh.vertices[mesh.indices[t * 3]];
    const xfile::Vertex& b = mesh.vertices[mesh.indices[t * 3 + 1]];
    const xfile::Vertex& c = mesh.vertices[mesh.indices[t * 3 + 2]];
    // det is twice the signed area of the triangle projected on x-z. Faces seen edge-on from
    // above, such as vertical ones, give zero and are skipped.
    const double det = (b.px - a.px) * (c.pz - a.pz) - (c.px - a.px) * (b.pz - a.pz);
    if (std::abs(det) < 1e-12) {
      continue;
    }
    // Cramer's rule solves p − a = wb(b − a) + wc(c − a). For example, with a=(0,0), b=(1,0),
    // c=(0,1) and the point (0.25, 0.5), this gives wb 0.25, wc 0.5 and wa 0.25.
    const double wb = ((x - a.px) * (c.pz - a.pz) - (c.px - a.px) * (z - a.pz)) / det;
    const double wc = ((b.px - a.px) * (z - a.pz) - (x - a.px) * (b.pz - a.pz)) / det;
    const double wa = 1.0 - wb - wc;
    // The small negative tolerance keeps points lying exactly on an edge inside despite rounding.
    if (wa >= -1e-9 && wb >= -1e-9 && wc >= -1e-9) {
      return std::pair{wa * a.u + wb * b.u + wc * c.u, wa * a.v + wb * b.v + wc * c.v};
    }
  }
  return std::nullopt;
}

enum class Surface { kMarking, kAsphalt, kPaving, kGrass, kOther };

// Order matters. Grass is tested first because dark green, such as (60,90,50) with lum 66.7, would
// otherwise count as asphalt. Bright and nearly grey is a marking. A mean of lum 70 to 75, or
// anything bright and coloured, falls to kOther. For example, (150,150,140) has lum 146.7 and is
// paving.
Surface Classify(const Colour& c) {
  const double lum = (c.r + c.g + c.b) / 3.0;
  const double spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
  if (c.g > c.r + 10 && c.g > c.b + 10 && lum < 90) {
    return Surface::kGrass;
  }
  if (lum >= 160 && spread <= 40) {
    return Surface::kMarking;
  }
  if (lum < 70) {
    return Surface::kAsphalt;
  }
  return lum >= 75 && lum < 160 ? Surface::kPaving : Surface::kOther;
}

// A point of the ground in the street's own scene units (the mesh times 4) and what lies there.
struct GroundCase {
  // Scene units. The test divides x and z by 4 to reach mesh units.
  double x = 0.0;
  double z = 0.0;
  Surface surface = Surface::kOther;
  const char* what = "";
};

// Aliases keep the table below readable.
constexpr auto kMarking = Surface::kMarking;
constexpr auto kAsphalt = Surface::kAsphalt;
constexpr auto kPaving = Surface::kPaving;

// Where the scene stands its lights and what the roads need around them. The pedestrian
// crossing draws the street 22 units north, so its places appear here 22 units further south.
const GroundCase kGround[] = {
    {0.5, 12.0, kMarking, "zebra across the north arm"},
    {1.0, 12.0, kAsphalt, "gap between zebra stripes"},
    {0.5, -12.0, kMarking, "zebra across the south arm"},
    {12.0, 0.5, kMarking, "zebra across the east arm"},
    {-12.0, -0.5, kMarking, "zebra across the west arm"},
    {12.0, 1.0, kAsphalt, "gap between zebra stripes"},
    {0.5, -24.5, kMarking, "the pedestrian crossing's zebra"},
    {1.0, -24.5, kAsphalt, "gap between its stripes"},
    {2.5, -7.0, kMarking, "stop line, northbound"},
    {-2.5, 7.0, kMarking, "stop line, southbound"},
    {-7.0, -2.5, kMarking, "stop line, eastbound"},
    {7.0, 2.5, kMarking, "stop line, westbound"},
    {2.5, -29.0, kMarking, "the crossing's stop line, northbound"},
    {-2.5, -19.0, kMarking, "the crossing's stop line, southbound"},
    {-2.5, -29.0, kAsphalt, "no stop line across the oncoming lane"},
    {2.5, -19.0, kAsphalt, "no stop line across the oncoming lane"},
    {2.5, 2.5, kAsphalt, "the junction"},
    {4.5, -6.0, kAsphalt, "carriageway next to a traffic light"},
    {-6.0, -6.0, kPaving, "traffic light"},
    {6.0, -6.0, kPaving, "traffic light"},
    {6.0, 6.0, kPaving, "traffic light"},
    {-6.0, 6.0, kPaving, "traffic light"},
    {-12.0, 6.0, kPaving, "pedestrian light"},
    {6.0, -12.0, kPaving, "pedestrian light"},
    {-12.0, -6.0, kPaving, "pedestrian light"},
    {12.0, -6.0, kPaving, "pedestrian light"},
    {12.0, 6.0, kPaving, "pedestrian light"},
    {-6.0, -12.0, kPaving, "pedestrian light"},
    {-6.0, 12.0, kPaving, "pedestrian light"},
    {6.0, 12.0, kPaving, "pedestrian light"},
    {6.0, -29.0, kPaving, "the crossing's traffic light"},
    {-6.0, -19.0, kPaving, "the crossing's traffic light"},
    {6.0, -23.0, kPaving, "the crossing's pedestrian light"},
    {-6.0, -26.0, kPaving, "the crossing's pedestrian light"},
    {15.0, 15.0, Surface::kGrass, "verge beyond the sidewalks"},
};

// Each point goes from the scene to the mesh, then to texture coordinates, and its 5 × 5 mean
// colour (radius 2) is classified. For example, (12.0, 0.5) is looked up at mesh (3.0, 0.125).
TEST(StreetTexture, ShowsRoadsMarkingsAndSidewalksWhereTheSceneNeedsThem) {
  xfile::Mesh mesh;
  image::Image picture;
  ASSERT_TRUE(LoadMesh("models/street.x", mesh));
  ASSERT_TRUE(LoadImage("textures/street.jpg", picture));
  for (const GroundCase& g : kGround) {
    const auto uv = UvAt(mesh, g.x / 4.0, g.z / 4.0);
    // A point that no triangle covers stops the test, since there is no texture coordinate to
    // sample.
    ASSERT_TRUE(uv.has_value()) << g.what;
    const Colour c = MeanAround(picture, uv->first, uv->second, 2);
    EXPECT_EQ(Classify(c), g.surface)
        << g.what << " at (" << g.x << ", " << g.z << "): " << c.r << "," << c.g << "," << c.b;
  }
}

}  // namespace
}  // namespace assets_test
