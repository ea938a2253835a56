// Presents held to a frame rate: early ones wait for their turn, a late one goes at once and the
// schedule starts again from it.
#include "render/platform/gl/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using gl_backend::FramePacer;
using std::chrono::milliseconds;

TEST(FramePacer, EarlyPresentsWaitLateOnesGoAtOnceWithoutCatchingUp) {
  const FramePacer::Clock::time_point zero{};
  struct Step {
    int askedAt;  // ms
    int dueAt;    // ms
  };
  // 50 frames per second: one present per 20 ms.
  const std::vector<Step> steps = {
      {0, 0},     // the first goes at once
      {5, 20},    // early: waits for its turn
      {21, 40},   // early again
      {95, 95},   // late: at once
      {96, 115},  // the schedule runs from the late one, no burst
      {115, 135},
  };
  FramePacer pacer(50);
  ASSERT_TRUE(pacer.Enabled());
  for (const Step& step : steps) {
    EXPECT_EQ(pacer.Due(zero + milliseconds(step.askedAt)), zero + milliseconds(step.dueAt))
        << "asked at " << step.askedAt;
  }
}

TEST(FramePacer, NoRateMeansNoWaiting) {
  for (const int rate : {0, -1}) {
    FramePacer pacer(rate);
    EXPECT_FALSE(pacer.Enabled());
    const auto now = FramePacer::Clock::now();
    EXPECT_EQ(pacer.Due(now), now);
    EXPECT_EQ(pacer.Due(now), now);
  }
}

}  // namespace
