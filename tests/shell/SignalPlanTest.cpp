// The signal plan's keys and the live safety check in the renderer: T shows and hides the panel
// over the finished scene, P stops the simulated clock but not the camera, N takes the next step
// at once while paused; the history records lamp changes and the keys that acted; a controller
// that breaks a rule is caught in the frame it does so.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/broken_crossroads.h"

namespace {

using shelltest::IndexOf;
using shelltest::LastView;
using shelltest::Picture;
using shelltest::SameMatrix;

class SignalPlanTest : public shelltest::RendererTest {
 protected:
  // Whether the last frame drew the panel.
  static bool PanelDrawn() { return fake::Log().Count("DrawPrimitiveUP") > 0; }

  // One frame with the log of that frame alone.
  void LoggedFrame(float time, std::initializer_list<int> keys = {}) {
    fake::Log().Clear();
    Frame(time, keys);
  }

  // The marks of the keys that acted, e.g. "R O B".
  std::string Marks() const {
    const plan::SignalHistory::Marks& marks = render->get_history().KeyMarks();
    std::string out;
    for (std::size_t i = 0; i < marks.Size(); ++i)
      out += std::string(out.empty() ? "" : " ") + marks[i].key;
    return out;
  }
};

TEST_F(SignalPlanTest, TShowsThePanelOverTheSceneAndHidesItAgain) {
  LoggedFrame(0.1f);
  EXPECT_FALSE(render->get_planvisible());
  EXPECT_FALSE(PanelDrawn());

  LoggedFrame(0.1f, {kKeyT});
  ASSERT_TRUE(render->get_planvisible());
  ASSERT_TRUE(PanelDrawn());
  // After the help text, before the picture is presented, with the setup's states restored.
  const std::vector<std::string> names = fake::Log().Names();
  const std::size_t panel = IndexOf(names, "DrawPrimitiveUP");
  EXPECT_LT(IndexOf(names, "DrawText"), panel);
  EXPECT_LT(panel, IndexOf(names, "Present"));
  const std::vector<fake::Call> states = fake::Log().Named("SetRenderState");
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states.back().args, (std::vector<double>{D3DRS_ZENABLE, D3DZB_TRUE}));
  EXPECT_EQ(states[states.size() - 2].args, (std::vector<double>{D3DRS_ALPHABLENDENABLE, FALSE}));
  // The first triangle is the panel's background: the lower quarter, full width.
  const fake::Call quads = fake::Log().Named("DrawPrimitiveUP").front();
  EXPECT_EQ(quads.args[0], D3DPT_TRIANGLELIST);
  for (std::size_t v = 0; v < 3; ++v) {
    EXPECT_GE(quads.args[2 + 3 * v + 1], 576.0);
    EXPECT_LE(quads.args[2 + 3 * v + 1], 768.0);
  }

  LoggedFrame(0.1f, {kKeyT});
  EXPECT_FALSE(render->get_planvisible());
  EXPECT_FALSE(PanelDrawn());
}

TEST_F(SignalPlanTest, AHeldTToggledOnceAndTheFontIsMadeOnce) {
  window->SetKey(kKeyT, true);
  Frames(5, 0.1f);
  EXPECT_TRUE(render->get_planvisible());
  window->SetKey(kKeyT, false);
  Frame(0.1f, {kKeyT});
  Frame(0.1f, {kKeyT});
  EXPECT_TRUE(render->get_planvisible());
  // One font for the help text, one for the panel, however often it was shown.
  EXPECT_EQ(fake::Log().Count("CreateFont"), 2u);
}

TEST_F(SignalPlanTest, PStopsTheClockFromTheNextFrameButTheCameraStillWalks) {
  Frames(2, 0.5f);
  Frame(0.5f, {kKeyP});
  EXPECT_TRUE(render->get_paused());
  const double stopped = render->get_simtime();
  EXPECT_DOUBLE_EQ(stopped, 1.5);
  const std::string lamps = Picture(*render);
  Frame(0.5f);
  const D3DMATRIX before = LastView();
  window->SetKey(VK_UP, true);
  Frames(10, 0.5f);
  window->SetKey(VK_UP, false);
  Frame(0.5f);
  EXPECT_FALSE(SameMatrix(before, LastView())) << "the camera stood still";
  EXPECT_EQ(render->get_simtime(), stopped);
  EXPECT_EQ(Picture(*render), lamps);

  Frame(0.5f, {kKeyP});
  Frame(0.5f);
  EXPECT_FALSE(render->get_paused());
  EXPECT_DOUBLE_EQ(render->get_simtime(), stopped + 0.5);
}

TEST_F(SignalPlanTest, NTakesTheNextStepAtOnceOnlyWhilePaused) {
  Frame(0.0f);
  EXPECT_EQ(Picture(*render), "RO- -G / R-- R-");
  Frame(0.0f, {kKeyN});
  EXPECT_EQ(Picture(*render), "RO- -G / R-- R-") << "N acts only while paused";
  Frame(0.0f, {kKeyP});
  Frame(0.0f, {kKeyN});
  EXPECT_EQ(Picture(*render), "--G -G / R-- R-");
  EXPECT_DOUBLE_EQ(render->get_simtime(), 0.0);
  EXPECT_DOUBLE_EQ(Due(), 5.0);
  Frame(0.0f, {kKeyN});
  EXPECT_EQ(Picture(*render), "-O- R- / R-- R-");
  // Held, N steps once.
  window->SetKey(kKeyN, true);
  Frames(3, 0.0f);
  EXPECT_EQ(Picture(*render), "R-- R- / R-- R-");
}

TEST_F(SignalPlanTest, TheHistoryKeepsLampChangesAndTheKeysThatActed) {
  Frame(0.0f, {kKeyS});
  ASSERT_EQ(render->get_activesystem(), 0);
  EXPECT_EQ(render->get_history().Kind(), junction::Kind::crossing);
  Frame(1.0f);
  // Cars red-orange at 0 s, green at 1 s; the pedestrians red since 0 s.
  const plan::SignalHistory& history = render->get_history();
  ASSERT_EQ(history.Head(0).Size(), 2u);
  EXPECT_EQ(history.Head(0).Back().lamps, safety::kGreen);
  EXPECT_DOUBLE_EQ(history.Head(0).Back().time, 1.0);
  EXPECT_EQ(history.Head(1).Size(), 1u);
  // A, B and O mark only when they act; R on every new press.
  Frame(0.1f, {kKeyR});
  Frame(0.1f, {kKeyA});
  Frame(0.1f, {kKeyO});
  Frame(0.1f, {kKeyO});
  Frame(0.1f, {kKeyB});
  Frame(0.1f, {kKeyA});
  Frame(0.1f, {kKeyO});
  Frame(0.1f, {kKeyA});
  EXPECT_EQ(Marks(), "R O B O A");
  EXPECT_TRUE(history.Waiting());
  // A switch starts the other system's plan anew.
  Frame(0.1f, {kKeyS});
  EXPECT_EQ(render->get_history().Kind(), junction::Kind::crossroads);
  EXPECT_EQ(Marks(), "");
  EXPECT_EQ(render->get_history().Head(3).Size(), 1u);
}

TEST_F(SignalPlanTest, TheLiveCheckCatchesABrokenControllerInTheFrameItBreaksARule) {
  Restart({nullptr, fake::MakeBothDirectionsGreen});
  Frame(0.0f);
  EXPECT_EQ(render->get_violations(), 0);
  ::testing::internal::CaptureStderr();
  LoggedFrame(1.0f);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(render->get_violations(), 1);
  EXPECT_EQ(err,
            "kreuzvia: safety rule broken at 1.000 s: N-S and E-W show other than red at once "
            "(Cars N-S green, Cars E-W green, Pedestrians N-S red, Pedestrians E-W green); lamps: "
            "Cars N-S green, Cars E-W green, Pedestrians N-S red, Pedestrians E-W green\n");
  // The panel opens at once and marks the moment.
  EXPECT_TRUE(render->get_planvisible());
  EXPECT_TRUE(PanelDrawn());
  ASSERT_EQ(render->get_history().ViolationMarks().Size(), 1u);
  EXPECT_DOUBLE_EQ(render->get_history().ViolationMarks().Back().time, 1.0);
  EXPECT_STREQ(render->get_history().ViolationMarks().Back().what, "signals");
  // Lamps that stay as they are break nothing new.
  Frame(0.5f);
  EXPECT_EQ(render->get_violations(), 1);
}

TEST_F(SignalPlanTest, OnceTHidesThePlanABrokenRuleLeavesItHiddenAndAHintLineCounts) {
  Restart({nullptr, fake::MakeBothDirectionsGreen});
  ::testing::internal::CaptureStderr();
  Frame(0.0f);
  Frame(1.0f);
  ASSERT_TRUE(render->get_planvisible());
  Frame(0.1f, {kKeyT});
  EXPECT_FALSE(render->get_planvisible());
  const long hidden = render->get_violations();
  for (int i = 0; i < 200 && render->get_violations() == hidden; ++i)
    LoggedFrame(1.0f);
  ::testing::internal::GetCapturedStderr();
  ASSERT_GT(render->get_violations(), hidden) << "the controller broke no rule again";
  EXPECT_FALSE(render->get_planvisible());
  EXPECT_FALSE(PanelDrawn());
  const std::string count =
      "t - signal plan: " + std::to_string(render->get_violations()) + " safety rules broken";
  const std::vector<fake::Call> texts = fake::Log().Named("DrawText");
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const fake::Call& c) {
    return c.text == count;
  })) << count;
  // Shown again, the panel stays open and the count gives way to it.
  LoggedFrame(0.1f, {kKeyT});
  EXPECT_TRUE(render->get_planvisible());
  const std::vector<fake::Call> shown = fake::Log().Named("DrawText");
  EXPECT_FALSE(std::any_of(shown.begin(), shown.end(),
                           [&](const fake::Call& c) { return c.text == count; }));
}

}  // namespace
