// The part of loading that needs no OpenGL context: reading a file and turning it into what is
// uploaded (a texture's decoded levels, a mesh's buffers), or rasterising a font. Runs on any
// thread; the upload follows on the device's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "render/platform/device_backend.h"
#include "render/platform/font/font_atlas.h"
#include "render/platform/formats/image.h"
#include "render/platform/formats/xfile.h"
#include "render/platform/gl/asset_cache.h"

namespace gl_backend {

// A JPEG decoded with its whole mip chain, level 0 first.
struct DecodedTexture {
  std::vector<image::Image> levels;
};

// The index range of one attribute of a mesh.
struct MeshSubset {
  std::uint32_t attribute = 0;
  std::uint32_t first = 0;  // first index
  std::uint32_t count = 0;  // number of indices
};

// A mesh with its triangles grouped by attribute, so that each subset is one index range.
struct DecodedMesh {
  std::vector<xfile::Vertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<MeshSubset> subsets;  // by ascending attribute
};

// A font rasterised into its atlas.
struct DecodedFont {
  std::unique_ptr<font::FontAtlas> atlas;
};

// The outcome of decoding one load request.
struct Decoded {
  // The file read (for a font, the font file chosen) and its stamp taken before reading; no
  // stamp when the file was no regular file or could not be looked at.
  std::string file;
  std::optional<FileStamp> stamp;
  bool failed = false;
  std::string error;  // why it failed; empty when the reason was already reported
  std::variant<std::monostate, DecodedTexture, DecodedMesh, DecodedFont> asset;
};

// Reads and decodes what `request` asks for. Never throws for bad input: a failure comes back in
// `failed` and `error`.
Decoded Decode(const LoadRequest& request);

// The name the request's asset is cached under: kind and path, or for a font its face, height,
// weight and slant (all the font takes from the request).
std::string CacheKey(const LoadRequest& request);

// "mesh", "texture" or "font", for failure reports.
const char* KindName(LoadRequest::Kind kind);

}  // namespace gl_backend
