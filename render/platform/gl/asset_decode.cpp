// Reading, decoding and preparing assets for upload.
#include "render/platform/gl/asset_decode.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <numeric>
#include <utility>

#include "files/BoundedFile.h"

namespace gl_backend {
namespace {

// Turns a load request into data ready for upload. A texture is read within a size bound, decoded
// as JPEG and expanded into a mip chain. A mesh is read, parsed, checked and regrouped so that
// each attribute's triangles form one contiguous index range. A font is rasterised into an atlas,
// and the file the atlas chose is then stamped. Every failure goes through Failed, which keeps the
// file and stamp already set, and Decode turns an allocation failure into an ordinary failure;
// CacheKey names requests from the same normalised font fields that decoding uses.
Decoded Failed(Decoded decoded, std::string error) {
  decoded.failed = true;
  decoded.error = std::move(error);
  return decoded;
}

std::size_t TriangleCount(const xfile::Mesh& mesh) {
  return mesh.indices.size() / 3;
}

// Every index points at a vertex and every triangle has an attribute.
bool Consistent(const xfile::Mesh& mesh) {
  // The multiple-of-three test comes first because TriangleCount rounds down: seven indices would
  // count as two triangles and could pass the attribute check.
  if (mesh.indices.size() % 3 != 0 || mesh.attributes.size() != TriangleCount(mesh))
    return false;
  return std::all_of(mesh.indices.begin(), mesh.indices.end(),
                     [&](std::uint32_t i) { return i < mesh.vertices.size(); });
}

// Triangle numbers ordered by attribute, keeping the file's order within an attribute.
std::vector<std::uint32_t> TrianglesByAttribute(const xfile::Mesh& mesh) {
  std::vector<std::uint32_t> order(TriangleCount(mesh));
  std::iota(order.begin(), order.end(), 0u);
  // Stable sorting keeps the file's order inside an attribute: attributes 2, 0, 2, 0 give the
  // order 1, 3, 0, 2.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return mesh.attributes[a] < mesh.attributes[b];
  });
  return order;
}

DecodedMesh GroupByAttribute(xfile::Mesh mesh) {
  DecodedMesh out;
  out.indices.reserve(mesh.indices.size());
  for (const std::uint32_t triangle : TrianglesByAttribute(mesh)) {
    const std::uint32_t attribute = mesh.attributes[triangle];
    // After sorting, equal attributes are adjacent, so each attribute opens exactly one subset;
    // the order above gives attribute 0 at first 0 with count 6, then attribute 2 at first 6 with
    // count 6.
    if (out.subsets.empty() || out.subsets.back().attribute != attribute) {
      out.subsets.push_back(
          MeshSubset{attribute, static_cast<std::uint32_t>(out.indices.size()), 0});
    }
    for (std::size_t corner = 0; corner < 3; ++corner)
      out.indices.push_back(mesh.indices[std::size_t{triangle} * 3 + corner]);
    out.subsets.back().count += 3;
  }
  out.vertices = std::move(mesh.vertices);
  return out;
}

Decoded DecodeTexture(Decoded decoded) {
  std::string bytes;
  std::string error;
  image::Image picture;
  if (!files::ReadBounded(decoded.file, image::kMaxFileSize, bytes, error) ||
      !image::DecodeJpeg(bytes, picture, error)) {
    return Failed(std::move(decoded), error);
  }
  decoded.asset = DecodedTexture{image::MipChain(std::move(picture))};
  return decoded;
}

Decoded DecodeMesh(Decoded decoded) {
  std::string bytes;
  std::string error;
  xfile::Mesh mesh;
  if (!files::ReadBounded(decoded.file, xfile::kMaxFileSize, bytes, error) ||
      !xfile::Parse(bytes, mesh, error)) {
    return Failed(std::move(decoded), error);
  }
  // This check runs before grouping, which reads an attribute for every triangle and would
  // otherwise read past the attributes.
  if (!Consistent(mesh))
    return Failed(std::move(decoded), "inconsistent mesh data");
  decoded.asset = GroupByAttribute(std::move(mesh));
  return decoded;
}

font::FontRequest FontRequestFor(const FontDesc& desc) {
  font::FontRequest request;
  request.height = desc.height;
  // A zero weight becomes FW_NORMAL, so a request left at zero and one asking for normal weight
  // decode alike and, through CacheKey, share a cache entry.
  request.weight = desc.weight == 0 ? static_cast<int>(FW_NORMAL) : static_cast<int>(desc.weight);
  request.italic = desc.italic != FALSE;
  request.face = desc.faceName;
  return request;
}

Decoded DecodeFont(const FontDesc& desc) {
  Decoded decoded;
  std::string error;
  std::unique_ptr<font::FontAtlas> atlas = font::FontAtlas::Create(FontRequestFor(desc), error);
  if (atlas == nullptr)
    return Failed(std::move(decoded), error);
  // The font file is known only once the atlas has chosen it, so its stamp is taken here rather
  // than before reading.
  decoded.file = atlas->FilePath();
  decoded.stamp = StampOf(decoded.file);
  decoded.asset = DecodedFont{std::move(atlas)};
  return decoded;
}

Decoded DecodeRequest(const LoadRequest& request) {
  if (request.kind == LoadRequest::Kind::font)
    return DecodeFont(request.font);
  Decoded decoded;
  decoded.file = request.path;
  // Taken before reading: a change while reading shows as a changed file at the next load.
  decoded.stamp = StampOf(request.path);
  if (request.kind == LoadRequest::Kind::texture)
    return DecodeTexture(std::move(decoded));
  return DecodeMesh(std::move(decoded));
}

}  // namespace

Decoded Decode(const LoadRequest& request) {
  // A file whose decoded size the memory cannot hold fails like any other bad file.
  try {
    return DecodeRequest(request);
  } catch (const std::bad_alloc&) {
    Decoded decoded;
    decoded.file = request.path;
    return Failed(std::move(decoded), "out of memory");
  }
}

std::string CacheKey(const LoadRequest& request) {
  if (request.kind != LoadRequest::Kind::font)
    return std::string(KindName(request.kind)) + ":" + request.path;
  const font::FontRequest font = FontRequestFor(request.font);
  return "font:" + font.face + "/" + std::to_string(font.height) + "/" +
         std::to_string(font.weight) + (font.italic ? "/italic" : "");
}

const char* KindName(LoadRequest::Kind kind) {
  switch (kind) {
    case LoadRequest::Kind::mesh:
      return "mesh";
    case LoadRequest::Kind::texture:
      return "texture";
    case LoadRequest::Kind::font:
      break;
  }
  return "font";
}

}  // namespace gl_backend
