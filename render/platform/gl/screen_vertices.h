// Draws triangles of vertices given in back-buffer pixels with their own colours
// (ScreenColorVertex) under the depth, cull and blend state the device's render states have set,
// and leaves every other GL state it touches as it found it.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <string>

#include "render/platform/d3d9.h"

namespace gl_backend {

class ScreenVertexRenderer {
 public:
  ScreenVertexRenderer() = default;
  ScreenVertexRenderer(const ScreenVertexRenderer&) = delete;
  ScreenVertexRenderer& operator=(const ScreenVertexRenderer&) = delete;
  ~ScreenVertexRenderer();

  // Builds the program, the vertex buffer and its layout; `remapDepth` maps depth 0..1 to OpenGL's
  // -1..1 where glClipControl is not used. False with a reason in `error`.
  bool Init(bool remapDepth, std::string& error);
  // Draws `count` vertices as a triangle list for a back buffer of `width` x `height` pixels.
  // Allocates nothing once the buffer has grown to fit.
  void Draw(const ScreenColorVertex* vertices, std::size_t count, int width, int height);

 private:
  // The GL state Draw changes, as it was before.
  struct SavedState {
    GLint program = 0;
    GLint vertexArray = 0;
    GLint arrayBuffer = 0;
  };

  static SavedState Save();
  static void Restore(const SavedState& saved);
  void Upload(const ScreenColorVertex* vertices, std::size_t count);

  GLuint program_ = 0;        // owned
  GLuint vertexArray_ = 0;    // owned
  GLuint buffer_ = 0;         // owned vertex buffer
  std::size_t capacity_ = 0;  // vertices the buffer holds
  GLint screenLocation_ = -1;
};

}  // namespace gl_backend
