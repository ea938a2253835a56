// PNG encoding of pictures with an alpha channel, through zlib.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scenegen {

// Pixels row by row from the top, four bytes (R, G, B, A) per pixel, not premultiplied.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Encodes `picture` as an 8-bit RGBA PNG without ancillary chunks, so the same picture always
// gives the same bytes; returns false with a reason in `error` when zlib fails.
bool EncodePng(const RgbaPicture& picture, std::string& out, std::string& error);

}  // namespace scenegen
