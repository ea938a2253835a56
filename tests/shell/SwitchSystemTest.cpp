// The system switch on S: what a switch keeps and what it builds anew; and the renderer's teardown.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "render/CCamera.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using shelltest::LastView;
using shelltest::Picture;
using shelltest::SameMatrix;

class SwitchSystemTest : public shelltest::RendererTest {};

TEST_F(SwitchSystemTest, KeepsClockSpeedExtraAndDevice) {
  Frames(5, 0.5f, {VK_ADD});
  Frame(0.5f, {kKeyE});
  IDirect3DDevice9* device = render->get_device();
  ASSERT_NE(device, nullptr);
  const float speed = render->get_speed();
  // Starting on system 1, each S flips the active system, so three switches expect 0, 1, 0; the
  // earlier VK_ADD and E frames give speed and extra values that can be checked for survival.
  for (int expected : {0, 1, 0}) {
    const double before = render->get_simtime();
    Frame(0.25f, {kKeyS});
    EXPECT_EQ(render->get_activesystem(), expected);
    // The switch frame still advances simulated time by frame time times speed; at a speed of 2 it
    // would add 0.25 × 2 = 0.5 s.
    EXPECT_NEAR(render->get_simtime() - before, 0.25 * static_cast<double>(speed), 1e-12);
    // Due() reads the same 1.0 after every switch, whichever system was just built.
    EXPECT_NEAR(Due(), 1.0, 1e-12);
    EXPECT_EQ(render->get_speed(), speed);
    EXPECT_TRUE(render->get_extra());
    EXPECT_EQ(render->get_device(), device);
  }
}

// Only the current system's accessor is non-null. The one destroyed by a switch returns nullptr,
// so a pointer kept across S must be fetched again.
TEST_F(SwitchSystemTest, AccessorsGiveTheCurrentSystemAndForgetTheDestroyedOne) {
  EXPECT_EQ(render->GetSystem2(), render->get_system());
  EXPECT_EQ(render->GetSystem1(), nullptr);
  Frame(0.1f, {kKeyS});
  EXPECT_EQ(render->GetSystem1(), render->get_system());
  EXPECT_EQ(render->GetSystem2(), nullptr);
  Frame(0.1f, {kKeyS});
  EXPECT_EQ(render->GetSystem2(), render->get_system());
  EXPECT_EQ(render->GetSystem1(), nullptr);
}

// The run options' kind picks the first system: crossroads starts as 1 and crossing as 0. Each
// start has its own first picture, and S goes to the other system.
TEST_F(SwitchSystemTest, TheRunsOptionsChooseTheFirstSystemAndSLeadsToTheOther) {
  struct Start {
    junction::Kind kind;
    int first;
    const char* picture;
  };
  for (const Start& start : {Start{junction::Kind::crossroads, 1, "RO- -G / R-- R-"},
                             Start{junction::Kind::crossing, 0, "RO- R-"}}) {
    ProgramOptions options;
    options.system = start.kind;
    shelltest::ScopedRunOptions scoped(options);
    // Restart comes after the scoped options are set, so the rebuilt renderer reads them.
    Restart();
    Frame(0.0f);
    EXPECT_EQ(render->get_activesystem(), start.first);
    EXPECT_EQ(Picture(*render), start.picture);
    Frame(0.1f, {kKeyS});
    EXPECT_EQ(render->get_activesystem(), 1 - start.first);
  }
}

// What the decoding ahead at start is given: the starting display's loads, each once, in order,
// for either system to start with.
TEST_F(SwitchSystemTest, FirstDisplayLoadsAreWhatTheStartingDisplayLoads) {
  // Builds a "kind file" label so logged calls and listed requests compare as plain strings.
  const auto name = [](LoadRequest::Kind kind, const std::string& what) {
    return std::string(kind == LoadRequest::Kind::font      ? "font "
                       : kind == LoadRequest::Kind::texture ? "texture "
                                                            : "mesh ") +
           what;
  };
  for (const junction::Kind kind : {junction::Kind::crossroads, junction::Kind::crossing}) {
    ProgramOptions options;
    options.system = kind;
    shelltest::ScopedRunOptions scoped(options);
    // Clearing before Restart leaves only the new renderer's start-up calls in the log.
    fake::Log().Clear();
    Restart();
    std::vector<std::string> loaded;
    for (const fake::Call& call : fake::Log().Calls()) {
      std::string load;
      if (call.name == "LoadMesh")
        load = name(LoadRequest::Kind::mesh, call.file);
      if (call.name == "LoadTexture")
        load = name(LoadRequest::Kind::texture, call.file);
      if (call.name == "CreateFont")
        load = name(LoadRequest::Kind::font, call.text);
      // Only the first of repeated loads is kept, matching the one-per-load listing.
      if (!load.empty() && std::find(loaded.begin(), loaded.end(), load) == loaded.end())
        loaded.push_back(load);
    }
    std::vector<std::string> listed;
    for (const LoadRequest& request : FirstDisplayLoads())
      listed.push_back(name(request.kind, request.kind == LoadRequest::Kind::font
                                              ? request.font.faceName
                                              : request.path));
    // 13 is 9 textures plus 3 meshes plus 1 font.
    EXPECT_EQ(listed.size(), 13u) << "9 textures, 3 meshes and the font";
    EXPECT_EQ(listed, loaded);
  }
}

// One row per state in which the crossroads is left before S switches away from it.
struct Left {
  const char* name;
  std::vector<std::vector<int>> frames;  // keys of half-second frames before switching away
};

// Names the row in failure messages.
void PrintTo(const Left& row, std::ostream* out) {
  *out << row.name;
}

class ComeBackTest : public SwitchSystemTest, public ::testing::WithParamInterface<Left> {};

TEST_P(ComeBackTest, TheCrossroadsComesBackOnRedAndStepsAtOnce) {
  Frame(0.0f);
  // Each row's keys are tapped and then one half-second SetScene runs. "Blinking" is off, then B,
  // then a plain frame.
  for (const std::vector<int>& keys : GetParam().frames) {
    for (int key : keys)
      window->Tap(key);
    render->SetScene(0.5f);
  }
  // Away to the crossing and back: the crossroads returns rebuilt, on, not blinking and showing
  // its first picture, whatever the row left it in.
  Frame(0.5f, {kKeyS});
  Frame(0.5f, {kKeyS});
  EXPECT_EQ(render->get_activesystem(), 1);
  EXPECT_EQ(System().get_state(), Device::on);
  EXPECT_FALSE(System().get_blinking());
  EXPECT_EQ(Picture(*render), "RO- -G / R-- R-");
  EXPECT_DOUBLE_EQ(Due(), 1.0);
}

// The row's name becomes the test name suffix, for example "Blinking".
INSTANTIATE_TEST_SUITE_P(Left, ComeBackTest,
                         ::testing::Values(Left{"Running", {{}, {}, {}}},
                                           Left{"SwitchedOff", {{kKeyO}}},
                                           Left{"Blinking", {{kKeyO}, {kKeyB}, {}}}),
                         [](const auto& row) { return std::string(row.param.name); });

// Without leaving, the request from R must show "-O- R-" within 40 half-second frames (20 s). A
// crossing rebuilt by leaving and returning has forgotten it.
TEST_F(SwitchSystemTest, ARequestIsLostBySwitchingAwayAndBack) {
  for (bool away : {false, true}) {
    Restart();
    // From the default crossroads start, this S goes to the crossing.
    Frame(0.0f, {kKeyS});
    Frame(1.0f);
    ASSERT_EQ(Picture(*render), "--G R-");
    Frame(0.5f, {kKeyR});
    if (away) {
      Frame(0.5f, {kKeyS});
      Frame(0.5f, {kKeyS});
    }
    const std::vector<std::string> after = Run(40, 0.5f);
    const bool served = std::find(after.begin(), after.end(), "-O- R-") != after.end();
    EXPECT_EQ(served, !away) << "switched away " << away;
  }
}

// The camera walked forward for 1 s on the crossing is discarded. Back on the crossing, UP held
// through the half-second switch frame moves the new camera once from its start.
TEST_F(SwitchSystemTest, TheNewDisplayStartsItsCameraAfreshAndGetsTheSwitchFramesTime) {
  Frame(0.0f, {kKeyS});
  const D3DMATRIX start = LastView();
  window->SetKey(VK_UP, true);
  Frames(10, 0.1f);
  ASSERT_FALSE(SameMatrix(LastView(), start));
  Frame(0.1f, {kKeyS});
  Frame(0.5f, {kKeyS});
  window->SetKey(VK_UP, false);
  const D3DMATRIX drawn = LastView();
  // The crossing's camera from its start, walked forward once by the switch frame's time.
  CCamera camera(render->get_device(), 1024, 768, -10.0f, -10.0f, 45.0f);
  camera.Movefoward(0.5f);
  camera.Update();
  EXPECT_TRUE(SameMatrix(drawn, LastView()));
}

// Holding S switches on every frame, so odd frames show the crossing and even ones the crossroads,
// each rebuilt with fresh loads.
TEST_F(SwitchSystemTest, HoldingSAlternatesWithANewSystemAndDisplayEveryFrame) {
  Frame(0.0f);
  const int liveAtStart = graphics->liveObjects;
  window->SetKey(kKeyS, true);
  for (int frame = 1; frame <= 1000; ++frame) {
    fake::Log().Clear();
    render->SetScene(0.01f);
    const bool crossing = frame % 2 == 1;
    ASSERT_EQ(render->get_activesystem(), crossing ? 0 : 1) << "frame " << frame;
    ASSERT_EQ(Picture(*render), crossing ? "RO- R-" : "RO- -G / R-- R-") << "frame " << frame;
    // The old display's models were released and the new display's loaded afresh.
    ASSERT_GT(fake::Log().Count("Release"), 0u) << "frame " << frame;
    ASSERT_GT(fake::Log().Count("LoadMesh"), 0u) << "frame " << frame;
    // The live count is compared only on crossroads frames, the display that was live when
    // liveAtStart was taken. Over 1000 frames any leak would grow it.
    if (!crossing) {
      ASSERT_EQ(graphics->liveObjects, liveAtStart) << "frame " << frame;
    }
  }
}

// Destroying the renderer with no frame drawn must still free every object. The device and then
// d3d are released last, and nothing is logged after them.
TEST_F(SwitchSystemTest, DestroyingBeforeAnyFrameReleasesEverythingSetupLast) {
  fake::Log().Clear();
  render.reset();
  // Cleared together with the reset so the global no longer names the destroyed renderer.
  g_render = nullptr;
  EXPECT_EQ(graphics->liveObjects, 0);
  const std::vector<fake::Call> releases = fake::Log().Named("Release");
  ASSERT_GE(releases.size(), 3u);
  EXPECT_EQ(releases[releases.size() - 2].caption, "device");
  EXPECT_EQ(releases.back().caption, "d3d");
  EXPECT_EQ(fake::Log().Calls().back().name, "Release");
}

}  // namespace
