// Holds presentation to at most a given number of frames per second by sleeping until each present
// is due. A frame that comes late is shown at once and starts the schedule afresh, so the frames
// after it do not hurry to catch up.
#pragma once

#include <chrono>

namespace gl_backend {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // At most `framesPerSecond` presents per second; 0 (or less) paces nothing.
  explicit FramePacer(int framesPerSecond);

  bool Enabled() const { return period_ > Clock::duration::zero(); }
  // When the present asked for at `now` is due (never before `now`); moves the schedule on.
  Clock::time_point Due(Clock::time_point now);
  // Sleeps until the present asked for now is due.
  void Wait();

 private:
  Clock::duration period_{};
  Clock::time_point next_{};  // the earliest time of the next present
};

}  // namespace gl_backend
