// Reading the picture back from the current OpenGL context.
#pragma once

#include <cstdint>
#include <vector>

namespace gl_backend {

// The lower-left `width` x `height` pixels of the current context's back buffer, rows top to
// bottom, three bytes (R, G, B) per pixel; drawing is finished first. After a Present the back
// buffer keeps its picture only where presenting swaps nothing, as on SDL's off-screen driver,
// whose windows are single pbuffers.
std::vector<std::uint8_t> ReadBackBuffer(int width, int height);

}  // namespace gl_backend
