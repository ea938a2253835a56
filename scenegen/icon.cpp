// The icon: the traffic light's head front, all lamps lit, standing upright in the middle of a
// transparent square, its corners rounded; supersampled so that its outline is smooth.
#include "scenegen/icon.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "scenegen/light_layout.h"
#include "scenegen/light_textures.h"
#include "scenegen/paint.h"

namespace scenegen {
namespace {

constexpr int kSamples = 4;
// The head's height as a share of the icon's side, and the rounding of its corners (scene units).
constexpr double kHeadShare = 0.94;
constexpr double kCornerRound = 0.08;

std::uint8_t ToByte(double channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0, 255.0)));
}

// One pixel: the mean colour of the samples inside the head and their share as alpha.
void ShadeIconPixel(int px, int py, int size, std::uint8_t* out) {
  const SignalShape& shape = kTrafficShape;
  const double side = shape.head_height / kHeadShare;  // the icon's side in scene units
  const Vec2 centre{shape.head_width / 2, shape.head_height / 2};
  const Vec2 half{shape.head_width / 2, shape.head_height / 2};
  Rgb sum;
  int inside = 0;
  for (int sy = 0; sy < kSamples; ++sy) {
    for (int sx = 0; sx < kSamples; ++sx) {
      const double u = (px + (sx + 0.5) / kSamples) / size;
      const double v = (py + (sy + 0.5) / kSamples) / size;
      const Vec2 p{centre.x + (u - 0.5) * side, centre.y + (v - 0.5) * side};
      if (BoxDistance(p, centre, half, kCornerRound) < 0.0) {
        sum = sum + TrafficHeadAllLit(p);
        ++inside;
      }
    }
  }
  const Rgb colour = inside > 0 ? sum * (1.0 / inside) : Rgb{};
  out[0] = ToByte(colour.r);
  out[1] = ToByte(colour.g);
  out[2] = ToByte(colour.b);
  out[3] = ToByte(255.0 * inside / (kSamples * kSamples));
}

}  // namespace

RgbaPicture RenderIcon(int size) {
  RgbaPicture icon{size, size, {}};
  icon.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  std::uint8_t* at = icon.rgba.data();
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px, at += 4)
      ShadeIconPixel(px, py, size, at);
  }
  return icon;
}

bool BuildIcons(std::vector<Asset>& icons, std::string& error) {
  icons.clear();
  for (const int size : kIconSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    Asset icon{name + "/apps/kreuzvia.png", {}};
    if (!EncodePng(RenderIcon(size), icon.bytes, error)) {
      error = icon.path + ": " + error;
      return false;
    }
    icons.push_back(std::move(icon));
  }
  return true;
}

}  // namespace scenegen
