// What one device draws with: its context, the emulated pipeline, the text renderer, the renderer
// of pre-transformed vertices and the cache of what it loaded. The device and every resource it
// created share it, so whichever of them goes last tears the context down.
#pragma once

#include <cstddef>

#include "render/platform/gl/asset_cache.h"
#include "render/platform/gl/fixed_function.h"
#include "render/platform/gl/gl_context.h"
#include "render/platform/gl/screen_vertices.h"
#include "render/platform/gl/text_renderer.h"

namespace gl_backend {

class GlTexture;

// What the cache keeps of assets nobody uses. Both light systems together load 9 textures (10.7 MiB
// with their mip chains), 3 meshes (0.2 MiB) and one font atlas (50 KiB), 10.9 MiB in all: all of
// it stays loaded across a switch, and little beyond it.
inline constexpr std::size_t kAssetBudgetBytes = std::size_t{12} << 20;

struct GlCore {
  GlCore() = default;
  GlCore(const GlCore&) = delete;
  GlCore& operator=(const GlCore&) = delete;
  // The GL objects below are deleted with their own context current, then the context goes.
  ~GlCore() { context.MakeCurrent(); }

  GlContext context;               // declared first: destroyed last
  FixedFunctionPipeline pipeline;  // scene draws
  TextRenderer text;               // font draws
  ScreenVertexRenderer screen;     // pre-transformed coloured triangles
  int backBufferWidth = 0;         // pixels, the space text is laid out in
  int backBufferHeight = 0;
  bool textureStorage = false;  // textures get immutable storage (glTexStorage2D)
  // Declared after the context: the assets kept here are deleted while it still exists.
  AssetCache assets{kAssetBudgetBytes};
  const GlTexture* boundTexture = nullptr;  // the texture handle bound last (observed)
};

}  // namespace gl_backend
