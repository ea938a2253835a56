// SDL's video subsystem, the display check and the OpenGL attributes.
#include "app/platform/sdl/sdl_video.h"

#include <SDL.h>

#include <string_view>

namespace sdl_video {
namespace {

// The drivers SDL falls back on where there is no display: nobody sees their windows.
constexpr std::string_view kFallbackDrivers = "offscreen,dummy";

// Whether the comma-separated `list` holds `name`, in any case.
bool ListNames(std::string_view list, std::string_view name) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view entry = list.substr(0, comma);
    if (entry.size() == name.size() &&
        SDL_strncasecmp(entry.data(), name.data(), name.size()) == 0) {
      return true;
    }
    if (comma == std::string_view::npos)
      break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

bool ShowsWindows(const char* driver, const char* asked) {
  if (driver == nullptr || *driver == '\0')
    return false;
  if (!ListNames(kFallbackDrivers, driver))
    return true;
  return asked != nullptr && ListNames(asked, driver);
}

bool Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no video: ") + SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (ShowsWindows(driver, SDL_GetHint(SDL_HINT_VIDEODRIVER)))
    return true;
  error =
      std::string("no display (SDL would fall back on ") + (driver != nullptr ? driver : "?") + ")";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return false;
}

void Close() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SetGlAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

}  // namespace sdl_video
