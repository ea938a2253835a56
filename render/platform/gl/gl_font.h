// Fonts: a coverage atlas texture shared through the device's asset cache, and the handle each
// creation hands out, drawing text in back-buffer pixels over the scene.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "render/platform/device_backend.h"
#include "render/platform/font/font_atlas.h"
#include "render/platform/gl/asset_cache.h"
#include "render/platform/gl/asset_decode.h"
#include "render/platform/gl/gl_core.h"
#include "render/platform/ref_counted.h"

namespace gl_backend {

// One rasterised font with its atlas on the GPU, never changed after its upload.
class FontAsset : public AssetCache::Asset {
 public:
  // Takes the atlas of `font` and uploads it on the current context.
  explicit FontAsset(DecodedFont font);
  ~FontAsset() override;
  FontAsset(const FontAsset&) = delete;
  FontAsset& operator=(const FontAsset&) = delete;

  const font::FontAtlas& Atlas() const { return *atlas_; }
  GLuint Texture() const { return texture_; }
  // Bytes of the atlas, on the GPU and in memory.
  std::size_t Bytes() const;

 private:
  std::unique_ptr<font::FontAtlas> atlas_;  // glyph metrics and layout
  GLuint texture_ = 0;                      // owned R8 copy of the atlas
};

// What a font creation hands out: its own reference count and layout buffer over the shared
// atlas.
class GlFont : public RefCounted<ID3DXFont> {
 public:
  GlFont(std::shared_ptr<GlCore> core, AssetCache::Lease font);
  // Format 0 (left, top) with a null sprite only; returns the height of the laid-out lines, 0 for
  // an empty text or an unsupported call. Allocates nothing once the quad list has grown to fit.
  INT DrawTextA(ID3DXSprite* sprite, LPCSTR text, INT count, RECT* rect, DWORD format,
                D3DCOLOR color) override;

 private:
  ~GlFont() override;

  std::shared_ptr<GlCore> core_;        // keeps the context and its cache alive: declared first
  AssetCache::Lease font_;              // the shared atlas
  std::vector<font::GlyphQuad> quads_;  // layout of the current draw, capacity kept
};

}  // namespace gl_backend
