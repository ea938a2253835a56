// Supersampled rendering of a colour function into 8-bit RGB pixels.
#include "scenegen/picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace scenegen {
namespace {

// Clamps before rounding, so 255.4 gives 255 and -3 gives 0.
std::uint8_t ToByte(double channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0, 255.0)));
}

// Sub-samples sit at the centres of a samples x samples grid inside the pixel. With samples = 2,
// pixel 0 of width 4 takes u = 0.0625 and 0.1875.
Rgb ShadePixel(int px, int py, int width, int height, int samples, const Shader& shade) {
  Rgb sum;
  for (int sy = 0; sy < samples; ++sy) {
    for (int sx = 0; sx < samples; ++sx) {
      const double u = (px + (sx + 0.5) / samples) / width;
      const double v = (py + (sy + 0.5) / samples) / height;
      sum = sum + shade(u, v);
    }
  }
  return sum * (1.0 / (samples * samples));
}

}  // namespace

Picture RenderPicture(int width, int height, int samples, const Shader& shade) {
  Picture picture{width, height, {}};
  // Sizes in size_t, so width × height × 3 cannot overflow int.
  picture.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  std::size_t at = 0;
  // Row by row from the top, three bytes per pixel, matching Picture's layout.
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      const Rgb c = ShadePixel(px, py, width, height, samples, shade);
      picture.rgb[at++] = ToByte(c.r);
      picture.rgb[at++] = ToByte(c.g);
      picture.rgb[at++] = ToByte(c.b);
    }
  }
  return picture;
}

}  // namespace scenegen
