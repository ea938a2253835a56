// SDL's video, opened in one place for the window layer, the drawing layer, the tests and the
// benchmarks: with the one answer to whether the driver SDL chose shows windows to the user, and
// the attributes every OpenGL window and context of the program is made with, and what it reads
// from the environment.
#pragma once

#include <string>

namespace sdl_video {

// Whether windows on the video driver `driver` can be seen. Without a display SDL falls back on
// its offscreen or dummy driver on its own; those count only when `asked` (SDL's video-driver
// hint: one name or a comma-separated list, in any case) names them. No driver shows nothing.
bool ShowsWindows(const char* driver, const char* asked);

// Sets what SDL reads from the environment as it starts, where the user set nothing: no compose
// table for Xlib's input method, and no session bus launched for the process (see the source).
// Call it first while the process has no other thread: setenv may move the environment that a
// getenv in another thread reads. The window backend and Open call it again before they start
// SDL, which changes nothing then.
void SetEnvironmentDefaults();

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
