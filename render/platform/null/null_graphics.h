// A graphics backend that draws nothing: every device call succeeds and does nothing, no file is
// read. The recorder and the exhaustive check run the program's frame logic on it without a screen;
// long runs and benchmarks measure the renderer without drawing.
#pragma once

#include "render/platform/device_backend.h"

namespace nullgfx {

// How the backend hands out its objects.
enum class Objects {
  // One device, mesh, texture and font for the whole process: loading and drawing allocate
  // nothing and releasing frees nothing. Vertex buffers are each their own, as their memory is.
  shared,
  // A new heap object for every device, mesh, texture and font, destroyed at its last Release as
  // the real backend's are: for measuring memory across many loads.
  fresh,
};

// The process-wide backend of that kind; install it with SetGraphicsBackend.
GraphicsBackend& Backend(Objects objects = Objects::shared);

}  // namespace nullgfx
