// The command line, declared once with CLI11: the options, the help text with the keys and exit
// statuses, and the mapping of CLI11's outcomes onto the program's exit statuses.
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <ostream>

#ifndef KZ_VERSION
#define KZ_VERSION "unknown"
#endif

namespace {

constexpr const char* kDescription =
    "Kreuzvia simulates the control of traffic lights and shows them as a 3D street at night.";

constexpr const char* kFooter = R"(Keys:
  R             pedestrian request (pedestrian crossing)
  O             switch off, or leave blink mode
  A             switch on (from off)
  B             blink mode (from off)
  E / W         show / hide the additional light models
  Num+ / Num-   raise / lower the simulation speed
  Num0          standard speed
  S             switch to the other light system
  Up / Down     walk forward / back
  Left / Right  turn left / right
  Escape        quit

Exit status:
  0  ended with Escape or by closing the window
  1  the graphics could not be set up
  2  the command line was not understood)";

// Highest --max-fps accepted: far beyond any display, low enough to be a plain number.
constexpr int kMaxFramesPerSecond = 10000;

void DeclareFrameRateOptions(CLI::App& app, ProgramOptions& options) {
  app.add_option("--max-fps", options.maxFps,
                 "At most N frames per second, sleeping in between (default: as many as can be "
                 "drawn)")
      ->type_name("N")
      ->check(CLI::Range(1, kMaxFramesPerSecond));
  app.add_flag("--vsync", options.vsync, "Present each frame on the display's vertical retrace");
}

void Declare(CLI::App& app, ProgramOptions& options) {
  app.description(kDescription);
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("kreuzvia ") + KZ_VERSION);
  DeclareFrameRateOptions(app, options);
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err) {
  CommandLine result;
  CLI::App app{"", "kreuzvia"};
  Declare(app, result.options);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    result.exitStatus = 0;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << '\n';
    result.exitStatus = 0;
  } catch (const CLI::ParseError& e) {
    err << "kreuzvia: " << e.what() << '\n' << app.help();
    result.exitStatus = kUsageExitStatus;
  }
  return result;
}
