// The command line, declared once with CLI11: the options, the help text with the keys and exit
// statuses, and the mapping of CLI11's outcomes onto the program's exit statuses.
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/usage.h"
#include "programs/Norms.h"

#ifndef KZ_VERSION
// Without a version from the build, both --version and ProgramVersion report "unknown".
#define KZ_VERSION "unknown"
#endif

namespace {

// The keys and exit statuses, as the help's footer lists them.
std::string Footer() {
  std::ostringstream text;
  text << "Keys:\n";
  // The key column is padded to 14 characters, left-aligned, so the actions line up; setw never
  // cuts a longer key, it only pushes that key's action to the right.
  for (const usage::Key& key : usage::kKeys)
    text << "  " << std::left << std::setw(14) << key.key << key.action << '\n';
  text << "\nExit status:";
  // Each status starts on a new line, and the text ends without a newline after the last one.
  for (const usage::ExitStatus& exit : usage::kExitStatuses)
    text << "\n  " << exit.status << "  " << exit.meaning;
  return text.str();
}

// Help without CLI11's notes on exclusions and checks: each option with its argument, if any.
class HelpFormatter : public CLI::Formatter {
 public:
  // The column that holds each option's names and argument is 32 characters wide.
  HelpFormatter() { column_width(32); }
  // A flag (type size 0) gets nothing after its names; any other option gets a space and its type
  // name, e.g. " DIR". This replaces CLI11's own list of the option's properties.
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_type_size() == 0 ? std::string() : " " + option->get_type_name();
  }
};

// The display, the first system and the data folder.
void DeclareDesktopOptions(CLI::App& app, ProgramOptions& options) {
  // The pointer is kept so that the next flag can exclude this one; giving both is a parse error
  // and so exits with the usage status.
  auto* window = app.add_flag_callback(
      "--window", [&options] { options.display = DisplayMode::window; },
      "Open a 1024x768 window; no change of the display mode.");
  app.add_flag_callback(
         "--fullscreen-desktop", [&options] { options.display = DisplayMode::fullscreenDesktop; },
         "Fill the screen at the desktop's own resolution; the picture is scaled to fit.")
      ->excludes(window);
  // The kinds' ids are sorted and joined with "|" to form the help's argument name: ids "b" and
  // "a" give "a|b".
  std::vector<std::string> names;
  for (const junction::Kind kind : junction::kKinds)
    names.push_back(junction::Describe(kind).id);
  std::sort(names.begin(), names.end());
  std::string choices;
  for (const std::string& name : names)
    choices += (choices.empty() ? "" : "|") + name;
  app.add_option_function<std::string>(
         "--system",
         [&options](const std::string& name) {
           // CLI11 runs the IsMember check before this callback, so a name that reaches the loop
           // is one of the ids and matches a kind.
           for (const junction::Kind kind : junction::kKinds) {
             if (name == junction::Describe(kind).id)
               options.system = kind;
           }
         },
         "The light system to start with (default: crossroads).")
      ->check(CLI::IsMember(names).description(""))
      ->type_name(choices);
  app.add_flag("--main-plus-minus", options.mainPlusMinus,
               "The + and - keys of the main keyboard change the speed as Num+ and Num- do.");
  // A path that is not an existing directory is refused while the command line is parsed, before
  // any data is looked for.
  app.add_option("--data", options.dataDir, "Read the models/ and textures/ in DIR.")
      ->check(CLI::Validator(CLI::ExistingDirectory).description(""))
      ->type_name("DIR");
}

// The keys --keys may press, as the trace names them.
constexpr const char* kRecorderKeys = "ROABS+-0";

// The largest number of frames a recorder run may take (about ten minutes on one core), and with
// traffic, whose steps cost about twenty times a plain frame.
constexpr double kMostFrames = 2e9;
constexpr double kMostTrafficFrames = 1e8;

// A finite number in all of `text`, or nothing.
std::optional<double> Number(std::string_view text) {
  // The whole text must be one number: from_chars skips no spaces and takes no leading "+", so "
  // 5", "+5" and "5s" all give nothing. "inf" and "nan" parse but are refused as not finite.
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Only spaces are removed, not tabs: " 5 " becomes "5".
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
  // Used where the error is raised outside an option's own check, so the option's name has to be
  // given here.
  throw CLI::ValidationError(option, why);
}

// "R@5" into a key press; a usage error naming the item otherwise.
KeyPress ParseKeyItem(std::string_view item) {
  const std::string quoted = "\"" + std::string(item) + "\"";
  // The '@' must sit at index 1 and at least one character must follow it: "R@5" passes, while
  // "R5", "RO@5" and "R@" are refused.
  const std::size_t at = item.find('@');
  if (at != 1 || item.size() < 3)
    Reject("bad item " + quoted + ": write KEY@SECONDS, e.g. R@5");
  // Lower-case keys are accepted: "r@5" presses R.
  const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
  // strchr also finds the string's terminating '\0', so without the second test a NUL key would
  // pass.
  if (std::strchr(kRecorderKeys, key) == nullptr || key == '\0')
    Reject("bad item " + quoted + ": the key is one of R O A B S + - 0");
  const std::optional<double> time = Number(item.substr(2));
  if (!time || *time < 0.0)
    Reject("bad item " + quoted + ": the time is a number of seconds, 0 or more");
  return KeyPress{*time, key};
}

// Items are split at commas. An empty item, e.g. after a trailing comma, reaches ParseKeyItem and
// is refused there, because it has no '@' at index 1.
void ParseKeyList(const std::string& list, std::vector<KeyPress>& keys) {
  std::string_view rest = list;
  while (true) {
    const std::size_t comma = rest.find(',');
    keys.push_back(ParseKeyItem(Trimmed(rest.substr(0, comma))));
    if (comma == std::string_view::npos)
      break;
    rest.remove_prefix(comma + 1);
  }
  // Presses are appended across every --keys given, and the whole list is sorted again each time.
  // The stable sort keeps presses at equal times in the order written: "O@5,R@5" presses O before
  // R.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const KeyPress& a, const KeyPress& b) { return a.time < b.time; });
}

ScreenshotRequest ParseScreenshot(const std::string& text) {
  const std::size_t colon = text.find(':');
  const std::string quoted = "\"" + text + "\"";
  // Only the first colon splits the value, so later colons stay in the path: "12:a:b.png" names
  // "a:b.png".
  const std::optional<double> time =
      colon == std::string::npos ? std::nullopt : Number(std::string_view(text).substr(0, colon));
  // When there is no colon, this refusal throws before colon + 1 (npos wrapping to 0) is used
  // below.
  if (!time || *time < 0.0)
    Reject("bad value " + quoted + ": write SECONDS:FILE.png, e.g. 12:crossing.png");
  const std::string path = text.substr(colon + 1);
  // The test is case-sensitive and needs a name before the extension: "x.png" passes, while ".png"
  // alone and "x.PNG" are refused.
  if (path.size() < 5 || path.compare(path.size() - 4, 4, ".png") != 0)
    Reject("bad value " + quoted + ": the file name ends in .png");
  return ScreenshotRequest{*time, path};
}

// The file name's extension in lower case, with its dot.
std::string Extension(const std::string& path) {
  // Searching for '/' as well stops a dot in a directory name from counting: "out.d/plan" has no
  // extension, and "plan.SVG" gives ".svg".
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
  // This only checks the text; CLI11 still converts it into the option's variable on its own. With
  // withLow false, Within(0, 10, false) refuses "0" and accepts "10".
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

// A check that the option is a whole number from 0 to 2^64 - 1, in digits only (the unsigned
// conversion would take "-3" for a huge number).
CLI::Validator WholeNumber() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        const std::string_view digits = Trimmed(text);
        std::uint64_t value = 0;
        const char* end = digits.data() + digits.size();
        // A value above 2^64 - 1, e.g. 18446744073709551616, makes from_chars report
        // result_out_of_range and is refused.
        const auto [stop, error] = std::from_chars(digits.data(), end, value);
        const bool ok = !digits.empty() && error == std::errc() && stop == end &&
                        digits.find_first_not_of("0123456789") == std::string_view::npos;
        return ok ? std::string()
                  : "expected a whole number from 0 to " +
                        std::to_string(std::numeric_limits<std::uint64_t>::max());
      },
      "", "");
}

// Highest --max-fps accepted: far beyond any display, low enough to be a plain number.
constexpr int kMaxFramesPerSecond = 10000;

void DeclareFrameRateOptions(CLI::App& app, ProgramOptions& options) {
  // CLI::Range is inclusive, so 1 and 10000 are both accepted.
  app.add_option("--max-fps", options.maxFps,
                 "At most N frames per second, sleeping in between (default: as many as can be "
                 "drawn).")
      ->type_name("N")
      ->check(CLI::Range(1, kMaxFramesPerSecond).description(""));
  app.add_flag("--vsync", options.vsync, "Present each frame on the display's vertical retrace.");
}

void DeclareRecorderOptions(CLI::App& app, ProgramOptions& options) {
  CLI::Option* headless = app.add_flag(
      "--headless", options.headless,
      "Run the light system without a window as fast as it can and write what happens.");
  // Every recorder option needs --headless, so e.g. --seconds without it is a usage error; in the
  // help these options are listed under "Recorder".
  const auto recorder = [&](CLI::Option* option) {
    option->needs(headless);
    option->group("Recorder");
  };
  // Zero seconds is allowed (withLow), unlike a zero speed or frame length, which would give a
  // division by zero in the frame count.
  recorder(app.add_option("--seconds", options.seconds, "Run S simulated seconds (default: 120).")
               ->type_name("S")
               ->check(Within(0.0, 1e12, true)));
  recorder(
      app.add_option("--speed", options.speed, "Run the simulated clock at speed X (default: 1).")
          ->type_name("X")
          ->check(Within(0.0, 10.0, false)));
  recorder(app.add_option("--frame-ms", options.frameMs,
                          "Take frames of F milliseconds (default: 16.667).")
               ->type_name("F")
               ->check(Within(0.0, 60000.0, false)));
  // No variable is bound here: each occurrence goes through ParseKeyList. TakeAll keeps every
  // occurrence, so "--keys R@5 --keys O@9" yields both presses.
  recorder(app.add_option("--keys", "Press keys at simulated seconds, e.g. R@5,O@60,B@62.")
               ->each([&options](const std::string& list) { ParseKeyList(list, options.keys); })
               ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
               ->type_name("KEY@T,..."));
  recorder(
      app.add_option(
             "--trace", options.trace,
             "Write one CSV row per lamp change and key press to FILE (- for standard output).")
          ->type_name("FILE"));
  recorder(app.add_option("--plan", options.plan,
                          "Write the signal plan of the run to FILE (.svg, .png or .pdf).")
               ->type_name("FILE"));
  recorder(
      app.add_option("--screenshot",
                     "Write the 3D scene at simulated second T as a 1024x768 PNG (repeatable).")
          ->each([&options](const std::string& text) {
            options.screenshots.push_back(ParseScreenshot(text));
          })
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
          ->type_name("T:FILE.png"));
}

// Reads "northbound=400,eastbound=150" into `demand`'s approaches and leaves 0 in `text` for the
// number check; a plain number it leaves alone.
CLI::Validator ApproachList(traffic::Demand& demand) {
  // This runs as a transform, before the number check added after it. A list fills the approaches
  // and rewrites the text to "0", which passes Within and sets carsPerHour to 0, so approaches
  // that are not named get no cars.
  CLI::Validator list(
      [&demand](std::string& text) -> std::string {
        if (text.find('=') == std::string::npos)
          return {};
        std::vector<traffic::ApproachDemand> approaches;
        std::string_view rest = text;
        while (true) {
          const std::size_t comma = rest.find(',');
          const std::string_view item = Trimmed(rest.substr(0, comma));
          const std::size_t equals = item.find('=');
          const std::string quoted = "\"" + std::string(item) + "\"";
          // An item without '=' or with an empty name, e.g. "=400", is refused.
          if (equals == std::string_view::npos || Trimmed(item.substr(0, equals)).empty())
            return "bad item " + quoted + ": write APPROACH=N, e.g. northbound=400";
          const std::string name(Trimmed(item.substr(0, equals)));
          const std::optional<double> value = Number(Trimmed(item.substr(equals + 1)));
          if (!value || *value < 0.0 || *value > traffic::kMostPerHour) {
            return "bad item " + quoted + ": N is a number from 0 to " +
                   CLI::detail::to_string(traffic::kMostPerHour);
          }
          // Names are compared exactly: "a=1,a=2" is refused, while "a=1,A=2" names two
          // approaches.
          for (const traffic::ApproachDemand& given : approaches) {
            if (given.approach == name)
              return "approach \"" + name + "\" is given twice";
          }
          approaches.push_back({name, *value});
          if (comma == std::string_view::npos)
            break;
          rest.remove_prefix(comma + 1);
        }
        // The approaches are stored only once every item has passed, so a refused list leaves the
        // demand as it was.
        demand.approaches = std::move(approaches);
        text = "0";
        return {};
      },
      "", "");
  return list;
}

// Reads "L,T,R" into `demand`'s shares of turns: three percentages that sum to 100.
void ParseTurns(const std::string& text, traffic::Demand& demand) {
  traffic::TurnShares shares{};
  std::string_view rest = text;
  for (std::size_t k = 0; k < shares.size(); ++k) {
    const std::size_t comma = rest.find(',');
    // A comma must follow each of the first two shares and must not follow the third: "20,70"
    // fails at the second share, and "20,70,5,5" fails at the third.
    if ((comma == std::string_view::npos) != (k + 1 == shares.size()))
      Reject("--turns", "write three percentages L,T,R, e.g. 20,70,10");
    const std::optional<double> value = Number(Trimmed(rest.substr(0, comma)));
    if (!value || *value < 0.0 || *value > 100.0)
      Reject("--turns", "each share is a number from 0 to 100");
    shares[k] = *value;
    // After the last share the rest is cleared instead of cut at npos + 1.
    rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
  }
  const double sum = shares[0] + shares[1] + shares[2];
  // The tolerance absorbs rounding in the sum: "33.3,33.3,33.4" is not exactly 100 in binary
  // floating point, yet it passes.
  if (std::abs(sum - 100.0) > 1e-6)
    Reject("--turns", "the shares of left, through and right sum to " +
                          CLI::detail::to_string(sum) + ", not 100");
  demand.turns = shares;
}

void DeclareTrafficOptions(CLI::App& app, ProgramOptions& options) {
  CLI::Option* traffic = app.add_flag(
      "--traffic", options.traffic,
      "Fill the junctions with cars and pedestrians that obey the lights, in the window and the "
      "recorder.");
  const auto demand = [&](CLI::Option* option) {
    option->needs(traffic);
    option->group("Traffic");
  };
  const std::string most = CLI::detail::to_string(traffic::kMostPerHour);
  demand(app.add_option("--cars", options.demand.carsPerHour,
                        "N vehicles per hour arrive on each approach (default: " +
                            CLI::detail::to_string(options.demand.carsPerHour) +
                            "); or on the approaches named, e.g. northbound=400,eastbound=150, "
                            "and none on the others.")
             ->type_name("N|APPROACH=N,...")
             ->transform(ApproachList(options.demand))
             ->check(Within(0.0, traffic::kMostPerHour, true)));
  demand(app.add_option_function<std::string>(
                "--turns",
                [&options](const std::string& text) { ParseTurns(text, options.demand); },
                "Turning traffic: L, T and R percent of each approach's vehicles turn left, go "
                "through and turn right (they sum to 100); a lane draws among the movements it "
                "allows.")
             ->type_name("L,T,R"));
  demand(app.add_option("--pedestrians", options.demand.pedestriansPerHour,
                        "N pedestrians per hour arrive at each side of each crosswalk (default: " +
                            CLI::detail::to_string(options.demand.pedestriansPerHour) + ").")
             ->type_name("N")
             ->check(Within(0.0, traffic::kMostPerHour, true)));
  // WholeNumber refuses a sign or a value too large before CLI11 converts the text into the 64-bit
  // seed.
  demand(app.add_option("--seed", options.demand.seed,
                        "Draw the arrivals from seed N, 0 to 18446744073709551615; the same seed "
                        "gives the same run (default: " +
                            std::to_string(options.demand.seed) + ").")
             ->type_name("N")
             ->check(WholeNumber()));
  // These outputs are written only by the recorder with traffic, so they need both flags.
  const auto output = [&](CLI::Option* option) {
    option->needs(traffic);
    option->needs("--headless");
    option->group("Recorder");
  };
  output(app.add_option("--vehicles", options.vehicles,
                        "Write one CSV row per road user that left the scene to FILE.")
             ->type_name("FILE.csv"));
  output(app.add_option("--summary", options.summary,
                        "Write delay, level of service, queues, waits, red-light runners and "
                        "post-encroachment times per approach to FILE (- for standard output).")
             ->type_name("FILE.json"));
}

void DeclareVerifyOption(CLI::App& app, ProgramOptions& options) {
  app.add_flag(
      "--verify", options.verify,
      "Check both light systems (with --program, those it times) in every state they can reach "
      "under every input, and exit.");
  // Giving --verify together with --headless is a usage error.
  app.get_option("--verify")->excludes("--headless");
}

// A check that refuses an empty argument with `complaint`.
CLI::Validator NotEmpty(const char* complaint) {
  // The check is the same for both options; only the message differs.
  return CLI::Validator(
      [complaint](const std::string& text) { return text.empty() ? complaint : std::string(); }, "",
      "");
}

// The signal program and the junctions, in the window, the recorder and the check alike, and the
// norm the check holds its timing against.
void DeclareProgramOptions(CLI::App& app, ProgramOptions& options) {
  app.add_option("--program", options.program,
                 "Run the signal program in FILE, or the shipped preset NAME (e.g. de-50): a name "
                 "has no / and does not end in .toml.")
      ->check(NotEmpty("the program's file or name is empty"))
      ->type_name("FILE|NAME");
  // --junction may be repeated, filling the list in the order given, and it cannot be combined
  // with --system.
  app.add_option("--junction", options.junctions,
                 "Run the junction described in FILE, or the shipped junction NAME (e.g. "
                 "t-junction); given again, S switches among them in the order given.")
      ->check(NotEmpty("the junction's file or name is empty"))
      ->excludes("--system")
      ->type_name("FILE|NAME");
  // The accepted norms are the ids that programs::Norms() lists; the type name joins them with
  // "|".
  std::vector<std::string> norms;
  for (const programs::Norm& norm : programs::Norms())
    norms.push_back(norm.id);
  app.add_option("--norm", options.norm,
                 "With --verify: hold the timing (the program's, or the classic one) against this "
                 "norm instead of the program's own.")
      ->check(CLI::IsMember(norms).description(""))
      ->needs("--verify")
      ->type_name(programs::NormIds("|"));
}

// The file a chain of symbolic links that ends in no file yet leads to; `path` itself when it is
// no link.
std::filesystem::path LinkTarget(std::filesystem::path path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // As many links as the system follows in one path.
  constexpr int kMostLinks = 40;
  // At most 40 links are followed, so a loop of links ends. A link that cannot be read stops the
  // walk at the current path.
  for (int links = 0; links < kMostLinks && fs::is_symlink(fs::symlink_status(path, ec)); ++links) {
    const fs::path target = fs::read_symlink(path, ec);
    if (ec)
      break;
    // A relative target is taken from the link's own directory: a link "out/x.svg" to "../y.svg"
    // leads to "out/../y.svg".
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

// What identifies the file `path` names: its device and inode where it is a file already, else
// the path with ".", ".." and symbolic links resolved as far as they exist.
std::string FileIdentity(const std::string& path) {
  struct stat status {};
  // For an existing regular file, device and inode make hard links and differently spelt paths
  // compare equal.
  if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
    return "inode " + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
  std::error_code ec;
  // For a file not written yet, dangling links are followed, and weakly_canonical resolves the
  // part of the path that exists. If that fails, the absolute path is only normalised lexically.
  // The "inode "/"path " prefixes keep the two kinds of identity apart.
  const std::filesystem::path absolute = LinkTarget(std::filesystem::absolute(path, ec));
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ec);
  return "path " + (ec ? absolute.lexically_normal() : resolved).string();
}

// Every file the run writes, once: two outputs into one file would garble both, however the
// names are spelt ("x.svg", "./x.svg", a link to it).
void CheckOutputsDiffer(const ProgramOptions& options) {
  std::vector<std::string> paths;
  // "-" (standard output) for --trace or --summary is not a file and stays out of the comparison;
  // for the other outputs "-" is an ordinary file name.
  if (!options.trace.empty() && options.trace != "-")
    paths.push_back(options.trace);
  if (!options.plan.empty())
    paths.push_back(options.plan);
  if (!options.vehicles.empty())
    paths.push_back(options.vehicles);
  if (!options.summary.empty() && options.summary != "-")
    paths.push_back(options.summary);
  for (const ScreenshotRequest& shot : options.screenshots)
    paths.push_back(shot.path);
  if (options.trace == "-" && options.summary == "-")
    Reject("--headless", "standard output (\"-\") is named for two outputs");
  std::vector<std::pair<std::string, std::string>> files;  // identity, path
  for (const std::string& path : paths)
    files.emplace_back(FileIdentity(path), path);
  // After sorting by identity, equal identities sit next to each other, and adjacent_find reports
  // the first pair.
  std::stable_sort(files.begin(), files.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto twice = std::adjacent_find(
      files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first == b.first; });
  if (twice == files.end())
    return;
  const std::string& first = twice->second;
  const std::string& second = std::next(twice)->second;
  // When both outputs are spelt alike, that name is shown once; otherwise both spellings are
  // shown, so the user sees they are one file.
  if (first == second)
    Reject("--headless", "\"" + first + "\" is named for two outputs");
  Reject("--headless",
         "\"" + first + "\" and \"" + second + "\" are one file, named for two outputs");
}

// Of the options that set a run's number of frames, the one that raises it most above the
// default's: the one to blame for a run too long.
const char* LongestRunOption(const ProgramOptions& options) {
  // Each ratio is how many times the option multiplies the default run's frames: seconds raise the
  // frames when they grow, speed and frame length when they shrink. With seconds 10 times the
  // default and frames a twentieth of the default length, --frame-ms is blamed. Ties go to
  // --seconds, then to --speed.
  const ProgramOptions plain;
  const double bySeconds = options.seconds / plain.seconds;
  const double bySpeed = plain.speed / options.speed;
  const double byFrame = plain.frameMs / options.frameMs;
  if (bySeconds >= bySpeed && bySeconds >= byFrame)
    return "--seconds";
  return bySpeed >= byFrame ? "--speed" : "--frame-ms";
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
    // A key exactly at the last second is still allowed.
    if (press.time > options.seconds)
      Reject("--keys", "a key at " + CLI::detail::to_string(press.time) +
                           " s comes after the end of the run");
  }
  for (const ScreenshotRequest& shot : options.screenshots) {
    if (shot.time > options.seconds)
      Reject("--screenshot", "\"" + shot.path + "\" at " + CLI::detail::to_string(shot.time) +
                                 " s comes after the end of the run");
  }
  // Frames are the simulated seconds divided by the simulated seconds per frame. With 120 s, speed
  // 1 and 16.667 ms frames, that is about 7200 frames.
  const double frames = options.seconds / (options.speed * options.frameMs / 1000.0);
  // With traffic the limit is 20 times lower, since each traffic frame costs about 20 plain
  // frames.
  const double most = options.traffic ? kMostTrafficFrames : kMostFrames;
  if (frames > most)
    Reject(LongestRunOption(options), "the run would take " + CLI::detail::to_string(frames) +
                                          " frames, more than " + CLI::detail::to_string(most) +
                                          (options.traffic ? " with traffic" : ""));
}

// ParseCommandLine and DescribeOptions both declare through here, so the parsed options and the
// described ones are the same set.
void Declare(CLI::App& app, ProgramOptions& options) {
  app.description(usage::kSummary);
  app.footer(Footer());
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_version_flag("--version", std::string("kreuzvia ") + KZ_VERSION,
                       "Print the version and exit.");
  app.set_help_flag("-h,--help", "Print this help and exit.");
  DeclareDesktopOptions(app, options);
  DeclareFrameRateOptions(app, options);
  DeclareRecorderOptions(app, options);
  DeclareTrafficOptions(app, options);
  DeclareVerifyOption(app, options);
  DeclareProgramOptions(app, options);
  // The final callback runs once every option has been read and its callbacks have run. A refusal
  // thrown there reaches ParseCommandLine as a ParseError and gives the usage status.
  app.final_callback([&options] {
    if (options.headless)
      CheckRecorderRun(options);
  });
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err) {
  // An empty exitStatus tells main to go on with the parsed options.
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
    // Parse errors go to the error stream, with a pointer to the help.
    err << "kreuzvia: " << e.what() << "\nsee kreuzvia --help\n";
    result.exitStatus = kUsageExitStatus;
  }
  return result;
}

// A fresh set of options is declared here, so describing the options changes nothing in a run.
std::vector<OptionHelp> DescribeOptions() {
  ProgramOptions options;
  CLI::App app{"", "kreuzvia"};
  Declare(app, options);
  std::vector<OptionHelp> described;
  for (const CLI::Option* option : app.get_options()) {
    const bool flag = option->get_type_size() == 0;
    // get_name(false, true) joins all of an option's names, e.g. "-h,--help". Flags get no type
    // name, matching the help's formatter.
    described.push_back({option->get_name(false, true), flag ? "" : option->get_type_name(),
                         option->get_description()});
  }
  return described;
}

// This returns the same text that --version prints after "kreuzvia ".
const char* ProgramVersion() {
  return KZ_VERSION;
}
