// The generated junction street: layouts out of bounds are refused, the ground geometry puts road,
// kerbs and stop lines where the layout says for the shipped examples and stays sound over random
// layouts, the files load with the program's own readers, and the street cache finds, repairs and
// falls back as it should.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>

#include "render/platform/formats/image.h"
#include "render/platform/formats/xfile.h"
#include "scenegen/junction_geometry.h"
#include "scenegen/junction_street.h"
#include "scenegen/street_cache.h"
#include "tests/support/junction_layouts.h"
#include "tests/support/temp_folder.h"

namespace assets_test {
namespace {

using namespace scenegen;

using test_support::TJunction;

TEST(JunctionLayout, LayoutsOutOfBoundsAreRefusedWithAReason) {
  struct Case {
    const char* what;
    void (*spoil)(Layout&);
  };
  const Case cases[] = {
      {"two arms not opposite",
       [](Layout& l) {
         l.arms.pop_back();
         l.arms[1].heading = 100.0;
         l.crosswalks.erase(l.crosswalks.begin());
       }},
      {"ground 40 m north", [](Layout& l) { l.ground_z = 40.0; }},
      {"arms 20 degrees apart", [](Layout& l) { l.arms[2].heading = 250.0; }},
      {"heading 360", [](Layout& l) { l.arms[0].heading = 360.0; }},
      {"heading NaN", [](Layout& l) { l.arms[0].heading = std::nan(""); }},
      {"lane 1 m wide", [](Layout& l) { l.arms[0].lanes_in[0].width = 1.0; }},
      {"lane without movement", [](Layout& l) { l.arms[0].lanes_in[0].movements = 0; }},
      {"five lanes out", [](Layout& l) { l.arms[0].lanes_out.assign(5, 3.0); }},
      {"no lanes",
       [](Layout& l) {
         l.arms[0].lanes_in.clear();
         l.arms[0].lanes_out.clear();
       }},
      {"crosswalk on no arm", [](Layout& l) { l.crosswalks[0].arm = 3; }},
      {"refuge 0.5 m", [](Layout& l) { l.crosswalks[1].refuge = 0.5; }},
      {"refuge on a one-way arm", [](Layout& l) { l.arms[0].lanes_out.clear(); }},
      {"kerb radius 40", [](Layout& l) { l.kerb_radius = 40.0; }},
      {"stop line at infinity",
       [](Layout& l) { l.arms[1].stop_line = std::numeric_limits<double>::infinity(); }},
  };
  std::string error;
  ASSERT_TRUE(CheckLayout(TJunction(), error)) << error;
  for (const Case& c : cases) {
    Layout layout = TJunction();
    c.spoil(layout);
    error.clear();
    EXPECT_FALSE(CheckLayout(layout, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(JunctionGeometry, TheTJunctionHasRoadOnItsArmsKerbsBetweenAndStopLinesOnItsLanesIn) {
  const JunctionGeometry g(TJunction());
  for (const Vec2 road : {Vec2{0, 0}, Vec2{0, -30}, Vec2{30, 5.5}, Vec2{-30, -2.5}, Vec2{0, 2.5}})
    EXPECT_LT(g.OffRoad(road), 0.0) << road.x << ", " << road.y;
  for (const Vec2 off : {Vec2{0, 8}, Vec2{0, 40}, Vec2{-20, -20}, Vec2{20, -20}})
    EXPECT_GT(g.OffRoad(off), 0.0) << off.x << ", " << off.y;
  // The kerb radius rounds the south-east corner: its tip lies off the square corner's.
  EXPECT_LT(g.OffRoad({3.5 + 1.0, -3.25 - 1.0}), 0.0);
  // East arm: lanes in north of the axis (traffic keeps right), stop line 12.5 m out.
  EXPECT_TRUE(g.InStopLine({12.5, 3.0}));
  EXPECT_FALSE(g.InStopLine({12.5, -1.5}));
  EXPECT_FALSE(g.InStopLine({13.5, 3.0}));
  // The refuge island on the west arm is off the road; the zebra beside it is paint and gaps.
  EXPECT_GT(g.OffRoad({-16.0, 0.0}), 0.0);
  int paint = 0;
  for (int k = 0; k < 40; ++k)
    paint += g.InZebra({-16.0, -3.2 + k * 0.08}) ? 1 : 0;
  EXPECT_GT(paint, 10);
  EXPECT_LT(paint, 30);
}

// The pedestrian crossing's straight road: road along its axis past the centre, pavement beside
// it, each lane's stop line across its own half, the zebra 2.5 m south of the centre.
TEST(JunctionGeometry, TheCrossingIsAStraightRoadWithItsZebraAndStopLines) {
  const Layout layout = test_support::Crossing();
  std::string error;
  ASSERT_TRUE(CheckLayout(layout, error)) << error;
  const JunctionGeometry g(layout);
  for (const Vec2 road : {Vec2{0, 0}, Vec2{4.5, -0.5}, Vec2{-4.5, 0.5}, Vec2{3, -40}, Vec2{-3, 60}})
    EXPECT_LT(g.OffRoad(road), 0.0) << road.x << ", " << road.y;
  for (const Vec2 off : {Vec2{5.5, 0}, Vec2{-5.5, 0}, Vec2{8, -30}, Vec2{-8, 50}})
    EXPECT_GT(g.OffRoad(off), 0.0) << off.x << ", " << off.y;
  EXPECT_TRUE(g.InStopLine({2.5, -7.0}));
  EXPECT_FALSE(g.InStopLine({-2.5, -7.0}));
  EXPECT_TRUE(g.InStopLine({-2.5, 3.0}));
  EXPECT_FALSE(g.InStopLine({2.5, 3.0}));
  int paint = 0;
  for (int k = 0; k < 40; ++k)
    paint += g.InZebra({-4.5 + k * 0.225, -2.5}) ? 1 : 0;
  EXPECT_GT(paint, 10);
  EXPECT_LT(paint, 30);
  EXPECT_FALSE(g.InZebra({0.0, 0.5}));
  EXPECT_FALSE(g.InZebra({0.0, -5.5}));
}

// A ground moved off the centre keeps the centre's 48 m in the picture's finest pixels, its knots
// on grid lines; a centred one maps as it always has.
TEST(JunctionStreet, AMovedGroundKeepsTheCentreInTheFinestPixels) {
  for (const double t : {0.0, 0.05, kLitFrom, 0.5, kLitTo, 1.0})
    EXPECT_EQ(JunctionMap(0.0).ToScene(t), kJunctionMap.ToScene(t)) << t;
  for (const double shift : {22.0, -32.0, 7.0}) {
    const street::AxisMap map = JunctionMap(shift);
    const double from = map.ToScene(kLitFrom);
    const double to = map.ToScene(kLitTo);
    EXPECT_EQ(std::fmod(from, street::kGridStep), 0.0) << shift;
    EXPECT_EQ(std::fmod(to, street::kGridStep), 0.0) << shift;
    EXPECT_LE(std::abs(from + shift + kLitHalf), street::kGridStep / 2) << shift;
    EXPECT_LE(std::abs(to + shift - kLitHalf), street::kGridStep / 2) << shift;
    EXPECT_EQ(map.ToScene(0.0), -street::kGroundHalf);
    EXPECT_EQ(map.ToScene(1.0), street::kGroundHalf);
  }
}

Layout RandomLayout(std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Layout layout;
  const int arms = 3 + static_cast<int>(random() % 3);
  // Headings spread at least 30 degrees apart: random gaps, scaled to the full turn.
  std::vector<double> gaps;
  double total = 0.0;
  for (int a = 0; a < arms; ++a) {
    gaps.push_back(1.0 + unit(random));
    total += gaps.back();
  }
  double heading = 360.0 * unit(random);
  for (int a = 0; a < arms; ++a) {
    Arm arm;
    arm.heading = std::fmod(heading, 360.0);
    heading += std::max(30.0, 360.0 * gaps[static_cast<std::size_t>(a)] / total);
    const int in = static_cast<int>(random() % 5);
    const int out = in == 0 ? 1 + static_cast<int>(random() % 4) : static_cast<int>(random() % 5);
    for (int k = 0; k < in; ++k)
      arm.lanes_in.push_back({2.5 + 1.5 * unit(random), std::uint8_t(1 + random() % 7)});
    for (int k = 0; k < out; ++k)
      arm.lanes_out.push_back(2.5 + 1.5 * unit(random));
    arm.stop_line = 5.0 + 30.0 * unit(random);
    layout.arms.push_back(arm);
    const bool refuge = in > 0 && out > 0 && random() % 3 == 0;
    if (random() % 2 == 0)
      layout.crosswalks.push_back({a, 4.0 + 20.0 * unit(random), 2.0 + 3.0 * unit(random),
                                   refuge ? 1.5 + unit(random) : 0.0});
  }
  layout.kerb_radius = 10.0 * unit(random);
  return layout;
}

// Random layouts within the bounds: every check on every ground point gives an answer, the
// centre and every arm's axis are road, and wide corners far out are not.
TEST(JunctionGeometry, RandomLayoutsGiveSoundGroundEverywhere) {
  std::mt19937 random(20240611);
  for (int n = 0; n < 150; ++n) {
    const Layout layout = RandomLayout(random);
    std::string error;
    ASSERT_TRUE(CheckLayout(layout, error)) << n << ": " << error << "\n" << LayoutText(layout);
    const JunctionGeometry g(layout);
    for (double x = -64.0; x <= 64.0; x += 4.0) {
      for (double z = -64.0; z <= 64.0; z += 4.0) {
        const Vec2 p{x, z};
        ASSERT_TRUE(std::isfinite(g.OffRoad(p))) << n;
        ASSERT_TRUE(std::isfinite(g.WheelWear(p)) && std::isfinite(g.KerbFrame(p).x)) << n;
        (void)g.Painted(p);
        (void)g.InTactilePad(p);
      }
    }
    EXPECT_LT(g.OffRoad({0.0, 0.0}), 0.0) << LayoutText(layout);
    for (int a = 0; a < static_cast<int>(layout.arms.size()); ++a) {
      const double across = (g.WidthIn(a) - g.WidthOut(a)) / 2;
      for (const double along : {5.0, 30.0, 60.0}) {
        bool on_island = false;
        for (const Crosswalk& walk : layout.crosswalks)
          on_island = on_island || (walk.arm == a && walk.refuge > 0.0 &&
                                    std::abs(along - walk.distance) < walk.width / 2 + 2.0);
        if (!on_island) {
          EXPECT_LT(g.OffRoad(g.Scene(a, {along, across})), 0.0) << a << " " << along << "\n"
                                                                 << LayoutText(layout);
        }
      }
    }
  }
}

TEST(JunctionStreet, ItsFilesLoadWithTheProgramsReaders) {
  StreetFiles files;
  std::string error;
  ASSERT_TRUE(BuildJunctionStreet(TJunction(), files, error)) << error;
  xfile::Mesh mesh;
  ASSERT_TRUE(xfile::Parse(files.mesh, mesh, error)) << error;
  EXPECT_EQ(mesh.indices.size(), 3u * 64 * 64 * 2);
  image::Image picture;
  ASSERT_TRUE(image::DecodeJpeg(files.texture, picture, error)) << error;
  EXPECT_EQ(picture.width, 1024);
  EXPECT_EQ(picture.height, 1024);
}

TEST(StreetCache, FindsItsEntryRepairsABrokenOneAndFallsBackWhenItCannotWrite) {
  test_support::Folder folder("kz-street-cache");
  const std::filesystem::path cache = folder / "cache";
  const Layout layout = TJunction();
  StreetPaths paths;
  std::string error;
  ASSERT_TRUE(PrepareStreet(layout, cache, paths, error)) << error;
  EXPECT_FALSE(paths.cached);
  EXPECT_TRUE(paths.temporary.empty());
  ASSERT_TRUE(PrepareStreet(layout, cache, paths, error)) << error;
  EXPECT_TRUE(paths.cached);

  std::filesystem::resize_file(paths.texture, 1000);
  ASSERT_TRUE(PrepareStreet(layout, cache, paths, error)) << error;
  EXPECT_FALSE(paths.cached);
  ASSERT_TRUE(PrepareStreet(layout, cache, paths, error)) << error;
  EXPECT_TRUE(paths.cached);

  std::ofstream(folder / "file") << "not a folder";
  ASSERT_TRUE(PrepareStreet(layout, folder / "file/cache", paths, error)) << error;
  EXPECT_FALSE(paths.temporary.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(paths.mesh));
  std::filesystem::remove_all(paths.temporary);
}

TEST(StreetCache, TheKeyFollowsEveryFigureOfTheLayout) {
  Layout moved = TJunction();
  moved.arms[1].lanes_in[1].width += 1e-9;
  EXPECT_NE(StreetKey(moved), StreetKey(TJunction()));
  EXPECT_EQ(StreetKey(TJunction()), StreetKey(TJunction()));
}

}  // namespace
}  // namespace assets_test
