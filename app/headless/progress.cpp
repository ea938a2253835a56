// The progress line of a long recorder run.
#include "app/headless/progress.h"

#include <algorithm>
#include <cmath>

namespace headless {

void ProgressLine::Update(double now, double wall) {
  if (terminal_ == nullptr || wall < kQuietSeconds)
    return;
  if (lastShown_ >= 0.0 && wall - lastShown_ < 1.0 / kShowsPerSecond)
    return;
  lastShown_ = wall;
  // Whole percent, rounded down: 100 % only when the run is through.
  const double percent = std::floor(100.0 * std::clamp(now / total_, 0.0, 1.0));
  char line[128];
  const int length =
      std::snprintf(line, sizeof line, "kreuzvia: %.0f s of %.0f s simulated (%.0f %%)",
                    std::floor(now), total_, percent);
  const std::size_t width =
      length < 0 ? 0 : std::min(static_cast<std::size_t>(length), sizeof line - 1);
  // Spaces over what is left of a longer line before.
  std::fprintf(terminal_, "%s%*s\r", line, static_cast<int>(width_ > width ? width_ - width : 0),
               "");
  width_ = std::max(width_, width);
  std::fflush(terminal_);
}

void ProgressLine::Clear() {
  if (terminal_ == nullptr || width_ == 0)
    return;
  std::fprintf(terminal_, "%*s\r", static_cast<int>(width_), "");
  std::fflush(terminal_);
  width_ = 0;
}

}  // namespace headless
