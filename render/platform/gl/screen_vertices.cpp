// Screen-space coloured triangles: positions in pixels mapped to clip space in the vertex shader,
// D3DCOLOR bytes read as BGRA, no texture and no lighting.
#include "render/platform/gl/screen_vertices.h"

#include <algorithm>

#include "render/platform/gl/shader_program.h"

namespace gl_backend {
namespace {

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColor;
uniform vec2 uScreen;
uniform bool uRemapDepth;
out vec4 vColor;

void main() {
  float z = uRemapDepth ? aPosition.z * 2.0 - 1.0 : aPosition.z;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, z,
                     1.0);
  vColor = aColor;
}
)";

// Each pixel takes the interpolated vertex colour as it stands.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;

void main() {
  fragColor = vColor;
}
)";

// Vertices the buffer holds before it first grows: a full signal plan needs a few thousand.
constexpr std::size_t kInitialCapacity = 8192;

}  // namespace

ScreenVertexRenderer::~ScreenVertexRenderer() {
  // Each name is deleted only when it was created, so a renderer whose Init failed or never ran
  // deletes nothing it lacks.
  if (program_ != 0)
    glDeleteProgram(program_);
  if (vertexArray_ != 0)
    glDeleteVertexArrays(1, &vertexArray_);
  if (buffer_ != 0)
    glDeleteBuffers(1, &buffer_);
}

bool ScreenVertexRenderer::Init(bool remapDepth, std::string& error) {
  // On a link failure it returns before any buffer is made, with program_ still 0.
  program_ = LinkProgram(kVertexShader, kFragmentShader, error);
  if (program_ == 0)
    return false;
  screenLocation_ = glGetUniformLocation(program_, "uScreen");
  // uRemapDepth is set once here, as a uniform stays in the program; the caller's program, vertex
  // array and buffer bindings are restored at the end.
  const SavedState saved = Save();
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "uRemapDepth"), remapDepth ? 1 : 0);
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  capacity_ = kInitialCapacity;
  // Allocated empty; every draw writes its vertices from offset 0.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(ScreenColorVertex)),
               nullptr, GL_STREAM_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(ScreenColorVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ScreenColorVertex, x)));
  // A D3DCOLOR (0xAARRGGBB) lies in memory as the bytes B, G, R, A.
  glEnableVertexAttribArray(1);
  // A size of GL_BGRA reorders the bytes into RGBA and GL_TRUE scales each byte to 0..1; for
  // example 0xFF00FF00 arrives as opaque green (0, 1, 0, 1).
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(ScreenColorVertex, color)));
  Restore(saved);
  return true;
}

void ScreenVertexRenderer::Draw(const ScreenColorVertex* vertices, std::size_t count, int width,
                                int height) {
  // Empty draws return at once, and a zero size never reaches the division by uScreen in the
  // shader.
  if (count == 0 || width <= 0 || height <= 0)
    return;
  const SavedState saved = Save();
  glUseProgram(program_);
  glUniform2f(screenLocation_, static_cast<float>(width), static_cast<float>(height));
  glBindVertexArray(vertexArray_);
  // Upload binds buffer_ itself; the attribute pointers already recorded in the vertex array keep
  // reading from it.
  Upload(vertices, count);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
  Restore(saved);
}

void ScreenVertexRenderer::Upload(const ScreenColorVertex* vertices, std::size_t count) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  if (count > capacity_) {
    // Grows to twice the capacity, or to the count when that is larger: with 8192 vertices held,
    // 10000 vertices give 16384 and 20000 give 20000. Reallocating drops the old contents, which
    // the write from offset 0 replaces.
    capacity_ = std::max(count, capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(ScreenColorVertex)),
                 nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(ScreenColorVertex)),
                  vertices);
}

// Queries the three bindings that Draw and Init change.
ScreenVertexRenderer::SavedState ScreenVertexRenderer::Save() {
  SavedState s;
  glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vertexArray);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.arrayBuffer);
  return s;
}

void ScreenVertexRenderer::Restore(const SavedState& s) {
  // Restores even a previous value of 0, so no program or vertex array stays bound when none was
  // before.
  glUseProgram(static_cast<GLuint>(s.program));
  glBindVertexArray(static_cast<GLuint>(s.vertexArray));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(s.arrayBuffer));
}

}  // namespace gl_backend
