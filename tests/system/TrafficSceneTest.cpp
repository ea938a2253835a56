// The road users on the real window and OpenGL device: with the clock paused, the picture changes
// when V hides them exactly inside the boxes where the traffic puts them, and nowhere else; lit
// cars fill their boxes, cars beyond the street lamp's reach still show their lamps; frames with
// traffic allocate nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/CRender.h"
#include "app/platform/keys.h"
#include "app/run_options.h"
#include "bench/heap_count.h"
#include "tests/system/drive.h"
#include "tests/system/scene_probe.h"

namespace {

using harness::LiveProgram;
using harness::Picture;
using probe::ScreenBox;

// Busy enough that both kinds are soon in view.
ProgramOptions BusyTraffic() {
  ProgramOptions options;
  options.traffic = true;
  options.demand.carsPerHour = 1200.0;
  options.demand.pedestriansPerHour = 600.0;
  return options;
}

// The street lamp lights everything within this distance of the crossroads' middle fully.
constexpr double kLit = 14.0;
// Beyond this the lamp gives no light at all.
constexpr double kDark = 19.0;

double FromMiddle(const traffic::RoadUserView& user) {
  return std::hypot(user.x, user.z);
}

class TrafficSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(KZ_SOURCE_ROOT), 0);
    SetRunOptions(BusyTraffic());
    program_ = std::make_unique<LiveProgram>();
    if (const char* why = drive::Unusable(*program_))
      GTEST_SKIP() << why;
  }

  void TearDown() override {
    program_.reset();
    SetRunOptions({});
  }

  static std::span<const traffic::RoadUserView> Users() {
    return g_render->Simulation().Traffic()->Views();
  }

  // Whether the road users now make a good picture to check: at least two cars in full light and
  // a pedestrian on screen, a car on screen beyond the light, and none across the eye's plane.
  static bool GoodMoment() {
    int lit = 0;
    int walkers = 0;
    int dark = 0;
    for (const traffic::RoadUserView& user : Users()) {
      const ScreenBox box = probe::RoadUserBox(probe::kCrossroadsStart, user);
      if (box.seen == ScreenBox::Seen::across)
        return false;
      if (box.Area() == 0)
        continue;
      if (user.kind == traffic::UserKind::pedestrian) {
        ++walkers;
      } else if (FromMiddle(user) < kLit && box.Area() > 400) {
        ++lit;
      } else if (FromMiddle(user) > kDark && FromMiddle(user) < 40.0) {
        ++dark;
      }
    }
    return lit >= 2 && walkers >= 1 && dark >= 1;
  }

  Picture Shot() {
    Picture picture;
    EXPECT_TRUE(program_->Capture(picture));
    return picture;
  }

  std::unique_ptr<LiveProgram> program_;
};

bool Changed(const Picture& a, const Picture& b, int x, int y) {
  const Picture::Pixel p = a.At(x, y);
  const Picture::Pixel q = b.At(x, y);
  return p.r != q.r || p.g != q.g || p.b != q.b;
}

TEST_F(TrafficSceneTest, RoadUsersAppearWhereTheTrafficPutsThemAndVHidesOnlyThem) {
  ASSERT_TRUE(drive::RunUntil(*program_, GoodMoment, 600.0f));
  drive::Press(*program_, kKeyP);
  ASSERT_TRUE(g_render->get_paused());
  const double clock = g_render->Simulation().Traffic()->Clock();
  std::vector<traffic::RoadUserView> users(Users().begin(), Users().end());
  std::vector<ScreenBox> boxes;
  for (const traffic::RoadUserView& user : users)
    boxes.push_back(probe::RoadUserBox(probe::kCrossroadsStart, user));
  const Picture shown = Shot();
  drive::Press(*program_, kKeyV);
  ASSERT_FALSE(g_render->get_trafficvisible());
  const Picture hidden = Shot();
  ASSERT_EQ(g_render->Simulation().Traffic()->Clock(), clock);

  std::vector<int> changed(boxes.size(), 0);
  std::vector<int> bright(boxes.size(), 0);
  int outside = 0;
  for (int y = 0; y < probe::kHeight; ++y) {
    for (int x = 0; x < probe::kWidth; ++x) {
      if (!Changed(shown, hidden, x, y))
        continue;
      bool inside = false;
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].Contains(x, y)) {
          inside = true;
          ++changed[i];
          const Picture::Pixel p = shown.At(x, y);
          bright[i] += std::max({p.r, p.g, p.b}) > 100 ? 1 : 0;
        }
      }
      outside += inside ? 0 : 1;
    }
  }
  EXPECT_EQ(outside, 0) << "pixels changed where no road user stands";
  int darkLamps = 0;
  for (std::size_t i = 0; i < users.size(); ++i) {
    if (boxes[i].Area() == 0)
      continue;
    const double distance = FromMiddle(users[i]);
    if (users[i].kind == traffic::UserKind::car && distance < kLit && boxes[i].Area() > 400) {
      // A lit car seen from anywhere covers a good part of its box.
      EXPECT_GT(changed[i] * 4, boxes[i].Area())
          << "car " << i << " at " << users[i].x << ", " << users[i].z;
    }
    if (users[i].kind == traffic::UserKind::car && distance > kDark && distance < 40.0)
      darkLamps += bright[i];
  }
  // In the dark only the lamps are seen, and they glow.
  EXPECT_GT(darkLamps, 0);

  drive::Press(*program_, kKeyV);
  EXPECT_EQ(probe::MeanDifference(Shot(), shown), 0.0);
}

// A broken rule is news rather than a frame's routine: it is reported and opens the plan, and may
// allocate to do so; the frames that bring one are not counted.
TEST_F(TrafficSceneTest, FramesWithTrafficAllocateNothing) {
  ASSERT_TRUE(drive::RunUntil(*program_, GoodMoment, 600.0f));
  g_render->SetViolationReports(false);
  int counted = 0;
  long long allocated = 0;
  for (int i = 0; i < 200; ++i) {
    if (g_render->get_planvisible())
      program_->Tap(kKeyT);
    const long violations = g_render->get_violations();
    const long long before = NewCount();
    program_->Frame(drive::kFrameSeconds);
    if (g_render->get_violations() != violations)
      continue;
    allocated += NewCount() - before;
    ++counted;
  }
  EXPECT_GT(counted, 150);
  EXPECT_EQ(allocated, 0);
  EXPECT_FALSE(Users().empty());
}

}  // namespace
