// The road users in the renderer's frame: drawn only with traffic on, under the scene's light
// before the street (which they hide) and their hint after it, before the help text and the plan
// panel, all of the running junction's in one draw per kind; V hides and
// shows them while the traffic goes on; the plan panel shows the queues.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/shell/ShellTestSupport.h"

namespace {

using shelltest::IndexOf;

constexpr const char* kHint = "v - show/hide traffic";

// Whether the calls logged since the last Clear drew text `text`.
bool DrewText(const std::string& text) {
  for (const fake::Call& c : fake::Log().Named("DrawText")) {
    if (c.text.rfind(text, 0) == 0)
      return true;
  }
  return false;
}

// The mesh draws of the road users logged since the last Clear.
std::vector<fake::Call> RoadUserDraws() {
  std::vector<fake::Call> out;
  for (const fake::Call& c : fake::Log().Named("DrawSubset")) {
    if (c.file == "models/car.x" || c.file == "models/pedestrian.x")
      out.push_back(c);
  }
  return out;
}

using NoTrafficTest = shelltest::RendererTest;

TEST_F(NoTrafficTest, NoRoadUserIsLoadedOrDrawnAndNoHintShown) {
  Frames(3, 0.1f, {kKeyV});
  EXPECT_FALSE(render->get_trafficvisible());
  EXPECT_TRUE(render->RoadUsersShown().empty());
  for (const fake::Call& c : fake::Log().Named("LoadMesh"))
    EXPECT_TRUE(c.file != "models/car.x" && c.file != "models/pedestrian.x") << c.file;
  EXPECT_TRUE(RoadUserDraws().empty());
  EXPECT_FALSE(DrewText(kHint));
}

class TrafficSceneTest : public shelltest::RendererTest {
 protected:
  void SetUp() override {
    ProgramOptions busy;
    busy.traffic = true;
    busy.demand.carsPerHour = 1800.0;
    busy.demand.pedestriansPerHour = 600.0;
    options_ = std::make_unique<shelltest::ScopedRunOptions>(busy);
    Restart();
  }

  // Runs frames of 0.1 s until the traffic shows cars and pedestrians; false after a minute.
  bool RunUntilBothKinds() {
    for (int i = 0; i < 600; ++i) {
      Frame(0.1f);
      bool car = false;
      bool walker = false;
      for (const traffic::RoadUserView& v : render->Simulation().Traffic()->Views())
        (v.kind == traffic::UserKind::car ? car : walker) = true;
      if (car && walker)
        return true;
    }
    return false;
  }

  // How many of the traffic's road users are of `kind`.
  std::size_t Count(traffic::UserKind kind) const {
    std::size_t n = 0;
    for (const traffic::RoadUserView& v : render->Simulation().Traffic()->Views())
      n += v.kind == kind ? 1 : 0;
    return n;
  }

  std::unique_ptr<shelltest::ScopedRunOptions> options_;
};

TEST_F(TrafficSceneTest, RoadUsersAreDrawnLitBeforeTheStreetTheirHintAfterItThenTheTextsAndPlan) {
  ASSERT_TRUE(RunUntilBothKinds());
  Frame(0.1f, {kKeyT});
  fake::Log().Clear();
  Frame(0.1f);

  const std::vector<fake::Call> draws = RoadUserDraws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].instances.size(), Count(traffic::UserKind::car));
  EXPECT_EQ(draws[2].instances.size(), Count(traffic::UserKind::pedestrian));
  std::vector<std::string> order;
  for (const fake::Call& c : fake::Log().Calls()) {
    if (c.name == "LightEnable" && order.empty())
      order.push_back("light");
    else if (c.name == "DrawSubset" && c.file == "models/street.x")
      order.push_back("street");
    else if (c.name == "DrawSubset" && c.file == "models/car.x")
      order.push_back("car");
    else if (c.name == "DrawText" && c.text.rfind(kHint, 0) == 0)
      order.push_back("hint");
    else if (c.name == "DrawText" && c.text.rfind("SYSTEM", 0) == 0)
      order.push_back("help");
    else if (c.name == "DrawPrimitiveUP")
      order.push_back("plan");
  }
  const std::size_t car = IndexOf(order, "car");
  EXPECT_EQ(IndexOf(order, "light"), 0u);
  EXPECT_LT(car, IndexOf(order, "street"));
  EXPECT_LT(IndexOf(order, "street"), IndexOf(order, "hint"));
  EXPECT_LT(IndexOf(order, "hint"), IndexOf(order, "help"));
  EXPECT_LT(IndexOf(order, "help"), IndexOf(order, "plan"));
  EXPECT_LT(IndexOf(order, "plan"), order.size());
  // The cars' rows of the plan show the vehicles waiting at each approach, with the legend.
  const auto figures = [](const std::string& approach) {
    const std::vector<fake::Call> texts = fake::Log().Named("DrawText");
    return std::any_of(texts.begin(), texts.end(), [&](const fake::Call& c) {
      return c.text.rfind(approach + " ", 0) == 0 && c.text.find(" veh") != std::string::npos &&
             std::isdigit(static_cast<unsigned char>(c.text[approach.size() + 1])) != 0;
    });
  };
  EXPECT_TRUE(figures("NB"));
  EXPECT_TRUE(figures("EB"));
  EXPECT_TRUE(DrewText("NB northbound"));
}

TEST_F(TrafficSceneTest, VHidesAndShowsTheRoadUsersWhileTheTrafficGoesOn) {
  ASSERT_TRUE(RunUntilBothKinds());
  // Held through several frames, V acts once.
  window->SetKey(kKeyV, true);
  Frames(4, 0.1f);
  window->ReleaseAll();
  EXPECT_FALSE(render->get_trafficvisible());
  const double before = render->Simulation().Traffic()->Clock();
  fake::Log().Clear();
  Frame(0.5f);
  EXPECT_TRUE(RoadUserDraws().empty());
  EXPECT_TRUE(DrewText(kHint));
  EXPECT_GT(render->Simulation().Traffic()->Clock(), before);
  EXPECT_FALSE(render->Simulation().Traffic()->Views().empty());

  Frame(0.1f, {kKeyV});
  EXPECT_TRUE(render->get_trafficvisible());
  fake::Log().Clear();
  Frame(0.1f);
  EXPECT_FALSE(RoadUserDraws().empty());
}

// After S the other junction's display draws that junction's traffic.
TEST_F(TrafficSceneTest, TheOtherJunctionShowsItsOwnRoadUsersAfterASwitch) {
  Frame(0.1f, {kKeyS});
  ASSERT_EQ(render->get_activesystem(), 0);
  ASSERT_TRUE(RunUntilBothKinds());
  fake::Log().Clear();
  Frame(0.1f);
  const std::vector<fake::Call> draws = RoadUserDraws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].instances.size(), Count(traffic::UserKind::car));
  EXPECT_TRUE(DrewText(kHint));
}

}  // namespace
