// The program's command line: the choices a user can make when starting it, read with CLI11.
// Started without options, the program runs exactly as it always has.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "junction/Junction.h"
#include "traffic/Parameters.h"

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

// How the picture reaches the screen.
enum class DisplayMode {
  fullscreen,         // 1024x768 full screen, switching the display mode
  window,             // a 1024x768 window
  fullscreenDesktop,  // the desktop's own mode, the picture scaled to fit and letterboxed
};

// Everything the command line can choose; each field's default is the program's plain behaviour.
struct ProgramOptions {
  // The desktop program: display, first system, where the models and textures are.
  DisplayMode display = DisplayMode::fullscreen;
  junction::Kind system = junction::Kind::crossroads;
  std::string dataDir;  // --data; empty when not given
  // Frame rate: by default frames follow one another as fast as they can be drawn.
  int maxFps = 0;      // --max-fps N: at most N frames per second, sleeping in between; 0: no limit
  bool vsync = false;  // --vsync: present on the display's vertical retrace
  // --main-plus-minus: the main keyboard's + and - change the speed as Num+ and Num- do.
  bool mainPlusMinus = false;

  // The recorder (--headless) and the exhaustive check (--verify); --system chooses the
  // recorder's system too.
  bool headless = false;
  double seconds = 120.0;      // simulated seconds to run
  double speed = 1.0;          // the clock's speed at the start
  double frameMs = 16.667;     // the frame time, in milliseconds
  std::vector<KeyPress> keys;  // sorted by time
  std::string trace;           // CSV file; "-" for standard output; "" for none
  std::string plan;            // .svg, .png or .pdf; "" for none
  std::vector<ScreenshotRequest> screenshots;
  bool verify = false;

  // Road users, in the window and in the recorder: --traffic, with --cars, --pedestrians, --seed.
  bool traffic = false;
  traffic::Demand demand;
  // The recorder with traffic: one CSV row per road user that left the scene, and the measures of
  // the run as JSON ("-": standard output); "" for none.
  std::string vehicles;
  std::string summary;

  // The signal program: a file, or the name of a shipped preset; empty for the classic timing.
  std::string program;
  // --junction: junction files or names of shipped junctions, in the order S switches among them;
  // empty for the built-in two.
  std::vector<std::string> junctions;
  // --verify: the norm the timing is held against in place of the program's own; empty for that.
  std::string norm;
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
// problem, followed by "see kreuzvia --help".
CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err);

// One option as --help describes it, for the manual page and the documentation checks.
struct OptionHelp {
  std::string names;        // e.g. "-h,--help"
  std::string argument;     // e.g. "DIR"; empty for a flag
  std::string description;  // one sentence
};

// Every option of the command line, in the order --help lists them.
std::vector<OptionHelp> DescribeOptions();

// The version the program reports, e.g. "1.0.0".
const char* ProgramVersion();
