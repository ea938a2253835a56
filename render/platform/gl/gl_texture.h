// Textures: the GL texture of one JPEG file with its whole mip chain, shared through the device's
// asset cache, and the handle each load hands out. Texture coordinate (0, 0) is the image's
// top-left pixel.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <memory>
#include <string>

#include "render/platform/d3d9.h"
#include "render/platform/gl/asset_cache.h"
#include "render/platform/gl/asset_decode.h"
#include "render/platform/gl/gl_core.h"
#include "render/platform/ref_counted.h"

namespace gl_backend {

// One texture on the GPU, never changed after its upload.
class TextureAsset : public AssetCache::Asset {
 public:
  // Uploads every level of `texture` on the current context: into immutable storage allocated
  // once (glTexStorage2D) when `immutableStorage`, level by level otherwise. Null with the reason
  // in `error` when level 0 exceeds the driver's largest texture.
  static std::unique_ptr<TextureAsset> Upload(const DecodedTexture& texture, bool immutableStorage,
                                              std::string& error);
  ~TextureAsset() override;

  GLuint Name() const { return name_; }
  // Bytes of all levels.
  std::size_t Bytes() const { return bytes_; }

 private:
  TextureAsset(GLuint name, std::size_t bytes) : name_(name), bytes_(bytes) {}

  GLuint name_ = 0;  // owned
  std::size_t bytes_ = 0;
};

// What a texture load hands out: its own reference count over the shared texture.
class GlTexture : public RefCounted<IDirect3DTexture9> {
 public:
  GlTexture(std::shared_ptr<GlCore> core, AssetCache::Lease texture);
  // The GL texture name.
  GLuint Name() const { return texture_.As<TextureAsset>().Name(); }

 private:
  // Unbinds the texture when this handle is the one bound, then gives the lease back.
  ~GlTexture() override;

  std::shared_ptr<GlCore> core_;  // keeps the context and its cache alive: declared first
  AssetCache::Lease texture_;
};

}  // namespace gl_backend
