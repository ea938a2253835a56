// Back-buffer readback: OpenGL's rows run bottom to top, pictures' top to bottom.
#include "render/platform/gl/readback.h"

#include <epoxy/gl.h>

#include <cstring>

namespace gl_backend {

std::vector<std::uint8_t> ReadBackBuffer(int width, int height) {
  if (width <= 0 || height <= 0)
    return {};
  // Three bytes per pixel with no padding, because pack alignment is set to 1 below; 640 pixels
  // make a 1920-byte row.
  const auto row = static_cast<std::size_t>(width) * 3;
  const auto rows = static_cast<std::size_t>(height);
  std::vector<std::uint8_t> bottomUp(row * rows);
  GLint alignment = 4;
  // The caller's pack alignment is saved and restored after the read.
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  std::vector<std::uint8_t> topDown(bottomUp.size());
  for (std::size_t y = 0; y < rows; ++y)
    std::memcpy(&topDown[y * row], &bottomUp[(rows - 1 - y) * row], row);
  return topDown;
}

}  // namespace gl_backend
