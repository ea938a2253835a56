// The schedule of paced presents.
#include "render/platform/gl/frame_pacer.h"

#include <thread>

namespace gl_backend {

FramePacer::FramePacer(int framesPerSecond) {
  if (framesPerSecond > 0) {
    // Worked: 60 gives about 16.67 ms; 0 or less keeps the period zero, so Enabled is false.
    period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0) /
                                                          framesPerSecond);
  }
}

FramePacer::Clock::time_point FramePacer::Due(Clock::time_point now) {
  if (!Enabled())
    return now;
  // First or late present: shown now, schedule restarted.
  if (next_ <= now) {
    next_ = now + period_;
    return now;
  }
  const Clock::time_point due = next_;
  // Steps from the due time, not from now, so the rate does not drift.
  next_ += period_;
  return due;
}

void FramePacer::Wait() {
  std::this_thread::sleep_until(Due(Clock::now()));
}

}  // namespace gl_backend
