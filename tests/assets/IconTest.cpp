// The program's icon: a traffic light standing on a transparent square with its red, orange and
// green lamps lit from the top, in every size, encoded the same way each time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "scenegen/icon.h"
#include "scenegen/light_layout.h"

namespace assets_test {
namespace {

struct Pixel {
  int r = 0, g = 0, b = 0, a = 0;
};

Pixel At(const scenegen::RgbaPicture& icon, double u, double v) {
  const auto x = static_cast<std::size_t>(u * icon.width);
  const auto y = static_cast<std::size_t>(v * icon.height);
  const std::size_t at = (y * static_cast<std::size_t>(icon.width) + x) * 4;
  return {icon.rgba[at], icon.rgba[at + 1], icon.rgba[at + 2], icon.rgba[at + 3]};
}

// The mean over the square of half side `half` (in icon widths) around (u, v); alpha the least.
Pixel Mean(const scenegen::RgbaPicture& icon, double u, double v, double half) {
  Pixel sum{0, 0, 0, 255};
  int n = 0;
  const int reach = static_cast<int>(half * icon.width);
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      const Pixel p = At(icon, u + static_cast<double>(dx) / icon.width,
                         v + static_cast<double>(dy) / icon.height);
      sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b, std::min(sum.a, p.a)};
      ++n;
    }
  }
  return {sum.r / n, sum.g / n, sum.b / n, sum.a};
}

enum class Lit { red, orange, green };

bool Shows(const Pixel& p, Lit lit) {
  switch (lit) {
    case Lit::red:
      return p.r > 150 && p.g * 3 < p.r * 2 && p.b * 3 < p.r * 2;
    case Lit::orange:
      return p.r > 150 && p.g * 2 > p.r && p.g * 10 < p.r * 9 && p.b * 3 < p.g * 2;
    case Lit::green:
      return p.g > 150 && p.r * 3 < p.g * 2 && p.b < p.g;
  }
  return false;
}

TEST(Icon, ATrafficLightWithItsThreeLampsLitOnATransparentSquare) {
  const scenegen::SignalShape& shape = scenegen::kTrafficShape;
  // The head is drawn 94% of the icon high, centred; its lamps at their drops from its top.
  const double side = shape.head_height / 0.94;
  const auto lampV = [&](std::size_t i) {
    return 0.5 + (shape.lamp_drop[i] - shape.head_height / 2) / side;
  };
  for (const int size : scenegen::kIconSizes) {
    const scenegen::RgbaPicture icon = scenegen::RenderIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(size * size * 4));
    for (const auto& [u, v] :
         {std::pair{0.0, 0.0}, {0.99, 0.0}, {0.0, 0.99}, {0.99, 0.99}, {0.1, 0.5}, {0.9, 0.5}}) {
      EXPECT_EQ(At(icon, u, v).a, 0) << size << " at " << u << ", " << v;
    }
    const std::vector<Lit> lamps = {Lit::red, Lit::orange, Lit::green};
    for (std::size_t i = 0; i < lamps.size(); ++i) {
      // Most of the lens: its hot centre is nearly white.
      const Pixel p = Mean(icon, 0.5, lampV(i), 0.7 * shape.lamp_half / side);
      EXPECT_EQ(p.a, 255) << size << " lamp " << i;
      EXPECT_TRUE(Shows(p, lamps[i]))
          << size << " lamp " << i << ": " << p.r << ", " << p.g << ", " << p.b;
    }
  }
}

TEST(Icon, EverySizeIsAPngInTheIconThemesLayoutAndTheSameEachTime) {
  std::vector<scenegen::Asset> first;
  std::vector<scenegen::Asset> second;
  std::string error;
  ASSERT_TRUE(scenegen::BuildIcons(first, error)) << error;
  ASSERT_TRUE(scenegen::BuildIcons(second, error)) << error;
  ASSERT_EQ(first.size(), scenegen::kIconSizes.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    const std::string n = std::to_string(scenegen::kIconSizes[i]);
    EXPECT_EQ(first[i].path, n + "x" + n + "/apps/kreuzvia.png");
    EXPECT_EQ(first[i].bytes.rfind("\x89PNG\r\n\x1a\n", 0), 0u) << first[i].path;
    EXPECT_TRUE(first[i].bytes == second[i].bytes) << first[i].path;
  }
}

}  // namespace
}  // namespace assets_test
