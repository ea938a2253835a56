// The signal plan laid out as coloured polygons and texts in pixels: one row per signal head with a
// bar per aspect over a time axis, key marks, hatched bands where a rule was broken, and the texts
// beside the rows. The live panel and the recorder's plan file draw the same layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "control/SignalCycle.h"
#include "plan/SignalHistory.h"

namespace plan {

// A head showed `lamps` from `start` to `end` (seconds).
struct Segment {
  double start = 0.0;
  double end = 0.0;
  std::uint8_t lamps = 0;
};

// A convex polygon in pixels (x right, y down), filled with one ARGB colour.
struct Polygon {
  static constexpr std::size_t kMaxPoints = 8;
  std::array<float, 2 * kMaxPoints> xy{};
  std::size_t count = 0;
  std::uint32_t argb = 0;
};

// One line of text whose cell's top-left corner is at (x, y), in one ARGB colour.
struct Text {
  float x = 0.0f;
  float y = 0.0f;
  std::uint32_t argb = 0;
  std::array<char, 192> chars{};  // a title with a program name of 64 characters fits
};

// What a plan draws, in drawing order: polygons first, texts over them. Cleared and refilled for
// every frame; its vectors keep their capacity.
struct Drawing {
  std::vector<Polygon> polygons;
  std::vector<Text> texts;
  void Clear() {
    polygons.clear();
    texts.clear();
  }
};

// The vehicles waiting before one approach's stop line now, and how long its vehicles were
// delayed on average so far.
struct Queue {
  const char* approach = "";  // its abbreviation, e.g. "NB"
  std::size_t vehicles = 0;
  double delay = -1.0;  // mean delay in seconds; < 0: not shown
  char level = 0;       // the delay's level of service, 'A' to 'F'; 0: not shown
};

// One head's row.
struct Row {
  const char* label = "";
  std::span<const Segment> segments;
  double current = -1.0;          // seconds the current aspect has lasted; < 0: not shown
  double wait = -1.0;             // pedestrians' wait for green in seconds; < 0: not shown
  std::span<const Queue> queues;  // of the head's approaches, a line under the times; may be empty
  std::span<const double> calls;  // when a detector call arrived for the head: a tick under it
  // The ends of its actuated greens, the key 'g' (gap-out) or 'm' (max-out) written in the green
  // bar's end.
  std::span<const Mark> ends;
};

// Everything a plan shows, and where.
struct PlanInput {
  float left = 0.0f;  // the plan's rectangle in pixels
  float top = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float textHeight = 13.0f;  // line height of every text
  double from = 0.0;         // the time axis, seconds
  double to = 60.0;
  double tickStep = 0.0;  // seconds between ticks; 0 chooses 1, 2 or 5 times a power of ten
  std::uint32_t background = 0;
  std::span<const Row> rows;
  std::span<const Mark> marks;
  std::span<const Violation> violations;  // a band each, labelled with its `what` where given
  const char* title = nullptr;            // above the rows, when given
  const char* alert = nullptr;            // right of the title, in red, when given
  const char* status = nullptr;           // lower left, when given
  const char* legend = nullptr;           // lower left after the status, when given
  const char* hint = nullptr;             // lower right, when given
};

// What the marks of actuated greens mean, for a plan's legend.
inline constexpr const char* kActuatedLegend =
    "g gap-out \xB7 m max-out: how a green ended \xB7 tick under a bar: a detector call";

// Lays out `in` into `out` (cleared first). Allocates only when `out` needs more room than it has.
void LayOut(const PlanInput& in, Drawing& out);

// An intergreen marked in a cycle view: from the end of `clearing`'s green, `length` seconds to the
// start of `entering`'s green; `required` is what the program's norm asks, < 0 when none.
struct IntergreenMark {
  std::size_t clearing = 0;
  std::size_t entering = 0;
  double end = 0.0;
  double length = 0.0;
  double required = -1.0;
};

// The engineers' view of one cycle of a signal program: a row per signal group over the seconds
// of the cycle, each green bar with its start and end written on it, and each intergreen marked
// above the entering group's bar from the clearing group's end of green to its own start.
struct CycleInput {
  float left = 0.0f;
  float top = 0.0f;
  float width = 0.0f;
  float textHeight = 13.0f;
  const programs::Cycle* cycle = nullptr;
  std::span<const IntergreenMark> intergreens;
  const char* title = nullptr;
  std::uint32_t background = 0;
};

// The intergreens of every ordered pair of conflicting heads in `cycle`, as the cycle gives them
// (none required).
std::vector<IntergreenMark> IntergreensOf(const programs::Cycle& cycle);

// The height a cycle view of a junction with `heads` heads takes.
float CycleHeight(std::size_t heads, float textHeight);

// Adds the cycle view of `in` to `out`, after what it holds.
void LayOutCycle(const CycleInput& in, Drawing& out);

// The seconds between ticks that give a time axis of `span` seconds about ten labelled ticks.
double TickStep(double span);

// The head's aspects within [from, to], clipped to it; the last one lasts until `to`. Writes at
// most changes.Size() segments to `out` and returns how many.
std::size_t SegmentsOf(const SignalHistory::Changes& changes, double from, double to, Segment* out);

// The live panel's working memory: the segments of every head, kept between frames.
struct LiveScratch {
  std::array<std::array<Segment, SignalHistory::kChanges>, junction::kMaxHeads> segments{};
  std::array<Row, junction::kMaxHeads> rows{};
  std::array<Mark, SignalHistory::kMarks> marks{};
  std::array<Violation, SignalHistory::kViolations> violations{};
  std::array<std::array<Queue, junction::kMaxLanes>, junction::kMaxHeads> queues{};
  std::array<std::array<double, SignalHistory::kCalls>, junction::kMaxHeads> calls{};
  std::array<std::array<Mark, SignalHistory::kGreenEnds>, junction::kMaxHeads> ends{};
  std::array<char, 192> title{};
  std::array<char, 64> alert{};
};

// One lane's figures now, for the live panel.
struct LaneNow {
  std::size_t vehicles = 0;  // waiting before its stop line
  double delay = -1.0;       // its vehicles' mean delay so far in seconds; < 0: none yet
  char level = 0;            // that delay's level of service, 'A' to 'F'
};

// What the live panel says besides the lamp history.
struct LiveInfo {
  const char* program = nullptr;  // the timing that runs, e.g. "Program de-50 (RiLSA)"
  float speed = 0.0f;             // the clock's speed; 0: not shown
  // Per lane of the history's junction, in the order of its description; empty without traffic.
  std::span<const LaneNow> lanes;
  long violations = 0;  // broken rules since the start
};

// The seconds of simulated time the live panel shows.
inline constexpr double kLiveSeconds = 60.0;

// The live panel: the last 60 s of `history` up to `now`, across the lower quarter of a screen of
// `width` x `height` pixels, on a translucent dark background, with the key hint. Above the rows:
// the program of `info` when given, the simulated time and the speed when given, and how many
// rules were broken. With `info.lanes`, each traffic head's row shows its lanes' queues, delays
// and levels of service, and a line under the axis says what the abbreviations mean.
void LayOutLive(const SignalHistory& history, double now, bool paused, int width, int height,
                LiveScratch& scratch, Drawing& out, const LiveInfo& info = {});

}  // namespace plan
