// The recorder's progress on a terminal: one line, rewritten in place, saying how far a long run
// has come in simulated time; nothing where standard error is no terminal.
#pragma once

#include <cstddef>
#include <cstdio>

namespace headless {

class ProgressLine {
 public:
  // A run stays quiet for its first wall seconds: a short run shows nothing.
  static constexpr double kQuietSeconds = 2.0;
  // The line is rewritten at most this often per wall second.
  static constexpr double kShowsPerSecond = 4.0;

  // Shows the progress of a run of `total` simulated seconds on `terminal` (observed); null: the
  // line is never shown.
  ProgressLine(std::FILE* terminal, double total) : terminal_(terminal), total_(total) {}

  // Whether the line can be shown at all; a run without one need not read the wall clock.
  bool Shown() const { return terminal_ != nullptr; }

  // The run stands at simulated second `now` after `wall` seconds of wall time. The cursor is left
  // at the line's start, so that a message written meanwhile replaces the line.
  void Update(double now, double wall);

  // Blanks the line, if one is shown.
  void Clear();

 private:
  std::FILE* terminal_ = nullptr;
  double total_ = 0.0;
  double lastShown_ = -1.0;  // wall time of the last line; negative before the first
  std::size_t width_ = 0;    // characters of the line on the terminal
};

}  // namespace headless
