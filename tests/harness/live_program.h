// Runs the program's real frame path in-process for tests and benchmarks: the SDL window and the
// OpenGL device, the renderer with its light systems and displays, driven by a scripted keyboard
// and scripted frame times, with the presented picture read back from the X display.
#pragma once

#include "app/platform/wintypes.h"
#include "scenegen/picture.h"
#include "tests/support/fake_window.h"

namespace harness {

// One presented picture: the asset generator's RGB picture, rows top to bottom, with pixel access.
struct Picture : scenegen::Picture {
  struct Pixel {
    int r = 0, g = 0, b = 0;
  };
  Pixel At(int x, int y) const;
  // Writes the picture as a binary PPM (for looking at it; convert to PNG with ImageMagick).
  bool WritePpm(const char* path) const;
};

// Reads the rectangle (x, y, width, height) of the X drawable `drawable` on `display` (an Xlib
// Display*); false when X cannot give it.
bool CaptureX11(void* display, unsigned long drawable, int x, int y, int width, int height,
                Picture& out);

// The program, assembled as its entry assembles it, without the frame loop.
class LiveProgram {
 public:
  // How the first display's files are loaded: all by the device's thread as the display asks for
  // them, or decoded ahead on worker threads while the window and device are made (as the
  // program's entry does).
  enum class Start { serial, parallel };

  // Creates the window and the renderer (published in g_render) and shows the window.
  explicit LiveProgram(Start start = Start::serial);
  // Closes the window the way the user does: the window procedure destroys the renderer.
  ~LiveProgram();
  LiveProgram(const LiveProgram&) = delete;
  LiveProgram& operator=(const LiveProgram&) = delete;

  // Whether a display, the window, the device and the renderer are all there.
  bool Ready() const;
  // One frame: the renderer's SetScene with `seconds` as the frame time.
  void Frame(float seconds);
  // `count` frames of `seconds` each.
  void Frames(int count, float seconds);
  // Holds a key down until Release; Tap makes the next frame see it once.
  void Hold(int vk);
  void Release(int vk);
  void Tap(int vk);
  void ReleaseAll();
  // Reads what the window shows after the last frame; false when it cannot.
  bool Capture(Picture& out) const;

  HWND Window() const { return window_; }

 private:
  HWND window_ = nullptr;
};

// The scripted keyboard shared by every LiveProgram of the process, on the real SDL windows; SDL's
// video stays open for the whole process so the GL driver is loaded once.
fake::FakeWindow& Keyboard();

}  // namespace harness
