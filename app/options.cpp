// The command line, declared once with CLI11: the options, the help text with the keys and exit
// statuses, and the mapping of CLI11's outcomes onto the program's exit statuses.
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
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
  T             show / hide the signal plan
  P             pause / resume the simulated clock
  N             next step at once (while paused)
  Up / Down     walk forward / back
  Left / Right  turn left / right
  Escape        quit

Recorder (--headless): runs the light system on the simulated clock without a window, as fast as
it can, through the program's own frame logic with a fixed frame time, e.g.
  kreuzvia --headless --system crossing --seconds 60 --keys "R@10" --trace - --plan plan.svg

Exit status:
  0  ended with Escape or by closing the window; the recorder or --verify found no broken rule
  1  the graphics could not be set up, or an output file could not be written
  2  the command line was not understood
  3  a safety rule was broken (recorder, --verify))";

// The keys --keys may press, as the trace names them.
constexpr const char* kRecorderKeys = "ROABS+-0";

// The largest number of frames a recorder run may take (about ten minutes on one core).
constexpr double kMostFrames = 2e9;

// A finite number in all of `text`, or nothing.
std::optional<double> Number(std::string_view text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

// A usage error; inside an option's own check, CLI11 puts the option's name in front itself.
[[noreturn]] void Reject(const std::string& why) {
  throw CLI::ValidationError(why);
}

[[noreturn]] void Reject(const std::string& option, const std::string& why) {
  throw CLI::ValidationError(option, why);
}

// "R@5" into a key press; a usage error naming the item otherwise.
KeyPress ParseKeyItem(std::string_view item) {
  const std::string quoted = "\"" + std::string(item) + "\"";
  const std::size_t at = item.find('@');
  if (at != 1 || item.size() < 3)
    Reject("bad item " + quoted + ": write KEY@SECONDS, e.g. R@5");
  const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
  if (std::strchr(kRecorderKeys, key) == nullptr || key == '\0')
    Reject("bad item " + quoted + ": the key is one of R O A B S + - 0");
  const std::optional<double> time = Number(item.substr(2));
  if (!time || *time < 0.0)
    Reject("bad item " + quoted + ": the time is a number of seconds, 0 or more");
  return KeyPress{*time, key};
}

void ParseKeyList(const std::string& list, std::vector<KeyPress>& keys) {
  std::string_view rest = list;
  while (true) {
    const std::size_t comma = rest.find(',');
    keys.push_back(ParseKeyItem(Trimmed(rest.substr(0, comma))));
    if (comma == std::string_view::npos)
      break;
    rest.remove_prefix(comma + 1);
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const KeyPress& a, const KeyPress& b) { return a.time < b.time; });
}

ScreenshotRequest ParseScreenshot(const std::string& text) {
  const std::size_t colon = text.find(':');
  const std::string quoted = "\"" + text + "\"";
  const std::optional<double> time =
      colon == std::string::npos ? std::nullopt : Number(std::string_view(text).substr(0, colon));
  if (!time || *time < 0.0)
    Reject("bad value " + quoted + ": write SECONDS:FILE.png, e.g. 12:crossing.png");
  const std::string path = text.substr(colon + 1);
  if (path.size() < 5 || path.compare(path.size() - 4, 4, ".png") != 0)
    Reject("bad value " + quoted + ": the file name ends in .png");
  return ScreenshotRequest{*time, path};
}

// The file name's extension in lower case, with its dot.
std::string Extension(const std::string& path) {
  const std::size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.')
    return {};
  std::string extension = path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// A check that the option's number lies in (low, high] (or [low, high] with `withLow`).
CLI::Validator Within(double low, double high, bool withLow) {
  return CLI::Validator(
      [=](const std::string& text) -> std::string {
        const std::optional<double> value = Number(Trimmed(text));
        if (value && (*value > low || (withLow && *value == low)) && *value <= high)
          return {};
        return "expected a number " + std::string(withLow ? "from " : "above ") +
               CLI::detail::to_string(low) + " to " + CLI::detail::to_string(high);
      },
      "", "");
}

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

void DeclareSystemOption(CLI::App& app, ProgramOptions& options) {
  app.add_option_function<std::string>(
         "--system",
         [&options](const std::string& name) {
           if (name != "crossing" && name != "crossroads")
             Reject("--system", "\"" + name + "\": expected crossing or crossroads");
           options.system =
               name == "crossing" ? LightSystemKind::crossing : LightSystemKind::crossroads;
         },
         "The light system to start with (default crossroads)")
      ->option_text("crossing|crossroads");
}

void DeclareRecorderOptions(CLI::App& app, ProgramOptions& options) {
  CLI::Option* headless =
      app.add_flag("--headless", options.headless,
                   "Run without a window and write what happens (the recorder options below)");
  const auto recorder = [&](CLI::Option* option) {
    option->needs(headless);
    option->group("Recorder");
  };
  recorder(app.add_option("--seconds", options.seconds, "Simulated seconds to run (default 120)")
               ->check(Within(0.0, 1e12, true)));
  recorder(app.add_option("--speed", options.speed, "Speed of the simulated clock (default 1)")
               ->check(Within(0.0, 10.0, false)));
  recorder(app.add_option("--frame-ms", options.frameMs, "Frame time in ms (default 16.667)")
               ->check(Within(0.0, 60000.0, false)));
  recorder(app.add_option("--keys", "Key presses at simulated seconds, e.g. \"R@5,O@60,B@62\"")
               ->each([&options](const std::string& list) { ParseKeyList(list, options.keys); })
               ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
               ->option_text("KEY@SECONDS,..."));
  recorder(app.add_option("--trace", options.trace,
                          "One CSV row per lamp change and key press; - for standard output"));
  recorder(app.add_option("--plan", options.plan, "The signal plan as .svg, .png or .pdf"));
  recorder(app.add_option("--screenshot", "The 3D scene at a simulated time, 1024x768, repeatable")
               ->each([&options](const std::string& text) {
                 options.screenshots.push_back(ParseScreenshot(text));
               })
               ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
               ->option_text("SECONDS:FILE.png"));
}

void DeclareVerifyOption(CLI::App& app, ProgramOptions& options) {
  app.add_flag("--verify", options.verify,
               "Check both light systems in every reachable state under every input, and exit");
  app.get_option("--verify")->excludes("--headless");
}

// Every file the run writes, once: two outputs into one file would garble both.
void CheckOutputsDiffer(const ProgramOptions& options) {
  std::vector<std::string> paths;
  if (!options.trace.empty() && options.trace != "-")
    paths.push_back(options.trace);
  if (!options.plan.empty())
    paths.push_back(options.plan);
  for (const ScreenshotRequest& shot : options.screenshots)
    paths.push_back(shot.path);
  std::sort(paths.begin(), paths.end());
  const auto twice = std::adjacent_find(paths.begin(), paths.end());
  if (twice != paths.end())
    Reject("--headless", "\"" + *twice + "\" is named for two outputs");
}

// What the options allow only together, checked once all of them are read.
void CheckRecorderRun(const ProgramOptions& options) {
  CheckOutputsDiffer(options);
  if (!options.plan.empty()) {
    const std::string extension = Extension(options.plan);
    if (extension != ".svg" && extension != ".png" && extension != ".pdf")
      Reject("--plan", "\"" + options.plan + "\": the file name ends in .svg, .png or .pdf");
  }
  for (const KeyPress& press : options.keys) {
    if (press.time > options.seconds)
      Reject("--keys", "a key at " + CLI::detail::to_string(press.time) +
                           " s comes after the end of the run");
  }
  for (const ScreenshotRequest& shot : options.screenshots) {
    if (shot.time > options.seconds)
      Reject("--screenshot", "\"" + shot.path + "\" at " + CLI::detail::to_string(shot.time) +
                                 " s comes after the end of the run");
  }
  const double frames = options.seconds / (options.speed * options.frameMs / 1000.0);
  if (frames > kMostFrames)
    Reject("--seconds", "the run would take " + CLI::detail::to_string(frames) +
                            " frames, more than " + CLI::detail::to_string(kMostFrames));
}

void Declare(CLI::App& app, ProgramOptions& options) {
  app.description(kDescription);
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("kreuzvia ") + KZ_VERSION);
  DeclareFrameRateOptions(app, options);
  DeclareSystemOption(app, options);
  DeclareRecorderOptions(app, options);
  DeclareVerifyOption(app, options);
  app.final_callback([&options] {
    if (options.headless)
      CheckRecorderRun(options);
  });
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
