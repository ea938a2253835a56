// The command line, declared once with CLI11: the options, the help text with the keys and exit
// statuses, and the mapping of CLI11's outcomes onto the program's exit statuses.
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <iomanip>
#include <memory>
#include <ostream>
#include <sstream>

#include "app/usage.h"

#ifndef KZ_VERSION
#define KZ_VERSION "unknown"
#endif

namespace {

// The keys and exit statuses, as the help's footer lists them.
std::string Footer() {
  std::ostringstream text;
  text << "Keys:\n";
  for (const usage::Key& key : usage::kKeys)
    text << "  " << std::left << std::setw(14) << key.key << key.action << '\n';
  text << "\nExit status:";
  for (const usage::ExitStatus& exit : usage::kExitStatuses)
    text << "\n  " << exit.status << "  " << exit.meaning;
  return text.str();
}

// Help without CLI11's notes on exclusions and checks: each option with its argument, if any.
class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter() { column_width(32); }
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_type_size() == 0 ? std::string() : " " + option->get_type_name();
  }
};

// The display, the first system and the data folder.
void DeclareDesktopOptions(CLI::App& app, ProgramOptions& options) {
  auto* window = app.add_flag_callback(
      "--window", [&options] { options.display = DisplayMode::window; },
      "Open a 1024x768 window; no change of the display mode.");
  app.add_flag_callback(
         "--fullscreen-desktop", [&options] { options.display = DisplayMode::fullscreenDesktop; },
         "Fill the screen at the desktop's own resolution; the picture is scaled to fit.")
      ->excludes(window);
  app.add_option_function<std::string>(
         "--system",
         [&options](const std::string& name) {
           options.system =
               name == "crossing" ? LightSystemKind::crossing : LightSystemKind::crossroads;
         },
         "The light system to start with (default: crossroads).")
      ->check(CLI::IsMember({"crossing", "crossroads"}).description(""))
      ->type_name("crossing|crossroads");
  app.add_option("--data", options.dataDir, "Read the models/ and textures/ in DIR.")
      ->check(CLI::Validator(CLI::ExistingDirectory).description(""))
      ->type_name("DIR");
}

// Highest --max-fps accepted: far beyond any display, low enough to be a plain number.
constexpr int kMaxFramesPerSecond = 10000;

void DeclareFrameRateOptions(CLI::App& app, ProgramOptions& options) {
  app.add_option("--max-fps", options.maxFps,
                 "At most N frames per second, sleeping in between (default: as many as can be "
                 "drawn).")
      ->type_name("N")
      ->check(CLI::Range(1, kMaxFramesPerSecond).description(""));
  app.add_flag("--vsync", options.vsync, "Present each frame on the display's vertical retrace.");
}

void Declare(CLI::App& app, ProgramOptions& options) {
  app.description(usage::kSummary);
  app.footer(Footer());
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_version_flag("--version", std::string("kreuzvia ") + KZ_VERSION,
                       "Print the version and exit.");
  app.set_help_flag("-h,--help", "Print this help and exit.");
  DeclareDesktopOptions(app, options);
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

std::vector<OptionHelp> DescribeOptions() {
  ProgramOptions options;
  CLI::App app{"", "kreuzvia"};
  Declare(app, options);
  std::vector<OptionHelp> described;
  for (const CLI::Option* option : app.get_options()) {
    const bool flag = option->get_type_size() == 0;
    described.push_back({option->get_name(false, true), flag ? "" : option->get_type_name(),
                         option->get_description()});
  }
  return described;
}

const char* ProgramVersion() {
  return KZ_VERSION;
}
