// Vertex buffers of the OpenGL device: a GL buffer with a copy in main memory that Lock hands out,
// uploaded at Unlock. They hold the instances of instanced draws.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "render/platform/d3d9.h"
#include "render/platform/gl/gl_core.h"
#include "render/platform/ref_counted.h"

namespace gl_backend {

class GlVertexBuffer : public RefCounted<IDirect3DVertexBuffer9> {
 public:
  // A buffer of `length` bytes on the current context, zero-filled.
  GlVertexBuffer(std::shared_ptr<GlCore> core, UINT length);

  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  // Uploads the locked range; allocates nothing.
  HRESULT Unlock() override;

  GLuint Name() const { return name_; }
  UINT Length() const { return static_cast<UINT>(bytes_.size()); }

 private:
  // Unbinds the buffer from stream 1 when it is bound there, then deletes it.
  ~GlVertexBuffer() override;

  std::shared_ptr<GlCore> core_;      // keeps the context alive: declared first
  std::vector<unsigned char> bytes_;  // what Lock hands out
  GLuint name_ = 0;                   // owned
  bool locked_ = false;
  bool discard_ = false;  // the current lock lets the old contents go
  UINT lockOffset_ = 0;
  UINT lockSize_ = 0;
};

}  // namespace gl_backend
