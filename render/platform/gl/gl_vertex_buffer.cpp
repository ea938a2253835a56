// Locking, uploading and releasing vertex buffers.
#include "render/platform/gl/gl_vertex_buffer.h"

#include <utility>

namespace gl_backend {

GlVertexBuffer::GlVertexBuffer(std::shared_ptr<GlCore> core, UINT length)
    : core_(std::move(core)), bytes_(length) {
  GLint previous = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
  glGenBuffers(1, &name_);
  glBindBuffer(GL_ARRAY_BUFFER, name_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(length), bytes_.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previous));
}

GlVertexBuffer::~GlVertexBuffer() {
  core_->context.MakeCurrent();
  core_->pipeline.ForgetInstanceBuffer(name_);
  glDeleteBuffers(1, &name_);
}

HRESULT GlVertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (data == nullptr)
    return D3DERR_INVALIDCALL;
  *data = nullptr;
  const UINT length = Length();
  if (size == 0 && offset <= length)
    size = length - offset;
  if (locked_ || offset > length || size > length - offset)
    return D3DERR_INVALIDCALL;
  locked_ = true;
  discard_ = (flags & D3DLOCK_DISCARD) != 0;
  lockOffset_ = offset;
  lockSize_ = size;
  *data = bytes_.data() + offset;
  return D3D_OK;
}

HRESULT GlVertexBuffer::Unlock() {
  if (!locked_)
    return D3DERR_INVALIDCALL;
  locked_ = false;
  GLint previous = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
  glBindBuffer(GL_ARRAY_BUFFER, name_);
  // Discarding orphans the old storage, so that a draw still reading it does not hold up the
  // upload; only what was locked is written, as the rest is undefined after a discard.
  if (discard_) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes_.size()), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(lockOffset_),
                  static_cast<GLsizeiptr>(lockSize_), bytes_.data() + lockOffset_);
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previous));
  return D3D_OK;
}

}  // namespace gl_backend
