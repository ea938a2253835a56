// Loading helpers shared by the asset tests.
#include "tests/assets/asset_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>

#include "files/BoundedFile.h"

namespace assets_test {

std::string SourceRoot() {
  return KZ_SOURCE_ROOT;
}

// For example, "models/traffic.x" gives "traffic". When no dot follows the last slash, the
// unsigned length wraps to a large value and substr takes the rest of the path.
std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string name;
  for (const char c : path.substr(start, path.rfind('.') - start)) {
    // The cast keeps negative char values out of isalnum, which accepts only values representable
    // as unsigned char.
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      name += c;
    }
  }
  return name;
}

bool ReadAsset(const std::string& root, const std::string& relative, std::string& bytes) {
  std::string error;
  // Only names ending in ".x" get the mesh size limit; every other file gets the image limit. The
  // length test sends the bare name ".x" to the image limit.
  const bool mesh = relative.size() > 2 && relative.substr(relative.size() - 2) == ".x";
  const std::size_t limit = mesh ? xfile::kMaxFileSize : image::kMaxFileSize;
  // ADD_FAILURE records a failure without stopping the test, so callers must check the false
  // return themselves.
  if (!files::ReadBounded(root + "/" + relative, limit, bytes, error)) {
    ADD_FAILURE() << relative << ": " << error;
    return false;
  }
  return true;
}

bool LoadMesh(const std::string& relative, xfile::Mesh& mesh) {
  std::string bytes;
  std::string error;
  if (!ReadAsset(SourceRoot(), relative, bytes)) {
    return false;
  }
  if (!xfile::Parse(bytes, mesh, error)) {
    ADD_FAILURE() << relative << ": " << error;
    return false;
  }
  return true;
}

bool LoadImage(const std::string& relative, image::Image& picture, const std::string& root) {
  std::string bytes;
  std::string error;
  // An empty root stands for the repository root.
  if (!ReadAsset(root.empty() ? SourceRoot() : root, relative, bytes)) {
    return false;
  }
  if (!image::DecodeJpeg(bytes, picture, error)) {
    ADD_FAILURE() << relative << ": " << error;
    return false;
  }
  return true;
}

// The block is centred on the pixel floor(u × width), floor(v × height). Coordinates outside the
// picture are clamped, so edge pixels are repeated and the count is always (2r+1)². For example,
// at u = 0 with radius 2, the columns used are 0, 0, 0, 1, 2. u = 1.0 lands on the last column.
// Alpha is ignored.
Colour MeanAround(const image::Image& picture, double u, double v, int radius) {
  const int cx = static_cast<int>(std::floor(u * picture.width));
  const int cy = static_cast<int>(std::floor(v * picture.height));
  Colour sum;
  int count = 0;
  for (int y = cy - radius; y <= cy + radius; ++y) {
    for (int x = cx - radius; x <= cx + radius; ++x) {
      const int px = std::clamp(x, 0, picture.width - 1);
      const int py = std::clamp(y, 0, picture.height - 1);
      const std::size_t at =
          (static_cast<std::size_t>(py) * static_cast<std::size_t>(picture.width) +
           static_cast<std::size_t>(px)) *
          4;
      sum.r += picture.rgba[at];
      sum.g += picture.rgba[at + 1];
      sum.b += picture.rgba[at + 2];
      ++count;
    }
  }
  return {sum.r / count, sum.g / count, sum.b / count};
}

}  // namespace assets_test
