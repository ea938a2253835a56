// Creation and teardown of the OpenGL context.
#include "render/platform/gl/gl_context.h"

#include <epoxy/gl.h>

#include "app/platform/sdl/sdl_video.h"

namespace gl_backend {
namespace {

// "OpenGL <version> (<renderer>)" of the current context.
std::string VersionAndRenderer() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string("OpenGL ") + (version != nullptr ? version : "?") + " (" +
         (renderer != nullptr ? renderer : "?") + ")";
}

// Why there is no 3.3 core context, for the failure line: a context without a version or profile
// request shows what the driver offers instead; none at all means that no driver could be loaded.
std::string WhyNoCoreContext(SDL_Window* window) {
  const std::string reason = SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  const SDL_GLContext probe = SDL_GL_CreateContext(window);
  std::string offered = "no OpenGL driver could be loaded";
  if (probe != nullptr && SDL_GL_MakeCurrent(window, probe) == 0)
    offered = "the driver offers only " + VersionAndRenderer();
  if (probe != nullptr) {
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(probe);
  }
  sdl_video::SetGlAttributes();
  return "OpenGL 3.3 core is missing: " + offered + " (" + reason + ")";
}

}  // namespace

GlContext::~GlContext() {
  if (context_ != nullptr) {
    if (SDL_GL_GetCurrentContext() == context_)
      SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
  }
  if (videoHeld_)
    sdl_video::Close();
}

bool GlContext::Open(SDL_Window* window, std::string& error) {
  if (window == nullptr) {
    error = "no window";
    return false;
  }
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0) {
    error = "the window was not created for OpenGL";
    return false;
  }
  if (!sdl_video::Open(error))
    return false;
  videoHeld_ = true;
  window_ = window;
  // The attributes the window was made with, set again: only the current values count here.
  sdl_video::SetGlAttributes();
  context_ = SDL_GL_CreateContext(window);
  if (context_ == nullptr) {
    error = WhyNoCoreContext(window);
    return false;
  }
  if (SDL_GL_MakeCurrent(window, context_) != 0) {
    error = std::string("cannot make the OpenGL context current: ") + SDL_GetError();
    return false;
  }
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 core is missing: the driver offers only " + VersionAndRenderer();
    return false;
  }
  return true;
}

void GlContext::MakeCurrent() const {
  if (context_ != nullptr && SDL_GL_GetCurrentContext() != context_) {
    SDL_GL_MakeCurrent(window_, context_);
  }
}

bool GlContext::HasClipControl() const {
  return epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
}

bool GlContext::HasTextureStorage() const {
  return epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
}

}  // namespace gl_backend
