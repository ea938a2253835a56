// The program's command line: the choices a user can make when starting it, read with CLI11.
// Started without options, the program runs exactly as it always has.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// The light system the program starts with.
enum class LightSystemKind { crossroads, crossing };

// A key the recorder presses for one frame, at the first frame whose clock reaches `time`.
// `key` is 'R', 'O', 'A', 'B', 'S', '+' (Num+), '-' (Num-) or '0' (Num0).
struct KeyPress {
  double time = 0.0;
  char key = 0;
};

// A picture of the 3D scene the recorder takes once the clock reaches `time`.
struct ScreenshotRequest {
  double time = 0.0;
  std::string path;
};

// Everything the command line can choose; each field's default is the program's plain behaviour.
struct ProgramOptions {
  LightSystemKind system = LightSystemKind::crossroads;

  // The recorder (--headless) and the exhaustive check (--verify).
  bool headless = false;
  double seconds = 120.0;      // simulated seconds to run
  double speed = 1.0;          // the clock's speed at the start
  double frameMs = 16.667;     // the frame time, in milliseconds
  std::vector<KeyPress> keys;  // sorted by time
  std::string trace;           // CSV file; "-" for standard output; "" for none
  std::string plan;            // .svg, .png or .pdf; "" for none
  std::vector<ScreenshotRequest> screenshots;
  bool verify = false;

  // Frame rate: by default frames follow one another as fast as they can be drawn.
  int maxFps = 0;      // --max-fps N: at most N frames per second, sleeping in between; 0: no limit
  bool vsync = false;  // --vsync: present on the display's vertical retrace
};

// The outcome of reading the command line: run with `options`, or end at once with `exitStatus`
// (0 after --help or --version, 2 after a usage error).
struct CommandLine {
  ProgramOptions options;
  std::optional<int> exitStatus;
};

// Exit status for a command line the program cannot run with.
inline constexpr int kUsageExitStatus = 2;

// Reads argv. Help and version go to `out`; a usage error goes to `err` as one line naming the
// problem, followed by the usage.
CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err);
