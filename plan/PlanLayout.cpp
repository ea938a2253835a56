// Laying out the signal plan: rows of aspect bars, the time axis with its ticks, key marks, hatched
// bands and texts, as polygons and text lines in pixels.
#include "plan/PlanLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plan {
namespace {

// Colours are packed with alpha in the top byte, which AddPlan tests; the band, hatch and live
// background have alphas below full and so are translucent.
constexpr std::uint32_t kRedColor = 0xFFE03428u;
constexpr std::uint32_t kAmberColor = 0xFFF5A623u;
constexpr std::uint32_t kGreenColor = 0xFF2EB84Bu;
constexpr std::uint32_t kDarkColor = 0xFF8C8C8Cu;     // outline of a dark head
constexpr std::uint32_t kInvalidColor = 0xFFE040E0u;  // lamps no head may show
constexpr std::uint32_t kAxisColor = 0xFFB4B4B4u;
constexpr std::uint32_t kTextColor = 0xFFE6E6E6u;
constexpr std::uint32_t kMarkColor = 0xFFFFFFFFu;
constexpr std::uint32_t kBandColor = 0x55FF2020u;
constexpr std::uint32_t kHatchColor = 0xE0FF3030u;
constexpr std::uint32_t kAlertColor = 0xFFFF6A5Au;
constexpr std::uint32_t kLiveBackground = 0xC8101418u;
constexpr std::uint32_t kCallColor = 0xFF6FD3FFu;

constexpr std::uint32_t kBarTextColor = 0xFF0C1A10u;
constexpr std::uint32_t kIntergreenColor = 0xFFD8D8D8u;
constexpr std::uint32_t kShortIntergreenColor = 0xFFFF5050u;

// `kLabelWidth` is the column left of the chart holding row labels, and `kRightWidth` the column
// right of it holding each row's times.
constexpr float kPad = 8.0f;
constexpr float kLabelWidth = 130.0f;
constexpr float kRightWidth = 170.0f;
// With queues: two approaches' figures side by side.
constexpr float kRightWidthQueues = 330.0f;
// Height of a key mark's tick above the axis; Place also keeps this room free between the last row
// and the axis.
constexpr float kMarkTick = 7.0f;
// A row shows its times and its queues on two lines from this many text lines of height on.
constexpr float kTwoLineRows = 1.75f;
// A broken rule's band reaches this many pixels either side of its time; its hatch stripes repeat
// every `kHatchPeriod` pixels, each `kHatchWidth` wide.
constexpr float kBandHalfWidth = 5.0f;
constexpr float kHatchPeriod = 6.0f;
constexpr float kHatchWidth = 2.0f;
// Bars take 60% of a row but never more than this, so tall rows leave wide gaps.
constexpr float kMaxBarHeight = 18.0f;
// Caps the axis loop, so a tiny tick step over a long span cannot produce an unbounded number of
// ticks.
constexpr int kMaxTicks = 200;
constexpr double kLiveTickStep = 5.0;
// A cycle view's rows: room for two intergreen marks with their texts above each bar.
constexpr float kCycleRowHeight = 76.0f;
constexpr float kIntergreenSpacing = 14.0f;

// Where the parts of the plan go.
struct Geometry {
  // The chart's horizontal span in pixels; bars, ticks and bands are clamped or clipped to it.
  float chartLeft = 0.0f;
  float chartRight = 0.0f;
  float rowsTop = 0.0f;
  float axisY = 0.0f;
  float rowHeight = 0.0f;
  float barHeight = 0.0f;
  double from = 0.0;
  // Zero when the time range is empty or reversed, which maps every time to `chartLeft`.
  double scale = 0.0;  // pixels per second

  // Not clamped: with chartLeft 138, from 10 and scale 20, t = 12.5 gives 188, and times outside
  // the range land outside the chart.
  float X(double t) const { return chartLeft + static_cast<float>((t - from) * scale); }
};

// One row with queues widens the right column for every row, so all the rows' charts end at the
// same x.
bool HasQueues(const PlanInput& in) {
  return std::any_of(in.rows.begin(), in.rows.end(),
                     [](const Row& r) { return !r.queues.empty(); });
}

// Vertical layout from the bottom up: margin, optional status/legend/hint line, axis labels, axis;
// from the top: margin, optional title, rows. With top 0, height 300, text 14, a title and a hint:
// axisY = 258, rowsTop = 28, rowsBottom = 235, so 4 rows get 51.75 px each with 18 px bars.
Geometry Place(const PlanInput& in) {
  Geometry g;
  g.chartLeft = in.left + kPad + kLabelWidth;
  const float right = HasQueues(in) ? kRightWidthQueues : kRightWidth;
  // Keeps the chart at least a pixel wide when the panel is too narrow for both side columns.
  g.chartRight = std::max(g.chartLeft + 1.0f, in.left + in.width - kPad - right);
  const bool bottom = in.hint != nullptr || in.status != nullptr || in.legend != nullptr;
  const float bottomLine = bottom ? in.textHeight + 2.0f : 0.0f;
  g.axisY = in.top + in.height - kPad - bottomLine - in.textHeight - 4.0f;
  g.rowsTop = in.top + kPad + (in.title != nullptr ? in.textHeight + 6.0f : 0.0f);
  const float rowsBottom = g.axisY - kMarkTick - in.textHeight - 2.0f;
  // No rows counts as one, which avoids dividing by zero.
  const float rows = static_cast<float>(std::max<std::size_t>(in.rows.size(), 1));
  g.rowHeight = std::max(1.0f, (rowsBottom - g.rowsTop) / rows);
  g.barHeight = std::min(kMaxBarHeight, g.rowHeight * 0.6f);
  g.from = in.from;
  g.scale = in.to > in.from ? (g.chartRight - g.chartLeft) / (in.to - in.from) : 0.0;
  return g;
}

Polygon Box(float x0, float y0, float x1, float y1, std::uint32_t argb) {
  Polygon p;
  p.xy = {x0, y0, x1, y0, x1, y1, x0, y1};
  p.count = 4;
  p.argb = argb;
  return p;
}

void AddBox(Drawing& out, float x0, float y0, float x1, float y1, std::uint32_t argb) {
  out.polygons.push_back(Box(x0, y0, x1, y1, argb));
}

// Positions are rounded to whole pixels; the text is cut so it fills at most all but the last byte
// of `chars`.
void AddText(Drawing& out, float x, float y, std::uint32_t argb, const char* text) {
  Text t;
  t.x = std::round(x);
  t.y = std::round(y);
  t.argb = argb;
  const std::size_t length = std::min(std::strlen(text), t.chars.size() - 1);
  std::memcpy(t.chars.data(), text, length);
  out.texts.push_back(t);
}

// Appends `value` with `decimals` (0 to 3) digits after the point to `text` at `used`; returns the
// new length. Formats by hand: the panel formats a few dozen numbers in every frame.
std::size_t AppendFixed(char* text, std::size_t size, std::size_t used, double value,
                        int decimals) {
  // Rounds |value| at the chosen precision, then writes the digits backwards: -3.14159 with 2
  // decimals gives 314, reversed "4","1",".","3","-", written out as "-3.14". `decimals` indexes
  // kScale, so it must be 0 to 3.
  static constexpr std::array<double, 4> kScale = {1.0, 10.0, 100.0, 1000.0};
  const double scaled = std::round(std::fabs(value) * kScale[static_cast<std::size_t>(decimals)]);
  // The negated test also catches NaN; such values and magnitudes too large for the integer path
  // go through snprintf instead.
  if (!(scaled < 1e15)) {
    const int n = std::snprintf(text + used, size - used, "%.*f", decimals, value);
    return n < 0 ? used : std::min(size - 1, used + static_cast<std::size_t>(n));
  }
  auto digits = static_cast<std::uint64_t>(scaled);
  // At most 15 digits, the point and a sign, so 24 bytes are enough.
  char reversed[24];
  std::size_t n = 0;
  for (int d = 0; d < decimals; ++d, digits /= 10)
    reversed[n++] = static_cast<char>('0' + digits % 10);
  if (decimals > 0)
    reversed[n++] = '.';
  do {
    reversed[n++] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  } while (digits != 0);
  // A negative value that rounds to zero, such as -0.04 at one decimal, prints as "0.0" with no
  // sign.
  if (value < 0.0 && scaled != 0.0)
    reversed[n++] = '-';
  // Copying back from the end of `reversed` writes the most significant character first, so a full
  // buffer cuts off the trailing digits; the result is always terminated, given `used` < `size` on
  // entry.
  while (n > 0 && used + 1 < size)
    text[used++] = reversed[--n];
  text[used] = '\0';
  return used;
}

// Appends `text` to `out` at `used`; returns the new length.
std::size_t Append(char* out, std::size_t size, std::size_t used, const char* text) {
  while (*text != '\0' && used + 1 < size)
    out[used++] = *text++;
  out[used] = '\0';
  return used;
}

// An estimate of a text's width: half the line height per character.
float TextWidth(const char* text, float textHeight) {
  // "12.5" at a 14 px line is estimated at 28 px; the estimate is used both to centre texts and to
  // decide whether they fit.
  return static_cast<float>(std::strlen(text)) * 0.5f * textHeight;
}

// One of the clip steps: the part of `in` on the inner side of an axis-parallel edge.
Polygon ClipEdge(const Polygon& in, int axis, float edge, bool keepBelow) {
  // One step of polygon clipping: vertices on the kept side are copied, and each edge crossing the
  // line adds its crossing point. Points on the line count as inside. The division is safe because
  // a crossing edge has one end on each side, so `vj` and `vi` differ.
  Polygon out;
  out.argb = in.argb;
  const auto inside = [&](std::size_t i) {
    const float v = in.xy[2 * i + static_cast<std::size_t>(axis)];
    return keepBelow ? v <= edge : v >= edge;
  };
  for (std::size_t i = 0; i < in.count; ++i) {
    const std::size_t j = (i + 1) % in.count;
    const bool a = inside(i);
    const bool b = inside(j);
    if (a && out.count < Polygon::kMaxPoints) {
      out.xy[2 * out.count] = in.xy[2 * i];
      out.xy[2 * out.count + 1] = in.xy[2 * i + 1];
      ++out.count;
    }
    if (a != b && out.count < Polygon::kMaxPoints) {
      const std::size_t k = static_cast<std::size_t>(axis);
      const float vi = in.xy[2 * i + k];
      const float vj = in.xy[2 * j + k];
      const float f = (edge - vi) / (vj - vi);
      out.xy[2 * out.count] = in.xy[2 * i] + f * (in.xy[2 * j] - in.xy[2 * i]);
      out.xy[2 * out.count + 1] = in.xy[2 * i + 1] + f * (in.xy[2 * j + 1] - in.xy[2 * i + 1]);
      ++out.count;
    }
  }
  return out;
}

// The part of the convex polygon inside the rectangle.
Polygon Clip(const Polygon& p, float x0, float y0, float x1, float y1) {
  // Clips against left, right, top and bottom in turn; the input must be convex for the result to
  // be a single polygon.
  return ClipEdge(ClipEdge(ClipEdge(ClipEdge(p, 0, x0, false), 0, x1, true), 1, y0, false), 1, y1,
                  true);
}

void AddBar(Drawing& out, float x0, float x1, float y0, float y1, std::uint8_t lamps) {
  // Red, amber and green fill the bar; red-amber splits it, red above amber; a dark head (no
  // lamps) is a 1 px outline kept inside narrow bars by the min and max; any other lamp
  // combination gets its own colour.
  switch (lamps) {
    case safety::kRed:
      AddBox(out, x0, y0, x1, y1, kRedColor);
      return;
    case safety::kAmber:
      AddBox(out, x0, y0, x1, y1, kAmberColor);
      return;
    case safety::kGreen:
      AddBox(out, x0, y0, x1, y1, kGreenColor);
      return;
    case safety::kRedAmber: {
      const float middle = (y0 + y1) * 0.5f;
      AddBox(out, x0, y0, x1, middle, kRedColor);
      AddBox(out, x0, middle, x1, y1, kAmberColor);
      return;
    }
    case 0:
      AddBox(out, x0, y0, x1, y0 + 1.0f, kDarkColor);
      AddBox(out, x0, y1 - 1.0f, x1, y1, kDarkColor);
      AddBox(out, x0, y0, std::min(x1, x0 + 1.0f), y1, kDarkColor);
      AddBox(out, std::max(x0, x1 - 1.0f), y0, x1, y1, kDarkColor);
      return;
    default:
      AddBox(out, x0, y0, x1, y1, kInvalidColor);
  }
}

// Appends one approach's figures, e.g. "NB 3 veh 12.4 s LOS B", after a separator unless first.
std::size_t AppendQueue(char* text, std::size_t size, std::size_t used, const Queue& queue,
                        bool separated) {
  // A negative delay is left out, as is a zero level. Approach "NB" with 3 vehicles, delay 12.36
  // and level 'B' reads "NB 3 veh 12.4 s LOS B".
  used = Append(text, size, used, separated ? " \xB7 " : "");
  used = Append(text, size, used, queue.approach);
  used = Append(text, size, used, " ");
  used = AppendFixed(text, size, used, static_cast<double>(queue.vehicles), 0);
  used = Append(text, size, used, " veh");
  if (queue.delay >= 0.0) {
    used = Append(text, size, used, " ");
    used = Append(text, size, AppendFixed(text, size, used, queue.delay, 1), " s");
  }
  if (queue.level != 0) {
    const char level[] = {' ', 'L', 'O', 'S', ' ', queue.level, '\0'};
    used = Append(text, size, used, level);
  }
  return used;
}

// The approaches of a row: each one's figures where there are one or two, else how many lanes
// hold how many vehicles and the figures of the one with the longest mean delay, e.g.
// "4 lanes 3 veh, worst WB2 2 veh 8.1 s LOS A".
void AppendQueues(char* text, std::size_t size, std::span<const Queue> queues) {
  // With three or more queues only totals and the worst are shown. The strict comparison keeps the
  // earliest lane among equal delays, and when no delay is known the first lane stays the worst.
  if (queues.size() <= 2) {
    std::size_t used = 0;
    for (std::size_t i = 0; i < queues.size(); ++i)
      used = AppendQueue(text, size, used, queues[i], i > 0);
    return;
  }
  std::size_t vehicles = 0;
  const Queue* worst = &queues.front();
  for (const Queue& queue : queues) {
    vehicles += queue.vehicles;
    if (queue.delay > worst->delay)
      worst = &queue;
  }
  std::size_t used = AppendFixed(text, size, 0, static_cast<double>(queues.size()), 0);
  used = Append(text, size, used, " lanes ");
  used = AppendFixed(text, size, used, static_cast<double>(vehicles), 0);
  used = Append(text, size, used, " veh, worst ");
  AppendQueue(text, size, used, *worst, false);
}

void AddRowText(Drawing& out, const PlanInput& in, const Geometry& g, const Row& row, float y) {
  // Builds "12.3 s   wait 4.0 s"; either part is left out when its value is negative.
  char text[160] = "";
  std::size_t used = 0;
  if (row.current >= 0.0)
    used = Append(text, sizeof text, AppendFixed(text, sizeof text, used, row.current, 1), " s");
  if (row.wait >= 0.0) {
    used = Append(text, sizeof text, used, used > 0 ? "   wait " : "wait ");
    used = Append(text, sizeof text, AppendFixed(text, sizeof text, used, row.wait, 1), " s");
  }
  // `y` is the top of the text line, chosen by the caller so the line is centred on the row's
  // middle.
  AddText(out, in.left + kPad, y, kTextColor, row.label);
  if (row.queues.empty()) {
    if (text[0] != '\0')
      AddText(out, g.chartRight + 10.0f, y, kTextColor, text);
    return;
  }
  char figures[96] = "";
  AppendQueues(figures, sizeof figures, row.queues);
  // Two lines, the times above and the queues below, where a row has room for them; one where
  // the rows are too many for two lines each.
  if (g.rowHeight < kTwoLineRows * in.textHeight) {
    if (used > 0)
      used = Append(text, sizeof text, used, "   ");
    Append(text, sizeof text, used, figures);
    AddText(out, g.chartRight + 10.0f, y, kTextColor, text);
    return;
  }
  // The two lines sit half a line above and half a line below the single-line position, so
  // together they are centred on the row.
  const float half = in.textHeight * 0.5f;
  if (text[0] != '\0')
    AddText(out, g.chartRight + 10.0f, y - half, kTextColor, text);
  AddText(out, g.chartRight + 10.0f, y + half, kTextColor, figures);
}

// A tick under the bar for each call, from its lower edge down into the gap between the rows.
void AddCalls(Drawing& out, const Geometry& g, const Row& row, float barBottom) {
  // Half the gap between bar and row edge, less a pixel, kept within 2 to 5 px: a 51.75 px row
  // with an 18 px bar gives 15.9, so 5 px.
  const float tick = std::clamp((g.rowHeight - g.barHeight) * 0.5f - 1.0f, 2.0f, 5.0f);
  for (const double t : row.calls) {
    const float x = std::round(g.X(t));
    // Calls outside the chart are dropped rather than drawn at its edge.
    if (x >= g.chartLeft && x < g.chartRight)
      AddBox(out, x, barBottom, x + 1.0f, barBottom + tick, kCallColor);
  }
}

// Each end's key, dark, in the end of the green bar that ends there (within a pixel), where the
// bar is wide enough to hold it.
void AddGreenEnds(Drawing& out, const PlanInput& in, const Geometry& g, const Row& row, float y0,
                  float y1) {
  // A key is drawn only where a green segment ends within a pixel of the mark and its visible part
  // is at least the letter's width plus 2 px; the letter goes just left of that end, or of the
  // chart's right edge when the end lies beyond it.
  const float width = TextWidth("g", in.textHeight);
  for (const Mark& end : row.ends) {
    const float x = g.X(end.time);
    const auto endsHere = [&](const Segment& s) {
      return s.lamps == safety::kGreen && std::fabs(g.X(s.end) - x) <= 1.0f &&
             std::min(g.chartRight, x) - std::max(g.chartLeft, g.X(s.start)) >= width + 2.0f;
    };
    if (x > g.chartRight + 1.0f || std::none_of(row.segments.begin(), row.segments.end(), endsHere))
      continue;
    const char key[2] = {end.key, '\0'};
    AddText(out, std::min(x, g.chartRight) - width - 1.0f, (y0 + y1 - in.textHeight) * 0.5f,
            kBarTextColor, key);
  }
}

void AddRows(Drawing& out, const PlanInput& in, const Geometry& g) {
  for (std::size_t r = 0; r < in.rows.size(); ++r) {
    const Row& row = in.rows[r];
    // Rows are spaced evenly from `rowsTop`; bar edges are rounded so each bar covers whole
    // pixels. LayOutCycle repeats this formula to find the same bars.
    const float middle = g.rowsTop + g.rowHeight * (static_cast<float>(r) + 0.5f);
    const float y0 = std::round(middle - g.barHeight * 0.5f);
    const float y1 = y0 + std::round(g.barHeight);
    for (const Segment& s : row.segments) {
      const float x0 = std::max(g.chartLeft, g.X(s.start));
      const float x1 = std::min(g.chartRight, g.X(s.end));
      // Segments wholly outside the chart clip to zero width and are skipped.
      if (x1 > x0)
        AddBar(out, x0, x1, y0, y1, s.lamps);
    }
    AddCalls(out, g, row, y1);
    AddGreenEnds(out, in, g, row, y0, y1);
    AddRowText(out, in, g, row, middle - in.textHeight * 0.5f);
  }
}

void FormatSeconds(char* text, std::size_t size, double t, double step) {
  // Enough decimals to tell ticks apart: step 5 gives 0, 0.5 gives 1, 0.02 gives 2, anything finer
  // gives 3.
  const int decimals = step >= 1.0 ? 0 : step >= 0.1 ? 1 : step >= 0.01 ? 2 : 3;
  AppendFixed(text, size, 0, t, decimals);
}

void AddAxis(Drawing& out, const PlanInput& in, const Geometry& g) {
  AddBox(out, g.chartLeft, g.axisY, g.chartRight, g.axisY + 1.0f, kAxisColor);
  const double step = in.tickStep > 0.0 ? in.tickStep : TickStep(in.to - in.from);
  // No time before the start of the clock.
  const double first = std::ceil(std::max(in.from, 0.0) / step) * step;
  for (int k = 0; k < kMaxTicks; ++k) {
    const double t = first + step * k;
    // The small tolerance keeps a tick that lands exactly on `to` despite rounding in `first +
    // step * k`.
    if (t > in.to + step * 1e-6)
      break;
    const float x = std::round(g.X(t));
    AddBox(out, x, g.axisY, x + 1.0f, g.axisY + 5.0f, kAxisColor);
    char label[32];
    FormatSeconds(label, sizeof label, t, step);
    AddText(out, x - TextWidth(label, in.textHeight) * 0.5f, g.axisY + 5.0f, kTextColor, label);
  }
  AddText(out, g.chartRight + 10.0f, g.axisY + 5.0f, kTextColor, "s");
}

void AddMarks(Drawing& out, const PlanInput& in, const Geometry& g) {
  for (const Mark& m : in.marks) {
    // Marks outside [from, to] are skipped rather than clamped onto the chart's edge.
    if (m.time < in.from || m.time > in.to)
      continue;
    const float x = std::round(g.X(m.time));
    AddBox(out, x - 1.0f, g.axisY - kMarkTick, x + 1.0f, g.axisY, kMarkColor);
    const char label[2] = {m.key, '\0'};
    AddText(out, x - TextWidth(label, in.textHeight) * 0.5f, g.axisY - kMarkTick - in.textHeight,
            kMarkColor, label);
  }
}

// What broke, in red right of the band above the axis, where the key marks' letters go; left out
// where it would run into the previous one.
void AddViolationLabel(Drawing& out, const PlanInput& in, const Geometry& g, const Violation& v,
                       float& free) {
  // `free` carries, across the violations in order, the x from which the next label may start: a
  // label at x = 200 that is 70 px wide sets it to 274, so a later one starting at 250 is left
  // out. A label may run into the right column up to `kRightWidth`.
  if (v.what == nullptr)
    return;
  const float x = std::round(g.X(v.time)) + kBandHalfWidth + 2.0f;
  const float width = TextWidth(v.what, in.textHeight);
  if (x < free || x + width > g.chartRight + kRightWidth)
    return;
  AddText(out, x, g.axisY - kMarkTick - in.textHeight, kAlertColor, v.what);
  free = x + width + 4.0f;
}

// A translucent red band at each broken rule, hatched with diagonal stripes, with its label.
void AddViolations(Drawing& out, const PlanInput& in, const Geometry& g) {
  float free = g.chartLeft;
  for (const Violation& v : in.violations) {
    const double t = v.time;
    if (t < in.from || t > in.to)
      continue;
    AddViolationLabel(out, in, g, v, free);
    const float x0 = std::max(g.chartLeft, g.X(t) - kBandHalfWidth);
    const float x1 = std::min(g.chartRight, g.X(t) + kBandHalfWidth);
    const float y0 = g.rowsTop;
    const float y1 = g.axisY;
    AddBox(out, x0, y0, x1, y1, kBandColor);
    const float height = y1 - y0;
    // Each stripe is a parallelogram whose top is shifted right by the band's height, which gives
    // 45 degree diagonals; starting one height left of `x0` makes stripes also cover the band's
    // lower left. Clipping to the band leaves fewer than three points for a stripe wholly outside
    // it, and such stripes are dropped.
    for (float start = x0 - height; start < x1; start += kHatchPeriod) {
      Polygon stripe;
      stripe.xy = {start,          y1, start + kHatchWidth, y1, start + kHatchWidth + height, y0,
                   start + height, y0};
      stripe.count = 4;
      stripe.argb = kHatchColor;
      const Polygon clipped = Clip(stripe, x0, y0, x1, y1);
      if (clipped.count >= 3)
        out.polygons.push_back(clipped);
    }
  }
}

void AddFrameTexts(Drawing& out, const PlanInput& in) {
  // Title top left, alert top right; along the bottom line the status comes first, the legend
  // after it, and the hint is right-aligned.
  const float bottom = in.top + in.height - kPad - in.textHeight;
  if (in.title != nullptr)
    AddText(out, in.left + kPad, in.top + kPad * 0.5f, kTextColor, in.title);
  if (in.alert != nullptr) {
    AddText(out, in.left + in.width - kPad - TextWidth(in.alert, in.textHeight),
            in.top + kPad * 0.5f, kAlertColor, in.alert);
  }
  float left = in.left + kPad;
  if (in.status != nullptr) {
    AddText(out, left, bottom, kMarkColor, in.status);
    left += TextWidth(in.status, in.textHeight) + 2.0f * kPad;
  }
  if (in.legend != nullptr)
    AddText(out, left, bottom, kTextColor, in.legend);
  if (in.hint != nullptr) {
    AddText(out, in.left + in.width - kPad - TextWidth(in.hint, in.textHeight), bottom, kTextColor,
            in.hint);
  }
}

// Copies the items of `ring` that fall within [from, to] into `out`; returns how many.
template <typename Item, std::size_t N, typename TimeOf>
std::size_t Within(const Ring<Item, N>& ring, double from, double to, Item* out, TimeOf timeOf) {
  // Keeps ring order; `out` must have room for every item of the ring.
  std::size_t n = 0;
  for (std::size_t i = 0; i < ring.Size(); ++i) {
    const double t = timeOf(ring[i]);
    if (t >= from && t <= to)
      out[n++] = ring[i];
  }
  return n;
}

// The plan of `in` added to what `out` holds.
void AddPlan(const PlanInput& in, Drawing& out) {
  // Adds to `out` without clearing it, so LayOutCycle can draw on top of the plan; the background
  // box is added only when its alpha is non-zero.
  const Geometry g = Place(in);
  if ((in.background >> 24) != 0)
    AddBox(out, in.left, in.top, in.left + in.width, in.top + in.height, in.background);
  AddRows(out, in, g);
  AddAxis(out, in, g);
  AddMarks(out, in, g);
  AddViolations(out, in, g);
  AddFrameTexts(out, in);
}

// Formats `seconds` to the millisecond a program's times are held in, with no more decimals than
// it needs: "6", "3.3", "5.999" (an intergreen a millisecond short must not read as enough).
void FormatCycleTime(char* text, std::size_t size, double seconds) {
  // Rounding to whole milliseconds first keeps 3.2999999 from printing as "3.300": 5.9994 gives
  // 5999 and "5.999", 3.3 gives 3300 and "3.3", 6.0004 gives 6000 and "6".
  const long long millis = std::llround(seconds * 1000.0);
  const int decimals = millis % 1000 == 0 ? 0 : millis % 100 == 0 ? 1 : millis % 10 == 0 ? 2 : 3;
  AppendFixed(text, size, 0, static_cast<double>(millis) / 1000.0, decimals);
}

// The start and end of a green bar written on it, or below it where it is too narrow.
void AddGreenTimes(Drawing& out, const CycleInput& in, const Geometry& g, const Segment& green,
                   float barTop, float barBottom) {
  char start[16];
  char end[16];
  FormatCycleTime(start, sizeof start, green.start);
  FormatCycleTime(end, sizeof end, green.end);
  const float x0 = g.X(green.start);
  const float x1 = g.X(green.end);
  const float textY = (barTop + barBottom - in.textHeight) * 0.5f;
  // Both times plus 12 px of margins and gap; otherwise "start-end" is centred under the bar.
  const float needed = TextWidth(start, in.textHeight) + TextWidth(end, in.textHeight) + 12.0f;
  if (x1 - x0 >= needed) {
    AddText(out, x0 + 3.0f, textY, kBarTextColor, start);
    AddText(out, x1 - 3.0f - TextWidth(end, in.textHeight), textY, kBarTextColor, end);
    return;
  }
  char both[40];
  const std::size_t used = Append(both, sizeof both, Append(both, sizeof both, 0, start), "-");
  Append(both, sizeof both, used, end);
  AddText(out, (x0 + x1 - TextWidth(both, in.textHeight)) * 0.5f, barBottom + 1.0f, kTextColor,
          both);
}

// A bracket from `from` to `to` seconds at height `y`, with its length (and the norm's) beside it.
void AddIntergreen(Drawing& out, const CycleInput& in, const Geometry& g,
                   const IntergreenMark& mark, float y) {
  const double cycle = programs::Seconds(in.cycle->length);
  // A negative `required` means there is no norm; the 1e-9 tolerance keeps an equal length from
  // being flagged as too short.
  const bool tooShort = mark.required >= 0.0 && mark.length + 1e-9 < mark.required;
  const std::uint32_t color = tooShort ? kShortIntergreenColor : kIntergreenColor;
  // Wraps past the cycle's end: with a 90 s cycle, end 88 and length 5, the parts are [88, 90] and
  // [0, 3]; a second part of zero or negative length is skipped.
  const double from = std::fmod(mark.end, cycle);
  const double to = from + mark.length;
  // Past the end of the cycle the bracket goes on from its start.
  const double parts[2][2] = {{from, std::min(to, cycle)}, {0.0, to - cycle}};
  for (const auto& part : parts) {
    if (part[1] <= part[0])
      continue;
    const float x0 = std::round(g.X(part[0]));
    // Each part is at least a pixel wide, with a 7 px tick at either end.
    const float x1 = std::max(x0 + 1.0f, std::round(g.X(part[1])));
    AddBox(out, x0, y, x1, y + 1.0f, color);
    AddBox(out, x0, y - 3.0f, x0 + 1.0f, y + 4.0f, color);
    AddBox(out, x1 - 1.0f, y - 3.0f, x1, y + 4.0f, color);
  }
  char text[64];
  // Reads "<label> 4 s, needs 5 s", or ", norm" when the length is enough. FormatCycleTime returns
  // no length, so `strlen` finds the end it wrote before the next append.
  std::size_t used =
      Append(text, sizeof text, 0, junction::Describe(in.cycle->kind).heads[mark.clearing].label);
  used = Append(text, sizeof text, used, " ");
  FormatCycleTime(text + used, sizeof text - used, mark.length);
  used = Append(text, sizeof text, std::strlen(text), " s");
  if (mark.required >= 0.0) {
    used = Append(text, sizeof text, used, tooShort ? ", needs " : ", norm ");
    FormatCycleTime(text + used, sizeof text - used, mark.required);
    Append(text, sizeof text, std::strlen(text), " s");
  }
  // The text starts just right of the bracket's first part, but no further right than the start of
  // the right column.
  const float x = std::round(g.X(std::min(to, cycle))) + 4.0f;
  AddText(out, std::min(x, g.chartRight + 10.0f), y - in.textHeight * 0.5f, color, text);
}

// What the abbreviations of the approaches and their figures mean.
constexpr const char* kApproachLegend =
    "NB northbound \xB7 SB southbound \xB7 EB eastbound \xB7 WB westbound: vehicles waiting, "
    "their mean delay, its level of service (LOS)";

// Both, shorter.
constexpr const char* kApproachActuatedLegend =
    "NB SB EB WB: vehicles waiting, mean delay, level of service (LOS) \xB7 g gap-out \xB7 "
    "m max-out \xB7 tick: a detector call";

// The times of the calls for head `head` within [from, to], put into `into`.
std::span<const double> CallsOf(const SignalHistory& history, std::size_t head, double from,
                                double to, std::array<double, SignalHistory::kCalls>& into) {
  const SignalHistory::Calls& calls = history.CallMarks();
  std::size_t n = 0;
  for (std::size_t i = 0; i < calls.Size(); ++i) {
    if (calls[i].head == head && calls[i].time >= from && calls[i].time <= to)
      into[n++] = calls[i].time;
  }
  // The span points into `into`, so it stays valid only as long as the caller's array does.
  return {into.data(), n};
}

// The ends of head `head`'s actuated greens within [from, to], put into `into`.
std::span<const Mark> GreenEndsOf(const SignalHistory& history, std::size_t head, double from,
                                  double to, std::array<Mark, SignalHistory::kGreenEnds>& into) {
  const SignalHistory::GreenEnds& ends = history.GreenEndMarks();
  std::size_t n = 0;
  for (std::size_t i = 0; i < ends.Size(); ++i) {
    const GreenEnd& end = ends[i];
    // `heads` is a bit mask, so one green end can mark several heads; `why` becomes the key
    // letter.
    if ((end.heads >> head & 1u) != 0 && end.time >= from && end.time <= to)
      into[n++] = Mark{end.time, end.why};
  }
  return {into.data(), n};
}

// The live panel's title: the program when given, the simulated time, the speed when given.
const char* LiveTitle(const LiveInfo& info, double now, std::array<char, 192>& title) {
  char* text = title.data();
  const std::size_t size = title.size();
  std::size_t used = 0;
  // Gives "<program> · simulated time 123.4 s · speed 2.00", with no program part when none is
  // given and no speed part when the speed is not positive.
  if (info.program != nullptr)
    used = Append(text, size, Append(text, size, 0, info.program), " \xB7 ");
  used = Append(text, size, used, "simulated time ");
  used = Append(text, size, AppendFixed(text, size, used, now, 1), " s");
  if (info.speed > 0.0f) {
    used = Append(text, size, used, " \xB7 speed ");
    AppendFixed(text, size, used, static_cast<double>(info.speed), 2);
  }
  return text;
}

// "1 safety rule broken", "2 safety rules broken", ...; null for none.
const char* BrokenRules(long count, std::array<char, 64>& alert) {
  // Null draws no alert in AddFrameTexts.
  if (count <= 0)
    return nullptr;
  const std::size_t used =
      AppendFixed(alert.data(), alert.size(), 0, static_cast<double>(count), 0);
  Append(alert.data(), alert.size(), used,
         count == 1 ? " safety rule broken" : " safety rules broken");
  return alert.data();
}

}  // namespace

// One mark for every ordered pair of distinct conflicting heads that the cycle gives a
// non-negative intergreen; no norm is known here, so `required` is -1.
std::vector<IntergreenMark> IntergreensOf(const programs::Cycle& cycle) {
  const junction::Description& junction = junction::Describe(cycle.kind);
  std::vector<IntergreenMark> marks;
  for (std::size_t a = 0; a < junction.HeadCount(); ++a) {
    for (std::size_t b = 0; b < junction.HeadCount(); ++b) {
      if (a == b || !junction::Conflicting(junction, a, b))
        continue;
      const programs::Intergreen given = programs::IntergreenOf(cycle, a, b);
      if (given.length >= programs::Millis{0}) {
        marks.push_back(IntergreenMark{a, b, programs::Seconds(given.end),
                                       programs::Seconds(given.length), -1.0});
      }
    }
  }
  return marks;
}

// Solves Place for the height at which every row is exactly kCycleRowHeight, assuming a title and
// a bottom line: 3 heads at 14 px text give 228 + 16 + 56 + 6 + 7 + 8 = 321 px, and bars of 18 px.
float CycleHeight(std::size_t heads, float textHeight) {
  // As the plan places its rows (Place): margins, the title, the mark ticks, the axis and its
  // labels, and the hint below them.
  return kCycleRowHeight * static_cast<float>(std::max<std::size_t>(heads, 1)) + 2.0f * kPad +
         4.0f * textHeight + 6.0f + kMarkTick + 2.0f + 4.0f + 2.0f;
}

void LayOutCycle(const CycleInput& in, Drawing& out) {
  const programs::Cycle& cycle = *in.cycle;
  const junction::Description& junction = junction::Describe(cycle.kind);
  const std::size_t heads = junction.HeadCount();
  std::array<std::vector<Segment>, junction::kMaxHeads> segments;
  // Each head's lamps start from `cycle.start` and change at its entries in `changes`, the last
  // state running to the cycle's end. Start red, green at 10 s, amber at 40 s, 90 s cycle: [0, 10]
  // red, [10, 40] green, [40, 90] amber. A change at the segment's own start adds no empty piece
  // and just replaces the lamps.
  for (std::size_t h = 0; h < heads; ++h) {
    double since = 0.0;
    std::uint8_t lamps = cycle.start[h];
    for (const programs::CycleChange& change : cycle.changes) {
      if (change.head != h)
        continue;
      const double at = programs::Seconds(change.at);
      if (at > since)
        segments[h].push_back(Segment{since, at, lamps});
      since = at;
      lamps = change.lamps;
    }
    segments[h].push_back(Segment{since, programs::Seconds(cycle.length), lamps});
  }
  std::array<Row, junction::kMaxHeads> rows{};
  for (std::size_t h = 0; h < heads; ++h) {
    rows[h].label = junction.heads[h].label;
    // The rows refer to `segments`, which must stay alive through AddPlan and the green times
    // drawn after it.
    rows[h].segments = segments[h];
  }
  PlanInput plan;
  plan.left = in.left;
  plan.top = in.top;
  plan.width = in.width;
  plan.height = CycleHeight(heads, in.textHeight);
  plan.textHeight = in.textHeight;
  plan.from = 0.0;
  plan.to = programs::Seconds(cycle.length);
  plan.background = in.background;
  plan.rows = std::span<const Row>(rows.data(), heads);
  plan.title = in.title;
  plan.hint = "above a bar: the intergreens from the end of the green named to this green";
  AddPlan(plan, out);

  // Placing the same input again gives the very bars AddPlan drew, so the green times and brackets
  // line up with them.
  const Geometry g = Place(plan);
  std::array<int, junction::kMaxHeads> marksOnRow{};
  for (std::size_t h = 0; h < heads; ++h) {
    const float middle = g.rowsTop + g.rowHeight * (static_cast<float>(h) + 0.5f);
    const float barTop = std::round(middle - g.barHeight * 0.5f);
    for (const Segment& s : segments[h]) {
      if (s.lamps == safety::kGreen)
        AddGreenTimes(out, in, g, s, barTop, barTop + std::round(g.barHeight));
    }
  }
  for (const IntergreenMark& mark : in.intergreens) {
    const std::size_t row = mark.entering;
    const float middle = g.rowsTop + g.rowHeight * (static_cast<float>(row) + 0.5f);
    const float barTop = std::round(middle - g.barHeight * 0.5f);
    // The first bracket on a row sits 8 px above its bar, and each further one on that row another
    // kIntergreenSpacing higher.
    const float y = barTop - 8.0f - kIntergreenSpacing * static_cast<float>(marksOnRow[row]++);
    AddIntergreen(out, in, g, mark, y);
  }
}

// Aims at about 12 ticks and rounds up to 1, 2 or 5 times a power of ten: a 90 s span gives rough
// 7.5 and a step of 10, a 50 s span gives 5. A non-positive, NaN or infinite span gives 1.
double TickStep(double span) {
  if (!(span > 0.0) || !std::isfinite(span))
    return 1.0;
  const double rough = span / 12.0;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (factor * power >= rough)
      return factor * power;
  }
  return 10.0 * power;
}

void LayOut(const PlanInput& in, Drawing& out) {
  out.Clear();
  AddPlan(in, out);
}

// Each change lasts until the next one, the last until `to`, and each part is clipped to [from,
// to]. Changes at 0, 20 and 50 s with from 30 and to 60 give [30, 50] and [50, 60], the first
// change ending at 20 being skipped. `out` must have room for every change.
std::size_t SegmentsOf(const SignalHistory::Changes& changes, double from, double to,
                       Segment* out) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < changes.Size(); ++i) {
    const double start = changes[i].time;
    const double end = i + 1 < changes.Size() ? changes[i + 1].time : to;
    if (start >= to)
      break;
    if (end <= from)
      continue;
    out[n++] = Segment{std::max(start, from), std::min(end, to), changes[i].lamps};
  }
  return n;
}

void LayOutLive(const SignalHistory& history, double now, bool paused, int width, int height,
                LiveScratch& scratch, Drawing& out, const LiveInfo& info) {
  const double from = now - kLiveSeconds;
  const junction::Description& junction = junction::Describe(history.Kind());
  for (std::size_t h = 0; h < history.Heads(); ++h) {
    const SignalHistory::Changes& changes = history.Head(h);
    const std::size_t n = SegmentsOf(changes, from, now, scratch.segments[h].data());
    Row& row = scratch.rows[h];
    row.label = junction.heads[h].label;
    row.segments = std::span<const Segment>(scratch.segments[h].data(), n);
    // -1 marks an unknown value, such as a head with no changes yet or one that shows no wait;
    // AddRowText leaves those parts out.
    row.current = changes.Empty() ? -1.0 : now - changes.Back().time;
    row.wait = history.ShowsWait(h) ? history.Wait(now) : -1.0;
    std::size_t shown = 0;
    // Lane figures are matched by index to the description's lanes, only as far as both lists
    // reach; a lane's level is blanked when its delay is unknown.
    for (std::size_t lane = 0; lane < junction.lanes.size() && lane < info.lanes.size(); ++lane) {
      if (junction.lanes[lane].head != h)
        continue;
      const LaneNow& figures = info.lanes[lane];
      scratch.queues[h][shown++] = {junction.lanes[lane].abbreviation, figures.vehicles,
                                    figures.delay, figures.delay >= 0.0 ? figures.level : '\0'};
    }
    row.queues = std::span<const Queue>(scratch.queues[h].data(), shown);
    row.calls = CallsOf(history, h, from, now, scratch.calls[h]);
    row.ends = GreenEndsOf(history, h, from, now, scratch.ends[h]);
  }
  const std::size_t marks = Within(history.KeyMarks(), from, now, scratch.marks.data(),
                                   [](const Mark& m) { return m.time; });
  const std::size_t violations =
      Within(history.ViolationMarks(), from, now, scratch.violations.data(),
             [](const Violation& v) { return v.time; });
  PlanInput in;
  in.left = 0.0f;
  // The panel fills the bottom quarter of the window, by integer division: a height of 720 gives
  // top 540 and height 180.
  in.top = static_cast<float>(height - height / 4);
  in.width = static_cast<float>(width);
  in.height = static_cast<float>(height / 4);
  in.from = from;
  in.to = now;
  in.tickStep = kLiveTickStep;
  in.background = kLiveBackground;
  in.rows = std::span<const Row>(scratch.rows.data(), history.Heads());
  in.marks = std::span<const Mark>(scratch.marks.data(), marks);
  in.violations = std::span<const Violation>(scratch.violations.data(), violations);
  in.status = paused ? "paused" : nullptr;
  in.title = LiveTitle(info, now, scratch.title);
  in.alert = BrokenRules(info.violations, scratch.alert);
  // The approach legend only when lane figures are given; the legend changes once any call or
  // actuated green end has been recorded.
  in.legend = info.lanes.empty() ? nullptr : kApproachLegend;
  if (!history.CallMarks().Empty() || !history.GreenEndMarks().Empty())
    in.legend = info.lanes.empty() ? kActuatedLegend : kApproachActuatedLegend;
  in.hint = "T signal plan \xB7 P pause \xB7 N next step";
  LayOut(in, out);
}

}  // namespace plan
