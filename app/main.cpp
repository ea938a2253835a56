// The program: reads the command line, then runs the entry and frame loop on the SDL2 window
// backend and the OpenGL drawing backend, or the recorder or the exhaustive check without a screen.
#include <iostream>

#include "app/WinMain.h"
#include "app/headless/recorder.h"
#include "app/headless/verify.h"
#include "app/options.h"
#include "app/platform/sdl/sdl_window.h"
#include "render/platform/gl/gl_backend.h"

int main(int argc, char** argv) {
  const CommandLine commandLine = ParseCommandLine(argc, argv, std::cout, std::cerr);
  if (commandLine.exitStatus)
    return *commandLine.exitStatus;
  if (commandLine.options.verify)
    return headless::RunVerify(std::cout);
  if (commandLine.options.headless)
    return headless::RunRecorder(commandLine.options);
  // Both backends outlive everything WinMain creates, including a renderer left behind by Escape.
  static SdlWindowBackend window;
  static GlGraphicsBackend graphics;
  SetWindowBackend(&window);
  SetGraphicsBackend(&graphics);
  return WinMain(nullptr, nullptr, nullptr, 10);
}
