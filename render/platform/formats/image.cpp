// JPEG decoding through TurboJPEG into top-down RGBA pixels, and whole-file reading for the
// loaders.
#include "render/platform/formats/image.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace image {
namespace {

// Largest accepted side, and largest accepted pixel count (256 MiB of RGBA).
constexpr int kMaxSide = 16384;
constexpr long long kMaxPixels = 64LL << 20;

// Lets a unique_ptr own the TurboJPEG decoder, so every early return in DecodeJpeg destroys it.
struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Closes the file when the owning pointer leaves scope, including on the early error returns of
// ReadFile.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Stores the message and returns false, so callers can report and fail in one statement.
bool Fail(std::string& error, const std::string& message) {
  error = message;
  return false;
}

// Rejects non-positive sides, sides above 16384 and areas above kMaxPixels. The product is taken
// in long long so it cannot overflow int. Example: 16384 x 16384 is 268435456 pixels, above
// 67108864, so it fails although each side fits.
bool CheckSize(int width, int height, std::string& error) {
  const bool fits = width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
                    static_cast<long long>(width) * height <= kMaxPixels;
  if (fits) {
    return true;
  }
  return Fail(error, "JPEG size " + std::to_string(width) + "x" + std::to_string(height) +
                         " is out of range");
}

// The pixels of `from` averaged two by two into a level of half its size.
Image HalfSize(const Image& from) {
  Image to;
  // Odd sides round down and a side of 1 stays 1, so a 5x1 level gives 2x1.
  to.width = std::max(from.width / 2, 1);
  to.height = std::max(from.height / 2, 1);
  to.rgba.resize(static_cast<std::size_t>(to.width) * static_cast<std::size_t>(to.height) * 4);
  const auto at = [&](int x, int y) {
    return from.rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(from.width) +
                               static_cast<std::size_t>(x)) *
                                  4;
  };
  std::uint8_t* out = to.rgba.data();
  for (int y = 0; y < to.height; ++y) {
    // Clamping repeats the single row of a 1-high source. For an odd height such as 5, the output
    // rows read source rows 0 to 3 only.
    const int y0 = std::min(2 * y, from.height - 1);
    const int y1 = std::min(2 * y + 1, from.height - 1);
    for (int x = 0; x < to.width; ++x) {
      const int x0 = std::min(2 * x, from.width - 1);
      const int x1 = std::min(2 * x + 1, from.width - 1);
      const std::uint8_t* a = at(x0, y0);
      const std::uint8_t* b = at(x1, y0);
      const std::uint8_t* c = at(x0, y1);
      const std::uint8_t* d = at(x1, y1);
      // Adding 2 rounds the mean to nearest. Example: 1, 2, 2, 2 sum to 7, and (7 + 2) / 4 gives
      // 2.
      for (int channel = 0; channel < 4; ++channel) {
        *out++ =
            static_cast<std::uint8_t>((a[channel] + b[channel] + c[channel] + d[channel] + 2) / 4);
      }
    }
  }
  return to;
}

}  // namespace

std::vector<Image> MipChain(Image picture) {
  std::vector<Image> levels;
  levels.push_back(std::move(picture));
  // Stops at 1x1. Example: a 4x2 picture yields 4x2, 2x1 and 1x1.
  while (levels.back().width > 1 || levels.back().height > 1)
    levels.push_back(HalfSize(levels.back()));
  return levels;
}

bool DecodeJpeg(std::string_view bytes, Image& out, std::string& error) {
  // Reset first so a failed call never leaves an earlier picture in `out`.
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
  // Only the header is read here, so the size limits are checked before the pixel buffer is
  // allocated.
  if (tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsampling, &colorspace) !=
      0) {
    return Fail(error, std::string("JPEG header: ") + tjGetErrorStr2(handle.get()));
  }
  if (!CheckSize(width, height, error)) {
    return false;
  }
  Image image;
  image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // Any warning (truncated or corrupt data) counts as failure, so a damaged file never loads as
  // a half-grey picture; the scan limit stops progressive files built to take forever.
  const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
  // A pitch of 0 lets TurboJPEG use width times 4 bytes per row for TJPF_RGBA, which matches the
  // buffer sized above.
  if (tjDecompress2(handle.get(), data, size, image.rgba.data(), width, 0, height, TJPF_RGBA,
                    flags) != 0) {
    return Fail(error, std::string("JPEG data: ") + tjGetErrorStr2(handle.get()));
  }
  image.width = width;
  image.height = height;
  // `out` receives the picture and its size only after the whole decode has succeeded.
  out = std::move(image);
  return true;
}

bool ReadFile(const std::string& path, std::string& out, std::string& error) {
  out.clear();
  const File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    return Fail(error, "cannot open " + path + ": " + std::strerror(errno));
  }
  std::string data;
  char buffer[65536];
  std::size_t got = 0;
  // fread returns 0 both at end of file and on error. The ferror check below tells the two cases
  // apart.
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    data.append(buffer, got);
  }
  if (std::ferror(file.get()) != 0) {
    return Fail(error, "cannot read " + path + ": " + std::strerror(errno));
  }
  // `out` is set only when the whole file was read. On failure it stays cleared.
  out = std::move(data);
  return true;
}

}  // namespace image
