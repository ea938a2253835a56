// The recorder: the trace of the first cycle of each system for a table of key lists, worked out
// from the controllers' step tables and delays (a new system takes its first step in its first
// frame; every later step comes one delay after the one before: 1 s after red-amber, amber, red
// and blink steps, 5 s after a green one); a broken controller ends the run with status 3; outputs
// that cannot be written end it with status 1; the same inputs give the same bytes; the plan is an
// SVG with one row per head; pictures taken without an X display show the lamps of their moment; a
// signal to end stops a run with its outputs written; a long run shows its progress on a terminal.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/plan_file.h"
#include "app/headless/progress.h"
#include "app/headless/recorder.h"
#include "app/run_options.h"
#include "sim/Junctions.h"
#include "tests/headless/run_program.h"
#include "tests/support/broken_crossroads.h"
#include "tests/support/presets.h"
#include "tests/support/shell.h"
#include "tests/support/temp_folder.h"
#include "tests/system/scene_probe.h"

namespace {

namespace fs = std::filesystem;

using test_support::Folder;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The options of a recorder run.
ProgramOptions Options(junction::Kind system, double seconds, double frameMs,
                       std::vector<KeyPress> keys, double speed = 1.0) {
  ProgramOptions options;
  options.headless = true;
  options.system = system;
  options.seconds = seconds;
  options.frameMs = frameMs;
  options.speed = speed;
  options.keys = std::move(keys);
  return options;
}

struct TraceCase {
  const char* name;
  ProgramOptions options;
  const char* csv;  // after the header line
};

void PrintTo(const TraceCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr auto kCrossroads = junction::Kind::crossroads;
constexpr auto kCrossing = junction::Kind::crossing;

const TraceCase kTraces[] = {
    {"CrossroadsFirstCycle", Options(kCrossroads, 17.0, 125.0, {}),
     "0.125,cars_ns,red\n0.125,cars_ew,red_amber\n0.125,pedestrians_ns,red\n"
     "0.125,pedestrians_ew,green\n1.125,cars_ew,green\n6.125,cars_ew,amber\n"
     "6.125,pedestrians_ew,red\n7.125,cars_ew,red\n8.125,cars_ns,red_amber\n"
     "8.125,pedestrians_ns,green\n9.125,cars_ns,green\n14.125,cars_ns,amber\n"
     "14.125,pedestrians_ns,red\n15.125,cars_ns,red\n16.125,cars_ew,red_amber\n"
     "16.125,pedestrians_ew,green\n"},
    {"CrossroadsIgnoresARequest", Options(kCrossroads, 2.0, 125.0, {{0.5, 'R'}}),
     "0.125,cars_ns,red\n0.125,cars_ew,red_amber\n0.125,pedestrians_ns,red\n"
     "0.125,pedestrians_ew,green\n0.500,key,R\n1.125,cars_ew,green\n"},
    {"CrossroadsAtSpeedTwo", Options(kCrossroads, 7.0, 125.0, {}, 2.0),
     "0.250,cars_ns,red\n0.250,cars_ew,red_amber\n0.250,pedestrians_ns,red\n"
     "0.250,pedestrians_ew,green\n1.250,cars_ew,green\n6.250,cars_ew,amber\n"
     "6.250,pedestrians_ew,red\n"},
    {"CrossingServesARequest", Options(kCrossing, 21.0, 125.0, {{10.0, 'R'}}),
     "0.125,cars,red_amber\n0.125,pedestrians,red\n1.125,cars,green\n10.000,key,R\n"
     "11.125,cars,amber\n12.125,cars,red\n13.125,pedestrians,green\n18.125,pedestrians,red\n"
     "19.125,cars,red_amber\n20.125,cars,green\n"},
    {"CrossingOffBlinkingOffOn",
     Options(kCrossing, 9.0, 125.0, {{3.0, 'O'}, {4.0, 'B'}, {6.5, 'O'}, {7.0, 'A'}}),
     "0.125,cars,red_amber\n0.125,pedestrians,red\n1.125,cars,green\n3.000,key,O\n"
     "3.000,cars,dark\n3.000,pedestrians,dark\n4.000,key,B\n4.000,cars,amber\n"
     "4.000,pedestrians,red\n5.000,cars,dark\n5.000,pedestrians,dark\n6.000,cars,amber\n"
     "6.000,pedestrians,red\n6.500,key,O\n6.500,cars,dark\n6.500,pedestrians,dark\n"
     "7.000,key,A\n7.000,cars,red\n7.000,pedestrians,red\n8.000,cars,red_amber\n"
     "9.000,cars,green\n"},
    {"SwitchToTheCrossing", Options(kCrossroads, 4.0, 125.0, {{3.0, 'S'}}),
     "0.125,cars_ns,red\n0.125,cars_ew,red_amber\n0.125,pedestrians_ns,red\n"
     "0.125,pedestrians_ew,green\n1.125,cars_ew,green\n3.000,key,S\n3.000,cars,red_amber\n"
     "3.000,pedestrians,red\n4.000,cars,green\n"},
    // A key pressed twice at one time is pressed in two frames: there and back again.
    {"TwoSwitchesAtOneTime", Options(kCrossroads, 1.5, 125.0, {{1.0, 'S'}, {1.0, 'S'}}),
     "0.125,cars_ns,red\n0.125,cars_ew,red_amber\n0.125,pedestrians_ns,red\n"
     "0.125,pedestrians_ew,green\n1.000,key,S\n1.000,cars,red_amber\n1.000,pedestrians,red\n"
     "1.125,key,S\n1.125,cars_ns,red\n1.125,cars_ew,red_amber\n1.125,pedestrians_ns,red\n"
     "1.125,pedestrians_ew,green\n"},
};

class TraceTest : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TraceTest, FirstCycleAsTheStepTablesGiveIt) {
  Folder folder;
  ProgramOptions options = GetParam().options;
  options.trace = folder / "trace.csv";
  ASSERT_EQ(headless::RunRecorder(options), 0);
  EXPECT_EQ(Contents(options.trace), std::string("time_s,head,aspect\n") + GetParam().csv);
}

INSTANTIATE_TEST_SUITE_P(Keys, TraceTest, ::testing::ValuesIn(kTraces),
                         [](const ::testing::TestParamInfo<TraceCase>& row) {
                           return std::string(row.param.name);
                         });

TEST(Recorder, ABrokenControllerIsReportedAndEndsTheRunWithThree) {
  Folder folder;
  ProgramOptions options = Options(kCrossroads, 3.0, 125.0, {});
  options.trace = folder / "trace.csv";
  ::testing::internal::CaptureStderr();
  const int status = headless::RunRecorder(options, {nullptr, fake::MakeBothDirectionsGreen});
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 3);
  EXPECT_EQ(err.rfind("kreuzvia: safety rule broken at 1.125 s: N-S and E-W", 0), 0u) << err;
  EXPECT_NE(err.find("kreuzvia: the run broke a safety rule 1 times\n"), std::string::npos);
  // The trace shows what happened, up to the end of the run.
  const std::string trace = Contents(options.trace);
  EXPECT_NE(trace.find("1.125,cars_ns,green\n1.125,cars_ew,green\n"), std::string::npos) << trace;
}

TEST(Recorder, AnOutputThatCannotBeWrittenEndsTheRunWithOneBeforeItStarts) {
  for (const char* option : {"trace", "plan", "screenshot"}) {
    ProgramOptions options = Options(kCrossroads, 1e6, 16.667, {});
    const std::string path = std::string("/nonexistent/kreuzvia/out.") +
                             (std::string(option) == "trace" ? "csv" : "png");
    if (std::string(option) == "trace")
      options.trace = path;
    else if (std::string(option) == "plan")
      options.plan = path;
    else
      options.screenshots.push_back(ScreenshotRequest{1.0, path});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(headless::RunRecorder(options), 1) << option;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "kreuzvia: cannot write \"" + path + "\": No such file or directory\n");
  }
}

using run::Program;

TEST(Recorder, TheSameInputsGiveTheSameBytes) {
  Folder folder;
  const std::string run =
      "--headless --seconds 600 --speed 3 --keys 'O@50,B@51,O@60,A@61,S@80,R@90,+@100' ";
  for (const char* n : {"1", "2"}) {
    ASSERT_EQ(
        Program(run + "--trace " + folder / "t" + n + ".csv --plan " + folder / "p" + n + ".svg"),
        0);
  }
  const std::string trace = Contents(folder / "t1.csv");
  const std::string plan = Contents(folder / "p1.svg");
  EXPECT_GT(trace.size(), 1000u);
  EXPECT_GT(plan.size(), 1000u);
  EXPECT_EQ(trace, Contents(folder / "t2.csv"));
  EXPECT_EQ(plan, Contents(folder / "p2.svg"));
}

TEST(Recorder, TheClassicProgramGivesTheSameTraceAsNoProgram) {
  Folder folder;
  const char* keySets[] = {"R@5,R@31,S@40,R@47,R@48", "O@10,B@12,O@20,A@21,+@30,R@33,S@50,-@70",
                           "S@3,S@4,R@6,0@20,R@60,B@61"};
  for (const char* system : {"crossroads", "crossing"}) {
    for (const char* keys : keySets) {
      const std::string run = std::string("--headless --seconds 120 --frame-ms 50 --system ") +
                              system + " --keys " + keys + " --trace ";
      ASSERT_EQ(Program(run + folder / "plain.csv"), 0);
      std::string err;
      ASSERT_EQ(Program(run + folder / "classic.csv --program classic", "", &err), 0);
      EXPECT_EQ(err, "");
      const std::string trace = Contents(folder / "plain.csv");
      EXPECT_GT(trace.size(), 500u);
      EXPECT_EQ(Contents(folder / "classic.csv"), trace) << system << " " << keys;
    }
  }
}

TEST(Recorder, WithTrafficTheSameInputsGiveTheSameRoadUsersAndAJsonSummary) {
  Folder folder;
  // Both junctions, the crossing with its pedestrians' requests, and the lights off for a while.
  const std::string run =
      "--headless --traffic --cars 500 --pedestrians 120 --seconds 900 "
      "--speed 10 --keys 'S@300,O@500,A@520' --trace /dev/null ";
  for (const char* n : {"1", "2"}) {
    const int status = Program(run + "--vehicles " + folder / "v" + n + ".csv --summary " +
                               folder / "s" + n + ".json");
    // The classic timing's 1 s of amber makes red-light runners, each a broken rule.
    EXPECT_EQ(status, 3);
  }
  const std::string vehicles = Contents(folder / "v1.csv");
  const std::string summary = Contents(folder / "s1.json");
  EXPECT_EQ(vehicles, Contents(folder / "v2.csv"));
  EXPECT_EQ(summary, Contents(folder / "s2.json"));
  EXPECT_EQ(vehicles.substr(0, vehicles.find('\n')),
            "id,kind,junction,approach,arrival_s,departure_s,delay_s,stops,ran_red,ran_amber");
  for (const char* seen : {",car,crossroads,", ",pedestrian,crossroads,", ",car,crossing,",
                           ",pedestrian,crossing,zebra,"}) {
    EXPECT_NE(vehicles.find(seen), std::string::npos) << seen;
  }
  // Read back as JSON: every approach, crosswalk and conflict area of both junctions, each
  // approach with a level of service that matches its delay.
  const std::string check =
      "python3 -c 'import json, sys\n"
      "s = json.load(open(sys.argv[1]))\n"
      "j = {x[\"junction\"]: x for x in s[\"junctions\"]}\n"
      "assert [len(j[k][\"approaches\"]) for k in (\"crossroads\", \"crossing\")] == [4, 2]\n"
      "assert [len(j[k][\"crosswalks\"]) for k in (\"crossroads\", \"crossing\")] == [4, 1]\n"
      "assert [len(j[k][\"conflict_areas\"]) for k in (\"crossroads\", \"crossing\")] == [12, 2]\n"
      "for x in s[\"junctions\"]:\n"
      "  for a in x[\"approaches\"]:\n"
      "    d = a[\"mean_delay_s\"]\n"
      "    los = \"ABCDEF\"[sum(d > l for l in (10, 20, 35, 55, 80))]\n"
      "    assert a[\"level_of_service\"] == los, a\n"
      "    assert a[\"vehicles\"] > 0 and a[\"queue_95_m\"] >= a[\"queue_95_vehicles\"]\n"
      "    assert a[\"unserved\"] >= 0\n"
      "' " +
      folder / "s1.json";
  EXPECT_EQ(shell::Run(check), 0) << summary;
}

// Waits until the process `pid` catches `signal`, at most a minute; whether it does.
bool AwaitCatching(pid_t pid, int signal) {
  for (int tries = 0; tries < 6000; ++tries) {
    if (shell::Catches(pid, signal))
      return true;
    usleep(10'000);
  }
  return false;
}

// Ends the process `pid` for good; for a test that gives up on it.
void Abandon(pid_t pid) {
  kill(pid, SIGKILL);
  shell::Wait(pid);
}

struct EndSignal {
  int signal;
  const char* name;
};

// A signal that asks to end stops a run between two frames and every output is written for the
// time it ran; the status is the run's own, not the signal's.
TEST(Recorder, ASignalToEndStopsTheRunWithItsOutputsWritten) {
  for (const EndSignal end :
       {EndSignal{SIGINT, "SIGINT"}, EndSignal{SIGTERM, "SIGTERM"}, EndSignal{SIGHUP, "SIGHUP"}}) {
    Folder folder;
    const int err = open((folder / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(err, 0);
    const pid_t pid = shell::StartProgram(
        KZ_PROGRAM,
        {"--headless", "--traffic", "--program", "de-50", "--seconds", "1e6", "--trace",
         folder / "t.csv", "--plan", folder / "p.svg", "--summary", folder / "s.json"},
        {-1, err});
    close(err);
    ASSERT_GT(pid, 0);
    if (!AwaitCatching(pid, end.signal)) {
      Abandon(pid);
      FAIL() << end.name << " is not caught";
    }
    ASSERT_EQ(kill(pid, end.signal), 0);
    const int status = shell::Wait(pid);
    const std::string said = Contents(folder / "err.txt");
    const bool broke = said.find("kreuzvia: the run broke a safety rule") != std::string::npos;
    EXPECT_EQ(status, broke ? 3 : 0) << end.name << "\n" << said;
    EXPECT_NE(said.find(std::string("kreuzvia: ") + end.name + ": stopped at "), std::string::npos)
        << said;
    EXPECT_EQ(Contents(folder / "t.csv").rfind("time_s,head,aspect\n", 0), 0u) << end.name;
    EXPECT_NE(Contents(folder / "p.svg").find("</svg>"), std::string::npos) << end.name;
    EXPECT_EQ(shell::Run("python3 -c 'import json, sys\n"
                         "assert json.load(open(sys.argv[1]))[\"junctions\"]' " +
                         folder / "s.json"),
              0)
        << end.name << ": " << Contents(folder / "s.json");
  }
}

// The progress line: nothing for the first wall seconds, then at most four lines a wall second,
// each ending at its start; blanked at the end.
TEST(Recorder, TheProgressLineShowsALongRunsSimulatedTime) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* terminal = open_memstream(&text, &size);
  ASSERT_NE(terminal, nullptr);
  headless::ProgressLine progress(terminal, 1000.0);
  struct Step {
    double now;
    double wall;
    const char* shows;
  };
  const Step steps[] = {
      {10.0, 0.5, ""},
      {40.0, 1.99, ""},
      {41.5, 2.0, "kreuzvia: 41 s of 1000 s simulated (4 %)\r"},
      {50.0, 2.2, ""},
      {51.0, 2.25, "kreuzvia: 51 s of 1000 s simulated (5 %)\r"},
      {999.9, 9.0, "kreuzvia: 999 s of 1000 s simulated (99 %)\r"},
  };
  std::string before;
  for (const Step& step : steps) {
    progress.Update(step.now, step.wall);
    std::fflush(terminal);
    const std::string all(text, size);
    EXPECT_EQ(all.substr(before.size()), step.shows) << step.wall;
    before = all;
  }
  progress.Clear();
  std::fflush(terminal);
  EXPECT_EQ(std::string(text, size).substr(before.size()), std::string(42, ' ') + "\r");
  std::fclose(terminal);
  std::free(text);
  // Without a terminal there is no line at all.
  headless::ProgressLine none(nullptr, 1000.0);
  EXPECT_FALSE(none.Shown());
}

// Reads what `terminal` shows until `wanted` appears or the terminal closes (at most two minutes);
// everything read.
std::string ReadTerminal(int terminal, const std::string& wanted) {
  std::string shown;
  for (int waits = 0; waits < 1200 && (wanted.empty() || shown.find(wanted) == std::string::npos);
       ++waits) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0)
      continue;
    char buffer[4096];
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got <= 0)
      break;
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  return shown;
}

// A long run shows its progress where standard error is a terminal, and only there.
TEST(Recorder, ALongRunShowsItsProgressOnATerminalOnly) {
  Folder folder;
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const int side = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  const int file = open((folder / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int nothing = open("/dev/null", O_WRONLY);
  ASSERT_TRUE(side >= 0 && file >= 0 && nothing >= 0);
  // Ten minutes of frames or more: both runs are stopped long before their end.
  const std::vector<std::string> run = {"--headless", "--seconds", "3e8", "--speed", "10"};
  const pid_t onTerminal = shell::StartProgram(KZ_PROGRAM, run, {nothing, side});
  const pid_t onFile = shell::StartProgram(KZ_PROGRAM, run, {nothing, file});
  close(side);
  close(file);
  close(nothing);
  const std::string shown = ReadTerminal(terminal, " s simulated (");
  const bool caught = AwaitCatching(onTerminal, SIGTERM) && AwaitCatching(onFile, SIGTERM);
  kill(onTerminal, SIGTERM);
  kill(onFile, SIGTERM);
  const std::string rest = ReadTerminal(terminal, "");
  close(terminal);
  EXPECT_EQ(shell::Wait(onTerminal), 0);
  EXPECT_EQ(shell::Wait(onFile), 0);
  ASSERT_TRUE(caught);
  EXPECT_EQ(shown.rfind("kreuzvia: ", 0), 0u) << shown;
  EXPECT_NE(shown.find(" s of 300000000 s simulated ("), std::string::npos) << shown;
  // The line is blanked before the run says why it stopped.
  const std::size_t stopped = rest.find("kreuzvia: SIGTERM: stopped at ");
  ASSERT_NE(stopped, std::string::npos) << rest;
  EXPECT_GE(stopped, 2u);
  EXPECT_EQ(rest.substr(stopped - 2, 2), " \r") << rest;
  const std::string said = Contents(folder / "err.txt");
  EXPECT_EQ(said.rfind("kreuzvia: SIGTERM: stopped at ", 0), 0u) << said;
  EXPECT_EQ(said.find('\r'), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// A fill colour as cairo writes it: "fill:rgb(r%,g%,b%)".
bool IsFill(const std::string& style, int r, int g, int b) {
  const std::size_t at = style.find("fill:rgb(");
  double pr = 0.0, pg = 0.0, pb = 0.0;
  if (at == std::string::npos ||
      std::sscanf(style.c_str() + at, "fill:rgb(%lf%%,%lf%%,%lf%%)", &pr, &pg, &pb) != 3) {
    return false;
  }
  const auto near = [](double percent, int channel) {
    return std::abs(percent * 2.55 - channel) < 1.0;
  };
  return near(pr, r) && near(pg, g) && near(pb, b);
}

// The tops of the red and green bars of a plan: one per row.
std::set<double> BarRows(const std::string& svg, bool& parsed) {
  std::set<double> rows;
  xmlDocPtr doc =
      xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "plan.svg", nullptr, XML_PARSE_NONET);
  parsed = doc != nullptr;
  if (doc == nullptr)
    return rows;
  std::vector<xmlNodePtr> pending = {xmlDocGetRootElement(doc)};
  while (!pending.empty()) {
    xmlNodePtr node = pending.back();
    pending.pop_back();
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
      pending.push_back(child);
    if (node->type != XML_ELEMENT_NODE || xmlStrcmp(node->name, BAD_CAST "path") != 0)
      continue;
    xmlChar* style = xmlGetProp(node, BAD_CAST "style");
    xmlChar* d = xmlGetProp(node, BAD_CAST "d");
    const std::string s = style != nullptr ? reinterpret_cast<char*>(style) : "";
    double x = 0.0, y = 0.0;
    if (d != nullptr && (IsFill(s, 0xE0, 0x34, 0x28) || IsFill(s, 0x2E, 0xB8, 0x4B)) &&
        std::sscanf(reinterpret_cast<char*>(d), "M %lf %lf", &x, &y) == 2) {
      rows.insert(y);
    }
    xmlFree(style);
    xmlFree(d);
  }
  xmlFreeDoc(doc);
  return rows;
}

TEST(Recorder, ThePlanIsAnSvgWithOneRowPerHead) {
  for (const auto& [system, heads] : {std::pair{"crossroads", 4u}, std::pair{"crossing", 2u}}) {
    Folder folder;
    ASSERT_EQ(Program(std::string("--headless --seconds 60 --keys R@10 --system ") + system +
                      " --plan " + folder / "plan.svg"),
              0);
    const std::string svg = Contents(folder / "plan.svg");
    bool parsed = false;
    const std::set<double> rows = BarRows(svg, parsed);
    EXPECT_TRUE(parsed) << system;
    EXPECT_EQ(rows.size(), heads) << system;
  }
}

// A PNG file as a picture; empty when it cannot be read.
harness::Picture ReadPng(const std::string& path) {
  harness::Picture picture;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < picture.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      for (int x = 0; x < picture.width; ++x) {
        picture.rgb.push_back(static_cast<std::uint8_t>(row[x] >> 16));
        picture.rgb.push_back(static_cast<std::uint8_t>(row[x] >> 8));
        picture.rgb.push_back(static_cast<std::uint8_t>(row[x]));
      }
    }
  }
  cairo_surface_destroy(surface);
  return picture;
}

// Checks every lamp of the crossing's start view that can be told apart against `hues` (red,
// orange, green lamp per light: traffic, pedestrians); returns how many it checked.
int ExpectCrossingLamps(const harness::Picture& picture,
                        const std::vector<std::vector<probe::Hue>>& hues, const char* when) {
  const probe::Scene& scene = probe::CrossingScene();
  int checked = 0;
  for (const probe::Drawn& drawn : scene.drawn) {
    if (drawn.extra)
      continue;
    for (const probe::Lamp lamp : {probe::Lamp::red, probe::Lamp::orange, probe::Lamp::green}) {
      if ((drawn.place.kind == probe::Kind::pedestrian && lamp == probe::Lamp::orange) ||
          !probe::Readable(scene.pose, drawn.place, lamp)) {
        continue;
      }
      const probe::Hue expected =
          hues[static_cast<std::size_t>(drawn.light)][static_cast<std::size_t>(lamp)];
      const probe::Hue seen =
          probe::LampHue(picture, probe::LampOnScreen(scene.pose, drawn.place, lamp));
      EXPECT_EQ(seen, expected) << when << ": light " << drawn.light << ", lamp "
                                << static_cast<int>(lamp) << " shows " << probe::Name(seen);
      ++checked;
    }
  }
  return checked;
}

TEST(Recorder, PicturesTakenWithoutADisplayShowTheLampsOfTheirMoment) {
  using probe::Hue;
  Folder folder;
  // Under the sanitizers, the OpenGL driver's own leaks at exit are not the program's.
  ASSERT_EQ(Program("--headless --system crossing --seconds 12 --keys R@2 --screenshot 9.5:" +
                        folder / "green.png" + " --screenshot 0.5:" + folder / "start.png",
                    "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0"),
            0);
  // The request at 2 s is served from the step at 6 s: orange, red at 7 s, the pedestrians'
  // green from 8 s to 13 s.
  const harness::Picture green = ReadPng(folder / "green.png");
  ASSERT_EQ(green.width, probe::kWidth);
  ASSERT_EQ(green.height, probe::kHeight);
  EXPECT_GT(
      ExpectCrossingLamps(
          green, {{Hue::red, Hue::dark, Hue::dark}, {Hue::dark, Hue::dark, Hue::green}}, "9.5 s"),
      2);
  const harness::Picture start = ReadPng(folder / "start.png");
  ASSERT_EQ(start.width, probe::kWidth);
  EXPECT_GT(
      ExpectCrossingLamps(
          start, {{Hue::red, Hue::orange, Hue::dark}, {Hue::red, Hue::dark, Hue::dark}}, "0.5 s"),
      2);
}

}  // namespace

namespace {

// A program timed otherwise than the classic timing, for the crossroads only.
programs::SignalProgram CrossroadsProgram() {
  programs::SignalProgram program;
  program.name = "test";
  program.norm = "de";
  programs::CrossroadsTiming timing;
  using std::chrono::seconds;
  timing.eastWest = {seconds{1}, seconds{12}, seconds{3}, seconds{2}, seconds{8}};
  timing.northSouth = {seconds{1}, seconds{9}, seconds{3}, seconds{2}, seconds{6}};
  program.crossroads = timing;
  return program;
}

// The run's program for one test; none again afterwards.
class ScopedProgram {
 public:
  explicit ScopedProgram(std::optional<programs::SignalProgram> program) {
    SetRunProgram(std::move(program));
  }
  ~ScopedProgram() { SetRunProgram(std::nullopt); }
  ScopedProgram(const ScopedProgram&) = delete;
  ScopedProgram& operator=(const ScopedProgram&) = delete;
};

TEST(Recorder, AProgramsPlanAddsOneCycleOfEachJunctionItTimes) {
  Folder folder;
  ProgramOptions options = Options(kCrossroads, 40.0, 100.0, {{20.0, 'S'}});
  options.plan = folder / "plain.png";
  ASSERT_EQ(headless::RunRecorder(options), 0);
  const harness::Picture plain = ReadPng(options.plan);
  const ScopedProgram program(CrossroadsProgram());
  options.plan = folder / "program.svg";
  ASSERT_EQ(headless::RunRecorder(options), 0);
  bool parsed = false;
  // The run's six rows (crossroads, then the crossing) and the crossroads' cycle's four.
  EXPECT_EQ(BarRows(Contents(options.plan), parsed).size(), 10u);
  options.plan = folder / "program.png";
  ASSERT_EQ(headless::RunRecorder(options), 0);
  const harness::Picture cycle = ReadPng(options.plan);
  EXPECT_EQ(cycle.width, plain.width);
  EXPECT_GT(cycle.height, plain.height + 4 * 70);
}

// The cycle view marks each intergreen against the norm: the classic timing's fall short of the
// German norm somewhere at each junction, de-50's never do, and without a norm none is asked.
TEST(Recorder, TheCyclesIntergreensAreMarkedAgainstTheNorm) {
  const programs::Norm* de = programs::FindNorm("de");
  ASSERT_NE(de, nullptr);
  const programs::SignalProgram classic = programs::ClassicProgram();
  const programs::SignalProgram de50 = shipped::Read("de-50");
  for (const junction::Kind kind : junction::kKinds) {
    SCOPED_TRACE(junction::Describe(kind).id);
    const programs::Cycle classicCycle = sim::TypeOf(kind).cycle(classic);
    for (const plan::IntergreenMark& mark : headless::CycleMarks(classicCycle, nullptr, 50.0))
      EXPECT_LT(mark.required, 0.0);
    const std::vector<plan::IntergreenMark> shortOnes =
        headless::CycleMarks(classicCycle, de, 50.0);
    EXPECT_TRUE(std::any_of(shortOnes.begin(), shortOnes.end(), [](const plan::IntergreenMark& m) {
      return m.length + 1e-9 < m.required;
    }));
    const std::vector<plan::IntergreenMark> marks =
        headless::CycleMarks(sim::TypeOf(kind).cycle(de50), de, de50.speedLimit);
    EXPECT_TRUE(std::any_of(marks.begin(), marks.end(),
                            [](const plan::IntergreenMark& m) { return m.required > 0.0; }));
    for (const plan::IntergreenMark& mark : marks)
      EXPECT_GE(mark.length + 1e-9, mark.required) << mark.clearing << " to " << mark.entering;
  }
}

TEST(Recorder, TheClassicProgramRecordsTheSameBytesAsNone) {
  Folder folder;
  for (const junction::Kind system : {kCrossroads, kCrossing}) {
    ProgramOptions options = Options(system, 120.0, 16.667,
                                     {{10.0, 'R'},
                                      {30.0, 'O'},
                                      {31.0, 'B'},
                                      {40.0, 'O'},
                                      {41.0, 'A'},
                                      {60.0, 'S'},
                                      {70.0, 'R'},
                                      {80.0, 'S'},
                                      {90.0, '+'}});
    // PNG: an SVG names its surface by a counter of the process.
    options.trace = folder / "none.csv";
    options.plan = folder / "none.png";
    ASSERT_EQ(headless::RunRecorder(options), 0);
    const ScopedProgram program(programs::ClassicProgram());
    options.trace = folder / "classic.csv";
    options.plan = folder / "classic.png";
    ASSERT_EQ(headless::RunRecorder(options), 0);
    EXPECT_EQ(Contents(folder / "classic.csv"), Contents(folder / "none.csv"));
    EXPECT_EQ(Contents(folder / "classic.png"), Contents(folder / "none.png"));
  }
}

}  // namespace
