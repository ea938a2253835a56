// The least a program on this stack does before its first frame: SDL's video, a 1024x768 window
// with an OpenGL 3.3 core context made with the program's attributes, one clear and one swap.
// The reference for the program's start-up time. With --full-screen the window is made as the
// program's is: hidden, turned full screen, then shown (SDL then waits for a window manager to
// carry that out, up to 100 ms where there is none, as under Xvfb).
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/platform/sdl/sdl_video.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr unsigned kColorBufferBit = 0x00004000;  // GL_COLOR_BUFFER_BIT
constexpr unsigned kDepthBufferBit = 0x00000100;  // GL_DEPTH_BUFFER_BIT

using ClearFunction = void (*)(unsigned);

int Fail(const char* what) {
  std::fprintf(stderr, "bare_gl_window: %s: %s\n", what, SDL_GetError());
  return 1;
}

// Covers the display at the back-buffer size, full screen, then shows the window.
bool ShowFullScreen(SDL_Window* window) {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
    return false;
  mode.w = kWidth;
  mode.h = kHeight;
  SDL_SetWindowPosition(window, 0, 0);
  SDL_SetWindowSize(window, kWidth, kHeight);
  if (SDL_SetWindowDisplayMode(window, &mode) != 0 ||
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
    return false;
  }
  SDL_ShowWindow(window);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool fullScreen = argc > 1 && std::strcmp(argv[1], "--full-screen") == 0;
  std::string error;
  if (!sdl_video::Open(error)) {
    std::fprintf(stderr, "bare_gl_window: %s\n", error.c_str());
    return 1;
  }
  sdl_video::SetGlAttributes();
  const Uint32 shown = fullScreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        kWidth, kHeight, SDL_WINDOW_OPENGL | shown);
  if (window == nullptr)
    return Fail("window");
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr)
    return Fail("OpenGL 3.3 core context");
  SDL_GL_SetSwapInterval(0);
  if (fullScreen && !ShowFullScreen(window))
    return Fail("full screen");
  auto clear = reinterpret_cast<ClearFunction>(SDL_GL_GetProcAddress("glClear"));
  if (clear == nullptr)
    return Fail("glClear");
  clear(kColorBufferBit | kDepthBufferBit);
  SDL_GL_SwapWindow(window);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  sdl_video::Close();
  SDL_Quit();
  return 0;
}
