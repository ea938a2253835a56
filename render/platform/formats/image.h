// JPEG decoding into 8-bit RGBA pixels for texture upload, and the mip chain of a decoded picture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace image {

// Decoded pixels, rows top to bottom, four bytes (R, G, B, A = 255) per pixel.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Decodes a JPEG; returns false with a one-line reason in `error` on any failure. Never crashes.
bool DecodeJpeg(std::string_view bytes, Image& out, std::string& error);

// The picture followed by each smaller level down to 1x1, as texture levels are sized: every level
// halves each side (rounding down, at least 1). A pixel (x, y) of a level is the rounded mean of
// the pixels (2x..2x+1, 2y..2y+1) of the level above; a side of 1 repeats its pixel, and the last
// row or column of an odd side is left out. Level 0 is `picture` itself.
std::vector<Image> MipChain(Image picture);

// Reads a whole file; returns false with a reason in `error` when it cannot be read.
bool ReadFile(const std::string& path, std::string& out, std::string& error);

}  // namespace image
