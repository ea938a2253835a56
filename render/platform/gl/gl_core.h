// What one device draws with: its context, the emulated pipeline, the text renderer and the
// renderer of pre-transformed vertices. The device
// and every resource it created share it, so whichever of them goes last tears the context down.
#pragma once

#include "render/platform/gl/fixed_function.h"
#include "render/platform/gl/gl_context.h"
#include "render/platform/gl/screen_vertices.h"
#include "render/platform/gl/text_renderer.h"

namespace gl_backend {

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
};

}  // namespace gl_backend
