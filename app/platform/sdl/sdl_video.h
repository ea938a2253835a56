// SDL's video, opened in one place for the window layer, the drawing layer, the tests and the
// benchmarks: with the one answer to whether the driver SDL chose shows windows to the user, and
// the attributes every OpenGL window and context of the program is made with.
#pragma once

#include <string>

namespace sdl_video {

// Whether windows on the video driver `driver` can be seen. Without a display SDL falls back on
// its offscreen or dummy driver on its own; those count only when `asked` (SDL's video-driver
// hint: one name or a comma-separated list, in any case) names them. No driver shows nothing.
bool ShowsWindows(const char* driver, const char* asked);

// Takes one reference on SDL's video subsystem, on a driver that shows windows; false with the
// reason in `error` otherwise, holding no reference then.
bool Open(std::string& error);
// Gives back one reference that Open took.
void Close();

// Sets the attributes of the program's OpenGL windows and contexts: OpenGL 3.3 core, 8 bits for
// each of red, green and blue, a 16-bit depth buffer, double-buffered. Only the values current
// when a window or a context is made count, so they are set before each.
void SetGlAttributes();

}  // namespace sdl_video
