// JPEG decoding into 8-bit RGBA pixels for texture upload, and the mip chain of a decoded picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace image {

// Largest JPEG file read, in bytes; a picture of kMaxPixels needs a few MiB at high quality.
inline constexpr std::size_t kMaxFileSize = std::size_t{8} << 20;
// Largest side, and largest pixel count (8 MiB of RGBA), of a picture that is decoded.
inline constexpr int kMaxSide = 16384;
inline constexpr long long kMaxPixels = 2LL << 20;
// Pixels one byte of a file can plausibly stand for: Huffman-coded data spends at least one bit on
// each 8x8 block it codes, so a file of n bytes holds at most n * 512 pixels.
inline constexpr long long kMaxPixelsPerByte = 512;

// Decoded pixels, rows top to bottom, four bytes (R, G, B, A = 255) per pixel.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Decodes a JPEG; returns false with a one-line reason in `error` on any failure. Never crashes.
// A size beyond the limits above, or more pixels than `bytes` can plausibly hold, is refused from
// the header before any buffer of that size exists.
bool DecodeJpeg(std::string_view bytes, Image& out, std::string& error);

// The picture followed by each smaller level down to 1x1, as texture levels are sized: every level
// halves each side (rounding down, at least 1). A pixel (x, y) of a level is the rounded mean of
// the pixels (2x..2x+1, 2y..2y+1) of the level above; a side of 1 repeats its pixel, and the last
// row or column of an odd side is left out. Level 0 is `picture` itself.
std::vector<Image> MipChain(Image picture);

}  // namespace image
