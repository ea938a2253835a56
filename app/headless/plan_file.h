// The recorder's signal plan of a whole run, written with cairo as SVG, PNG or PDF. The run's time
// is cut into a fixed number of columns; each head keeps, per column, how long it showed each
// aspect, in the order the aspects came. Memory stays the same for a minute or a month; where a
// column saw at most one change the plan is exact, elsewhere it shows the shares of the column.
// Below the run, the plan can show one cycle of the signal program that timed it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "control/SafetyRules.h"
#include "control/SignalCycle.h"
#include "plan/PlanLayout.h"
#include "programs/Norms.h"

namespace headless {

class PlanRecording {
 public:
  // A plan of the time from 0 to `seconds`, titled `title`.
  PlanRecording(double seconds, std::string title);

  // A head of a system of `kind` shows `lamps` from `time` on.
  void Change(junction::Kind kind, std::size_t head, double time, std::uint8_t lamps);
  // The system of `kind` stops being current at `time` (a switch); its rows stay empty after it.
  void Leave(junction::Kind kind, double time);
  void MarkKey(double time, char key);
  void MarkViolation(double time);
  // A detector call for a head arrived at `time`; the plan ticks the first of each column.
  void MarkCall(junction::Kind kind, std::size_t head, double time);
  // A head's actuated green ended at `time` by gap-out ('g') or max-out ('m'); the plan keeps the
  // last of each column.
  void MarkGreenEnd(junction::Kind kind, std::size_t head, double time, char why);
  // The pedestrians' last wait for green, shown beside the crossing's pedestrian row.
  void SetWait(double seconds) { wait_ = seconds; }
  // Adds the engineers' view of one cycle of a program below the run's plan, titled `title`.
  void AddCycle(const programs::Cycle& cycle, std::vector<plan::IntergreenMark> intergreens,
                std::string title);

  // Ends every running aspect at `end` and writes the plan to `file` as `extension` (".svg",
  // ".png" or ".pdf"). False with a reason in `error` when cairo cannot write it.
  bool Write(double end, const std::string& extension, std::FILE* file, std::string& error);

 private:
  static constexpr std::size_t kColumns = 2400;
  static constexpr std::size_t kMarks = 4096;

  // What one head showed within one column.
  struct Column {
    std::array<float, 8> seconds{};  // per lamp combination
    std::array<std::uint8_t, 8> order{};
    std::uint8_t kinds = 0;  // how many combinations `order` holds
    float first = -1.0f;     // seconds into the column the head was first seen; < 0: never
    float call = -1.0f;      // seconds into the column of its first call; < 0: none
    float end = -1.0f;       // seconds into the column of its last actuated green's end
    char why = 0;            // how that green ended
  };

  struct HeadRow {
    junction::Kind kind = junction::Kind::crossroads;
    std::size_t head = 0;
    bool running = false;
    double since = 0.0;
    std::uint8_t lamps = 0;
    std::vector<Column> columns;
  };

  HeadRow& RowOf(junction::Kind kind, std::size_t head);
  // Adds the time from `from` to `to` at `lamps` to the row's columns.
  void Accumulate(HeadRow& row, double from, double to, std::uint8_t lamps);
  std::vector<plan::Segment> SegmentsOf(const HeadRow& row) const;
  // The column that holds `time`, or null outside the plan.
  Column* ColumnAt(HeadRow& row, double time);
  // The row's calls and green ends, from its columns.
  std::vector<double> CallsOf(const HeadRow& row) const;
  std::vector<plan::Mark> GreenEndsOf(const HeadRow& row) const;

  double seconds_ = 0.0;
  double columnSeconds_ = 0.0;
  std::string title_;
  std::vector<HeadRow> rows_;
  std::vector<plan::Mark> marks_;
  std::vector<plan::Violation> violations_;
  double wait_ = -1.0;
  struct CycleView {
    programs::Cycle cycle;
    std::vector<plan::IntergreenMark> intergreens;
    std::string title;
  };
  std::vector<CycleView> cycles_;
};

// The intergreens `cycle` gives between conflicting heads, each with what `norm` asks of it at
// `speedLimit` km/h when there is a norm and the junction's geometry asks one.
std::vector<plan::IntergreenMark> CycleMarks(const programs::Cycle& cycle,
                                             const programs::Norm* norm, double speedLimit);

}  // namespace headless
