// PNG files: the signature, then IHDR, one IDAT with every row (filter type 0) deflated, and IEND.
#include "scenegen/png.h"

#include <zlib.h>

#include <array>
#include <cstddef>

namespace scenegen {
namespace {

void AppendBig32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

// Length, type, data and the CRC over type and data.
void AppendChunk(std::string& out, const char* type, const std::string& data) {
  AppendBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  const auto* bytes = reinterpret_cast<const Bytef*>(body.data());
  AppendBig32(out, static_cast<std::uint32_t>(crc32(0L, bytes, static_cast<uInt>(body.size()))));
}

std::string Header(const RgbaPicture& picture) {
  std::string data;
  AppendBig32(data, static_cast<std::uint32_t>(picture.width));
  AppendBig32(data, static_cast<std::uint32_t>(picture.height));
  // 8 bits per channel, colour type 6 (RGBA), deflate, adaptive filtering, no interlace.
  data += std::string("\x08\x06\x00\x00\x00", 5);
  return data;
}

// Every row behind its filter-type byte 0 (none).
std::string Rows(const RgbaPicture& picture) {
  const std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
  std::string rows;
  rows.reserve((stride + 1) * static_cast<std::size_t>(picture.height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
    rows.push_back('\0');
    rows.append(reinterpret_cast<const char*>(picture.rgba.data() + y * stride), stride);
  }
  return rows;
}

}  // namespace

bool EncodePng(const RgbaPicture& picture, std::string& out, std::string& error) {
  const std::string rows = Rows(picture);
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::string deflated(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &size,
                reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    error = "zlib could not compress the picture";
    return false;
  }
  deflated.resize(size);
  out = "\x89PNG\r\n\x1a\n";
  AppendChunk(out, "IHDR", Header(picture));
  AppendChunk(out, "IDAT", deflated);
  AppendChunk(out, "IEND", "");
  return true;
}

}  // namespace scenegen
