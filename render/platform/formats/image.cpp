// JPEG decoding through TurboJPEG into top-down RGBA pixels.
#include "render/platform/formats/image.h"

#include <turbojpeg.h>

#include <memory>
#include <utility>

namespace image {
namespace {

struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

bool Fail(std::string& error, const std::string& message) {
  error = message;
  return false;
}

std::string SizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// The header's size within the limits, and no larger than the file can hold.
bool CheckSize(int width, int height, std::size_t fileSize, std::string& error) {
  const long long pixels = static_cast<long long>(width) * height;
  const bool fits =
      width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && pixels <= kMaxPixels;
  if (!fits)
    return Fail(error, "JPEG size " + SizeText(width, height) + " is out of range");
  if (pixels > static_cast<long long>(fileSize) * kMaxPixelsPerByte) {
    return Fail(error, "JPEG size " + SizeText(width, height) + " cannot be held by " +
                           std::to_string(fileSize) + " bytes");
  }
  return true;
}

}  // namespace

bool DecodeJpeg(std::string_view bytes, Image& out, std::string& error) {
  out = Image{};
  if (bytes.empty()) {
    return Fail(error, "empty JPEG data");
  }
  const Handle handle(tjInitDecompress());
  if (!handle) {
    return Fail(error, "cannot create a JPEG decoder");
  }
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto size = static_cast<unsigned long>(bytes.size());
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsampling, &colorspace) !=
      0) {
    return Fail(error, std::string("JPEG header: ") + tjGetErrorStr2(handle.get()));
  }
  if (!CheckSize(width, height, bytes.size(), error)) {
    return false;
  }
  Image image;
  image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // Any warning (truncated or corrupt data) counts as failure, so a damaged file never loads as
  // a half-grey picture; the scan limit stops progressive files built to take forever.
  const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
  if (tjDecompress2(handle.get(), data, size, image.rgba.data(), width, 0, height, TJPF_RGBA,
                    flags) != 0) {
    return Fail(error, std::string("JPEG data: ") + tjGetErrorStr2(handle.get()));
  }
  image.width = width;
  image.height = height;
  out = std::move(image);
  return true;
}

}  // namespace image
