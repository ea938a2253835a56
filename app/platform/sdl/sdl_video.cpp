// SDL's video subsystem, the display check and the OpenGL attributes.
#include "app/platform/sdl/sdl_video.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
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

// Whether libdbus finds a session bus without launching one: an address in the environment, or
// else the user's bus in XDG_RUNTIME_DIR, where it looks next.
bool SessionBusKnown() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0')
    return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0')
    return false;
  struct stat bus {};
  return stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode);
}

}  // namespace

void SetEnvironmentDefaults() {
  // The program reads keys, never text: Xlib's input method need not parse the locale's compose
  // table (thousands of lines, some 15 ms of every start) unless the user named a file.
  setenv("XCOMPOSEFILE", "/dev/null", 0);
  // Where libdbus knows of no session bus, SDL's first start of a subsystem has it fork
  // dbus-launch straight from the process, whose other threads (the decoding workers) may run by
  // then: the child, before its exec, may wait forever for a lock one of them held. An address of
  // no known transport fails at once, and SDL goes on without the bus, which the program does not
  // need (it reads keys, not text; the screen saver is held off through X11 then).
  if (!SessionBusKnown())
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

bool ShowsWindows(const char* driver, const char* asked) {
  if (driver == nullptr || *driver == '\0')
    return false;
  if (!ListNames(kFallbackDrivers, driver))
    return true;
  return asked != nullptr && ListNames(asked, driver);
}

bool Open(std::string& error) {
  SetEnvironmentDefaults();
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
