// Gathering the whole run's plan into columns, and drawing its layout with cairo.
#include "app/headless/plan_file.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "app/headless/cairo_file.h"
#include "plan/SignalHistory.h"

namespace headless {
namespace {

constexpr float kWidth = 1200.0f;
constexpr float kRowHeight = 30.0f;
constexpr float kTextHeight = 13.0f;
// The layout's space around the rows: margins, title, key marks, the axis and its labels.
constexpr float kFrameHeight = 74.0f;
constexpr std::uint32_t kBackground = 0xFF181C20u;
// Liberation Sans (what "Arial" resolves to): line height over the em size.
constexpr double kLineOverEm = 1.149;

void SetColor(cairo_t* cr, std::uint32_t argb) {
  const auto channel = [argb](int shift) { return ((argb >> shift) & 0xFFu) / 255.0; };
  cairo_set_source_rgba(cr, channel(16), channel(8), channel(0), channel(24));
}

// The layout's texts are Latin-1, cairo's are UTF-8.
std::string Utf8(const char* latin1) {
  std::string out;
  for (const char* c = latin1; *c != '\0'; ++c) {
    const auto code = static_cast<unsigned char>(*c);
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

void Draw(cairo_t* cr, const plan::Drawing& drawing) {
  for (const plan::Polygon& p : drawing.polygons) {
    SetColor(cr, p.argb);
    cairo_move_to(cr, p.xy[0], p.xy[1]);
    for (std::size_t i = 1; i < p.count; ++i)
      cairo_line_to(cr, p.xy[2 * i], p.xy[2 * i + 1]);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kTextHeight / kLineOverEm);
  cairo_font_extents_t font{};
  cairo_font_extents(cr, &font);
  for (const plan::Text& t : drawing.texts) {
    SetColor(cr, t.argb);
    cairo_move_to(cr, t.x, t.y + font.ascent);
    cairo_show_text(cr, Utf8(t.chars.data()).c_str());
  }
}

cairo_surface_t* MakeSurface(const std::string& extension, std::FILE* file, double width,
                             double height) {
  if (extension == ".svg")
    return cairo_svg_surface_create_for_stream(WriteToFile, file, width, height);
  if (extension == ".pdf")
    return cairo_pdf_surface_create_for_stream(WriteToFile, file, width, height);
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                    static_cast<int>(height));
}

}  // namespace

// The column width divides the plan's length into kColumns equal parts, e.g. 3600 s gives 1.5 s
// per column; a length of zero or less takes 1 s, so later divisions by columnSeconds_ never
// divide by zero.
PlanRecording::PlanRecording(double seconds, std::string title)
    : seconds_(seconds),
      columnSeconds_(seconds > 0.0 ? seconds / kColumns : 1.0),
      title_(std::move(title)) {}

// A linear search over the rows; a missing (kind, head) pair gets a new row with all kColumns
// columns. The returned reference points into rows_, so it is only good until the next call adds a
// row.
PlanRecording::HeadRow& PlanRecording::RowOf(junction::Kind kind, std::size_t head) {
  for (HeadRow& row : rows_) {
    if (row.kind == kind && row.head == head)
      return row;
  }
  HeadRow row;
  row.kind = kind;
  row.head = head;
  row.columns.resize(kColumns);
  rows_.push_back(std::move(row));
  return rows_.back();
}

void PlanRecording::Accumulate(HeadRow& row, double from, double to, std::uint8_t lamps) {
  // Time outside [0, seconds_] is dropped, and an empty or reversed span adds nothing.
  from = std::max(from, 0.0);
  to = std::min(to, seconds_);
  if (!(to > from))
    return;
  // Walks the columns the span touches. With 1.5 s columns, 2.0 to 5.0 s adds 1.0 s to column 1
  // (first 0.5), 1.5 s to column 2 and 0.5 s to column 3, then stops at column 4, whose start of
  // 6.0 s lies past the span.
  auto c = static_cast<std::size_t>(from / columnSeconds_);
  for (; c < kColumns; ++c) {
    const double start = static_cast<double>(c) * columnSeconds_;
    // The last column runs to seconds_ itself, so the remainder left over by the division still
    // lands in a column.
    const double end = c + 1 == kColumns ? seconds_ : start + columnSeconds_;
    if (start >= to)
      break;
    const double part = std::min(end, to) - std::max(start, from);
    if (part <= 0.0)
      continue;
    Column& column = row.columns[c];
    // Only the first entry into a column sets its start offset; later entries only add seconds.
    if (column.first < 0.0f)
      column.first = static_cast<float>(std::max(start, from) - start);
    // A combination joins `order` only the first time the column sees it, so a column showing A,
    // B, A is later laid out as all of A, then B.
    if (std::find(column.order.begin(), column.order.begin() + column.kinds, lamps) ==
        column.order.begin() + column.kinds) {
      column.order[column.kinds++] = lamps;
    }
    // Seconds are kept per low three bits of the lamps.
    column.seconds[lamps & 7u] += static_cast<float>(part);
  }
}

void PlanRecording::Change(junction::Kind kind, std::size_t head, double time, std::uint8_t lamps) {
  HeadRow& row = RowOf(kind, head);
  // Closes the aspect shown since the last change at `time`; a head's first change only starts
  // timing.
  if (row.running)
    Accumulate(row, row.since, time, row.lamps);
  row.running = true;
  row.since = time;
  row.lamps = lamps;
}

void PlanRecording::Leave(junction::Kind kind, double time) {
  for (HeadRow& row : rows_) {
    // Rows of other kinds and rows already stopped are left alone; a stopped row adds nothing
    // until its next Change.
    if (row.kind != kind || !row.running)
      continue;
    Accumulate(row, row.since, time, row.lamps);
    row.running = false;
  }
}

void PlanRecording::AddCycle(const programs::Cycle& cycle,
                             std::vector<plan::IntergreenMark> intergreens, std::string title) {
  cycles_.push_back(CycleView{cycle, std::move(intergreens), std::move(title)});
}

void PlanRecording::MarkKey(double time, char key) {
  // Past kMarks entries, further key marks are dropped, and the same holds for violations below.
  if (marks_.size() < kMarks)
    marks_.push_back(plan::Mark{time, key});
}

void PlanRecording::MarkViolation(double time) {
  if (violations_.size() < kMarks)
    violations_.push_back(plan::Violation{time, nullptr});
}

PlanRecording::Column* PlanRecording::ColumnAt(HeadRow& row, double time) {
  // Written as a negation so that a NaN time also gives null; time equal to seconds_ falls into
  // the last column through the min below.
  if (!(time >= 0.0 && time <= seconds_))
    return nullptr;
  const auto c = std::min(kColumns - 1, static_cast<std::size_t>(time / columnSeconds_));
  return &row.columns[c];
}

void PlanRecording::MarkCall(junction::Kind kind, std::size_t head, double time) {
  HeadRow& row = RowOf(kind, head);
  Column* column = ColumnAt(row, time);
  if (column != nullptr && column->call < 0.0f) {
    // The column's index comes from its distance to the row's first column; only the first call in
    // a column is kept, as an offset into it.
    const auto c = static_cast<double>(column - row.columns.data());
    column->call = static_cast<float>(time - c * columnSeconds_);
  }
}

void PlanRecording::MarkGreenEnd(junction::Kind kind, std::size_t head, double time, char why) {
  HeadRow& row = RowOf(kind, head);
  Column* column = ColumnAt(row, time);
  if (column == nullptr)
    return;
  const auto c = static_cast<double>(column - row.columns.data());
  // Unlike calls, each green end overwrites the column's last one.
  column->end = static_cast<float>(time - c * columnSeconds_);
  column->why = why;
}

std::vector<double> PlanRecording::CallsOf(const HeadRow& row) const {
  std::vector<double> out;
  for (std::size_t c = 0; c < kColumns; ++c) {
    if (row.columns[c].call >= 0.0f)
      out.push_back(static_cast<double>(c) * columnSeconds_ + row.columns[c].call);
  }
  return out;
}

std::vector<plan::Mark> PlanRecording::GreenEndsOf(const HeadRow& row) const {
  std::vector<plan::Mark> out;
  for (std::size_t c = 0; c < kColumns; ++c) {
    const Column& column = row.columns[c];
    if (column.end >= 0.0f)
      out.push_back(plan::Mark{static_cast<double>(c) * columnSeconds_ + column.end, column.why});
  }
  return out;
}

std::vector<plan::Segment> PlanRecording::SegmentsOf(const HeadRow& row) const {
  std::vector<plan::Segment> out;
  // Segments whose end and start differ by less than a ten-thousandth of a column count as
  // touching, so one aspect spanning several columns becomes a single segment.
  const double joint = columnSeconds_ * 1e-4;
  for (std::size_t c = 0; c < kColumns; ++c) {
    const Column& column = row.columns[c];
    if (column.first < 0.0f)
      continue;
    // Within a column the aspects are laid end to end from the first entry, each as long as its
    // summed seconds, in the order they first came.
    double t = static_cast<double>(c) * columnSeconds_ + column.first;
    for (std::size_t k = 0; k < column.kinds; ++k) {
      const std::uint8_t lamps = column.order[k];
      const double end = t + column.seconds[lamps & 7u];
      if (!out.empty() && out.back().lamps == lamps && std::fabs(out.back().end - t) < joint) {
        out.back().end = end;
      } else {
        out.push_back(plan::Segment{t, end, lamps});
      }
      t = end;
    }
  }
  return out;
}

bool PlanRecording::Write(double end, const std::string& extension, std::FILE* file,
                          std::string& error) {
  std::vector<std::vector<plan::Segment>> segments;
  std::vector<std::vector<double>> calls;
  std::vector<std::vector<plan::Mark>> ends;
  std::vector<plan::Row> rows;
  bool actuated = false;
  for (HeadRow& row : rows_) {
    const bool running = row.running;
    // Running aspects are accounted up to `end`.
    if (running)
      Accumulate(row, row.since, end, row.lamps);
    segments.push_back(SegmentsOf(row));
    calls.push_back(CallsOf(row));
    ends.push_back(GreenEndsOf(row));
    // The legend for calls and green ends is drawn only when some row has either.
    actuated = actuated || !calls.back().empty() || !ends.back().empty();
    plan::Row out;
    out.label = junction::Describe(row.kind).heads[row.head].label;
    // How long the running aspect has lasted at `end`; -1 marks a row that is not running.
    out.current = running ? end - row.since : -1.0;
    if (plan::SignalHistory::ShowsWaitOf(row.kind, row.head))
      out.wait = wait_;
    rows.push_back(out);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].segments = segments[i];
    rows[i].calls = calls[i];
    rows[i].ends = ends[i];
  }
  plan::PlanInput in;
  in.width = kWidth;
  // One row height per row, and room for at least one row: five rows give 74 + 150 = 224.
  in.height = kFrameHeight + kRowHeight * static_cast<float>(std::max<std::size_t>(rows.size(), 1));
  in.textHeight = kTextHeight;
  in.from = 0.0;
  in.to = seconds_;
  in.background = kBackground;
  in.rows = rows;
  in.marks = marks_;
  in.violations = violations_;
  in.title = title_.c_str();
  in.legend = actuated ? plan::kActuatedLegend : nullptr;
  plan::Drawing drawing;
  plan::LayOut(in, drawing);
  // Each cycle view is laid out below the previous one, starting under the run's plan.
  float height = in.height;
  for (const CycleView& view : cycles_) {
    plan::CycleInput cycle;
    cycle.top = height;
    cycle.width = kWidth;
    cycle.textHeight = kTextHeight;
    cycle.cycle = &view.cycle;
    cycle.intergreens = view.intergreens;
    cycle.title = view.title.c_str();
    cycle.background = kBackground;
    plan::LayOutCycle(cycle, drawing);
    height += plan::CycleHeight(junction::Describe(view.cycle.kind).HeadCount(), kTextHeight);
  }

  // The surface covers the plan and all cycle views.
  cairo_surface_t* surface = MakeSurface(extension, file, in.width, height);
  cairo_t* cr = cairo_create(surface);
  Draw(cr, drawing);
  cairo_destroy(cr);
  cairo_status_t written = CAIRO_STATUS_SUCCESS;
  // Only the image surface needs an explicit PNG write; the SVG and PDF surfaces stream to `file`
  // as they draw.
  if (extension == ".png" && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
    written = cairo_surface_write_to_png_stream(surface, WriteToFile, file);
  // Finishing flushes the SVG and PDF streams, so errors show in the status read next.
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  // A failure of the surface takes precedence over a failed PNG write.
  if (status == CAIRO_STATUS_SUCCESS)
    status = written;
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  return true;
}

std::vector<plan::IntergreenMark> CycleMarks(const programs::Cycle& cycle,
                                             const programs::Norm* norm, double speedLimit) {
  // Without a norm, the marks carry no required intergreen.
  std::vector<plan::IntergreenMark> marks = plan::IntergreensOf(cycle);
  if (norm == nullptr)
    return marks;
  const programs::NormReport report = programs::CheckCycle(cycle, *norm, speedLimit);
  for (plan::IntergreenMark& mark : marks) {
    for (const programs::IntergreenCheck& check : report.intergreens) {
      // Only checks for the same clearing and entering pair that require more than zero fill in
      // `required`; if several match, the last one wins.
      if (check.clearing == mark.clearing && check.entering == mark.entering &&
          check.required > programs::Millis{0})
        mark.required = programs::Seconds(check.required);
    }
  }
  return marks;
}

}  // namespace headless
