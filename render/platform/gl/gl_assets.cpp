// Upload of decoded assets into the cache.
#include "render/platform/gl/gl_assets.h"

#include <memory>
#include <string>

#include "render/platform/gl/gl_font.h"
#include "render/platform/gl/gl_mesh.h"
#include "render/platform/gl/gl_texture.h"
#include "render/platform/gl/load_report.h"

namespace gl_backend {
namespace {

// The GPU asset of `decoded` and its size; null with the reason in `error` when it cannot be made.
std::unique_ptr<AssetCache::Asset> MakeAsset(const GlCore& core, Decoded& decoded,
                                             std::size_t& bytes, std::string& error) {
  if (auto* texture = std::get_if<DecodedTexture>(&decoded.asset)) {
    std::unique_ptr<TextureAsset> asset =
        TextureAsset::Upload(*texture, core.textureStorage, error);
    bytes = asset ? asset->Bytes() : 0;
    return asset;
  }
  if (auto* mesh = std::get_if<DecodedMesh>(&decoded.asset)) {
    auto asset = std::make_unique<MeshAsset>(*mesh);
    bytes = asset->Bytes();
    return asset;
  }
  auto asset = std::make_unique<FontAsset>(std::move(std::get<DecodedFont>(decoded.asset)));
  bytes = asset->Bytes();
  return asset;
}

// Uploads `decoded` and caches it; empty with `error` set (possibly empty: already reported)
// when it failed.
AssetCache::Lease Upload(GlCore& core, const LoadRequest& request, Decoded decoded,
                         std::string& error) {
  if (decoded.failed) {
    error = decoded.error;
    return {};
  }
  std::size_t bytes = 0;
  std::unique_ptr<AssetCache::Asset> asset = MakeAsset(core, decoded, bytes, error);
  if (asset == nullptr)
    return {};
  return core.assets.Insert(CacheKey(request), decoded.file, decoded.stamp, std::move(asset),
                            bytes);
}

}  // namespace

AssetCache::Lease Acquire(GlCore& core, const LoadRequest& request) {
  core.context.MakeCurrent();
  if (AssetCache::Lease cached = core.assets.Find(CacheKey(request)))
    return cached;
  std::string error;
  AssetCache::Lease loaded = Upload(core, request, Decode(request), error);
  if (!loaded && !error.empty()) {
    const bool font = request.kind == LoadRequest::Kind::font;
    ReportLoadFailure(KindName(request.kind),
                      font ? request.font.faceName.c_str() : request.path.c_str(), error);
  }
  return loaded;
}

void Preload(GlCore& core, std::vector<std::pair<LoadRequest, Decoded>> decoded) {
  core.context.MakeCurrent();
  std::string error;
  for (auto& [request, outcome] : decoded)
    Upload(core, request, std::move(outcome), error);
}

}  // namespace gl_backend
