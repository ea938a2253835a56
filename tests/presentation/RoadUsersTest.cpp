// The road users on the recording device: each kind drawn in one instanced draw however many
// there are, each instance at its road user's place and heading with its skin, the car's lamps
// unlit, the device's streams and lighting left as they were, and the hint line; a turning car's
// lit indicator and the detector loops as glow marks, free loops lit like the road, occupied ones
// and indicators unlit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "render/CRoadUsers.h"
#include "render/road_user_layout.h"
#include "tests/presentation/PresentationTestSupport.h"

namespace presentation {
namespace {

using traffic::RoadUserView;
using traffic::UserKind;

RoadUserView Car(float x, float z, float heading, std::uint8_t colour, bool braking) {
  RoadUserView v;
  v.kind = UserKind::car;
  v.x = x;
  v.z = z;
  v.heading = heading;
  v.colour = colour;
  v.braking = braking;
  return v;
}

RoadUserView Walker(float x, float z, float heading, float stride, std::uint8_t look) {
  RoadUserView v;
  v.kind = UserKind::pedestrian;
  v.x = x;
  v.z = z;
  v.heading = heading;
  v.stride = stride;
  v.colour = look;
  return v;
}

// The determinant of an instance's turn: negative when it is mirrored.
float Handedness(const D3DMATRIX& m) {
  return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
         m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
         m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

class RoadUsersTest : public RecordingDeviceTest {
 protected:
  // The mesh draws logged since the log was cleared.
  static std::vector<fake::Call> MeshDraws() { return fake::Log().Named("DrawSubset"); }
};

TEST_F(RoadUsersTest, EachKindIsOneInstancedDrawWithEveryRoadUserAtItsPlace) {
  CRoadUsers users(device, 1024, 768);
  const float pi = std::numbers::pi_v<float>;
  const std::vector<RoadUserView> shown = {
      Car(2.5f, -20.0f, 0.0f, 1, false),       Walker(-3.0f, 12.0f, pi / 2, 0.25f, 2),
      Car(-2.5f, 30.0f, pi, 6, true),          Car(20.0f, -2.5f, -pi / 2, 3, false),
      Walker(4.0f, -12.0f, -pi / 2, 0.75f, 1),
  };
  users.SetUsers(shown);
  fake::Log().Clear();
  users.Draw();

  const std::vector<fake::Call> draws = MeshDraws();
  ASSERT_EQ(draws.size(), 3u);
  // The car's body, then its lamps with lighting off, then the pedestrians.
  EXPECT_EQ(draws[0].file, "models/car.x");
  EXPECT_EQ(draws[0].args[0], 0.0);
  EXPECT_EQ(draws[1].file, "models/car.x");
  EXPECT_EQ(draws[1].args[0], 1.0);
  EXPECT_EQ(draws[2].file, "models/pedestrian.x");
  const std::vector<Draw> textured = Draws();
  EXPECT_EQ(textured[0].texture, "textures/car.jpg");
  EXPECT_EQ(textured[2].texture, "textures/pedestrian.jpg");
  ASSERT_EQ(draws[0].instances.size(), 3u);
  ASSERT_EQ(draws[1].instances.size(), 3u);
  ASSERT_EQ(draws[2].instances.size(), 2u);

  const std::vector<RoadUserView> cars = {shown[0], shown[2], shown[3]};
  for (std::size_t i = 0; i < cars.size(); ++i) {
    const InstanceVertex& car = draws[0].instances[i];
    // Placed on the ground at its place; its front (+z) turned to its heading.
    EXPECT_FLOAT_EQ(car.world.m[3][0], cars[i].x) << i;
    EXPECT_FLOAT_EQ(car.world.m[3][1], 0.0f) << i;
    EXPECT_FLOAT_EQ(car.world.m[3][2], cars[i].z) << i;
    EXPECT_NEAR(car.world.m[2][0], std::sin(cars[i].heading), 1e-6) << i;
    EXPECT_NEAR(car.world.m[2][2], std::cos(cars[i].heading), 1e-6) << i;
    EXPECT_GT(Handedness(car.world), 0.0f) << i;
    const road_users::SkinOffset skin = road_users::CarSkin(cars[i].colour, cars[i].braking);
    EXPECT_FLOAT_EQ(car.du, skin.du) << i;
    EXPECT_FLOAT_EQ(car.dv, skin.dv) << i;
    EXPECT_TRUE(MatrixNear(car.world, draws[1].instances[i].world, 0.0)) << i;
    EXPECT_EQ(car.du, draws[1].instances[i].du) << i;
    EXPECT_EQ(car.dv, draws[1].instances[i].dv) << i;
  }
  // A braking car's skin differs from a rolling one's of the same colour.
  EXPECT_NE(road_users::CarSkin(6, true).dv, road_users::CarSkin(6, false).dv);

  const std::vector<RoadUserView> walkers = {shown[1], shown[4]};
  for (std::size_t i = 0; i < walkers.size(); ++i) {
    const InstanceVertex& walker = draws[2].instances[i];
    EXPECT_FLOAT_EQ(walker.world.m[3][0], walkers[i].x) << i;
    EXPECT_FLOAT_EQ(walker.world.m[3][2], walkers[i].z) << i;
    EXPECT_LT(std::abs(walker.world.m[3][1]), 0.05f) << i;
    EXPECT_NEAR(walker.world.m[2][0], std::sin(walkers[i].heading), 1e-6) << i;
    EXPECT_NEAR(walker.world.m[2][2], std::cos(walkers[i].heading), 1e-6) << i;
    EXPECT_FLOAT_EQ(walker.du, road_users::PedestrianSkin(walkers[i].colour).du) << i;
  }
  // The other foot leads in the second half of the stride: the figure is mirrored.
  EXPECT_GT(Handedness(draws[2].instances[0].world), 0.0f);
  EXPECT_LT(Handedness(draws[2].instances[1].world), 0.0f);
}

// The lamps are drawn unlit, so that they glow beyond the street lamp; afterwards lighting is
// on again, culling off and the streams back to plain drawing with no instance buffer.
TEST_F(RoadUsersTest, LeavesLightingCullingAndStreamsAsTheSetupHasThem) {
  CRoadUsers users(device, 1024, 768);
  const std::vector<RoadUserView> shown = {Car(0.0f, 0.0f, 0.0f, 0, false),
                                           Walker(1.0f, 1.0f, 0.0f, 0.0f, 0)};
  users.SetUsers(shown);
  fake::Log().Clear();
  users.Draw();

  std::vector<std::string> sequence;
  bool lit = true;
  double cull = D3DCULL_NONE;
  for (const fake::Call& c : fake::Log().Calls()) {
    if (c.name == "SetRenderState" && c.args[0] == static_cast<double>(D3DRS_LIGHTING))
      lit = c.args[1] != 0.0;
    if (c.name == "SetRenderState" && c.args[0] == static_cast<double>(D3DRS_CULLMODE))
      cull = c.args[1];
    if (c.name == "DrawSubset") {
      sequence.push_back(c.file + (lit ? " lit" : " unlit") +
                         (cull == D3DCULL_CCW ? " outside" : " both sides"));
    }
  }
  // The car, a closed solid, fills only its outside; the mirrored walker both sides.
  EXPECT_EQ(sequence,
            (std::vector<std::string>{"models/car.x lit outside", "models/car.x unlit outside",
                                      "models/pedestrian.x lit both sides"}));
  EXPECT_TRUE(lit);
  EXPECT_EQ(cull, D3DCULL_NONE);
  const std::vector<fake::Call> frequencies = fake::Log().Named("SetStreamSourceFreq");
  ASSERT_GE(frequencies.size(), 2u);
  EXPECT_EQ(frequencies[frequencies.size() - 2].args, (std::vector<double>{0, 1}));
  EXPECT_EQ(frequencies.back().args, (std::vector<double>{1, 1}));
  EXPECT_EQ(fake::Log().Named("SetStreamSource").back().args, (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(graphics->streams.instances, nullptr);
}

// More road users than one draw takes: further draws of as many, each road user drawn once, and
// no buffer grows.
TEST_F(RoadUsersTest, MoreThanABatchAreDrawnInFurtherDrawsEachOnce) {
  CRoadUsers users(device, 1024, 768);
  std::vector<RoadUserView> shown;
  const std::size_t cars = 2 * CRoadUsers::kBatch + 3;
  for (std::size_t i = 0; i < cars; ++i)
    shown.push_back(Car(static_cast<float>(i), 0.0f, 0.0f, 0, false));
  users.SetUsers(shown);
  fake::Log().Clear();
  users.Draw();

  std::vector<float> drawn;
  std::size_t bodies = 0;
  for (const fake::Call& c : MeshDraws()) {
    if (c.args[0] != 0.0)
      continue;
    ++bodies;
    EXPECT_LE(c.instances.size(), CRoadUsers::kBatch);
    for (const InstanceVertex& v : c.instances)
      drawn.push_back(v.world.m[3][0]);
  }
  EXPECT_EQ(bodies, 3u);
  ASSERT_EQ(drawn.size(), cars);
  for (std::size_t i = 0; i < cars; ++i)
    EXPECT_EQ(drawn[i], static_cast<float>(i));
  EXPECT_EQ(fake::Log().Count("CreateVertexBuffer"), 0u);
}

// The hint goes one line under the longer help text, in the help text's font and colour, whether
// or not there are road users to draw.
TEST_F(RoadUsersTest, DrawsTheHintUnderTheHelpTextAndNoMeshWithoutRoadUsers) {
  CRoadUsers users(device, 1024, 768);
  fake::Log().Clear();
  users.Draw();
  EXPECT_EQ(fake::Log().Count("DrawSubset"), 0u);
  EXPECT_EQ(fake::Log().Count("SetStreamSourceFreq"), 0u);
  EXPECT_EQ(fake::Log().Count("DrawText"), 0u);
  users.DrawOverStreet();
  const std::vector<fake::Call> texts = fake::Log().Named("DrawText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "v - show/hide traffic");
  EXPECT_EQ(texts[0].rect.left, 51);
  EXPECT_EQ(texts[0].rect.top, 38 + 15 * 16);
  EXPECT_EQ(texts[0].args[2], static_cast<double>(0x46FFFF00u));
}

// The glow marks' draws, in order: whether each was lit, and its instances.
struct GlowDraw {
  bool lit = true;
  std::vector<InstanceVertex> instances;
};
std::vector<GlowDraw> GlowDraws() {
  std::vector<GlowDraw> draws;
  bool lit = true;
  for (const fake::Call& c : fake::Log().Calls()) {
    if (c.name == "SetRenderState" && c.args[0] == static_cast<double>(D3DRS_LIGHTING))
      lit = c.args[1] != 0.0;
    if (c.name == "DrawSubset" && c.file == "models/glow.x")
      draws.push_back({lit, c.instances});
  }
  return draws;
}

// Where a glow quad's middle lands, in the frame of a road user at (x, z) heading `heading`:
// metres ahead of it, to its right, and up.
struct Local {
  float ahead = 0.0f;
  float right = 0.0f;
  float up = 0.0f;
};
Local LocalOf(const InstanceVertex& v, float x, float z, float heading) {
  const float dx = v.world.m[3][0] - x;
  const float dz = v.world.m[3][2] - z;
  return {dx * std::sin(heading) + dz * std::cos(heading),
          dx * std::cos(heading) - dz * std::sin(heading), v.world.m[3][1]};
}

// A lit indicator shows as four amber lamps on the side the car turns to, front and back; a dark
// one, a through car or a pedestrian shows none. Glow marks are unlit, and lighting is on after.
TEST_F(RoadUsersTest, ALitIndicatorIsFourUnlitAmberLampsOnTheSideTheCarTurnsTo) {
  CRoadUsers users(device, 1024, 768);
  const float pi = std::numbers::pi_v<float>;
  struct Case {
    traffic::Indicator side;
    float heading;
  };
  for (const Case c : {Case{traffic::Indicator::left, 0.0f}, Case{traffic::Indicator::right, 0.0f},
                       Case{traffic::Indicator::left, pi / 2}}) {
    RoadUserView turning = Car(10.0f, -5.0f, c.heading, 2, true);
    turning.indicator = c.side;
    turning.indicatorLit = true;
    RoadUserView dark = Car(-10.0f, 5.0f, 0.0f, 1, false);
    dark.indicator = traffic::Indicator::left;
    const std::vector<RoadUserView> shown = {dark, turning, Car(0.0f, 0.0f, 0.0f, 3, false),
                                             Walker(1.0f, 1.0f, 0.0f, 0.0f, 0)};
    users.SetUsers(shown);
    fake::Log().Clear();
    users.Draw();
    const std::vector<GlowDraw> glows = GlowDraws();
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_FALSE(glows[0].lit);
    ASSERT_EQ(glows[0].instances.size(), 4u);
    int front = 0;
    int back = 0;
    for (const InstanceVertex& lamp : glows[0].instances) {
      const Local at = LocalOf(lamp, turning.x, turning.z, turning.heading);
      const float outward = c.side == traffic::Indicator::left ? -at.right : at.right;
      EXPECT_GT(outward, 0.5f) << "on its side";
      EXPECT_LT(outward, 1.0f) << "at its body";
      EXPECT_GT(at.up, 0.4f);
      EXPECT_LT(at.up, 1.0f);
      front += at.ahead > 1.5f ? 1 : 0;
      back += at.ahead < -1.5f ? 1 : 0;
      EXPECT_FLOAT_EQ(lamp.du, road_users::GlowSkin(road_users::Glow::indicator).du);
    }
    EXPECT_EQ(front, 2);
    EXPECT_EQ(back, 2);
    EXPECT_EQ(NamedWith("SetRenderState", D3DRS_LIGHTING).back().args[1], 1.0);
  }
  // Blinking off, the same car adds no draw at all.
  std::vector<RoadUserView> off = {Car(10.0f, -5.0f, 0.0f, 2, true)};
  off[0].indicator = traffic::Indicator::right;
  users.SetUsers(off);
  fake::Log().Clear();
  users.Draw();
  EXPECT_TRUE(GlowDraws().empty());
}

// A loop is the outline of its rectangle on the road: four strips inside it just above the
// ground; free, lit by the street lamp in the sealant's colour; while its bit is set, unlit in the
// glowing one. Loops are drawn with no road user shown, and none without loops.
TEST_F(RoadUsersTest, LoopsAreOutlinesOnTheRoadLitWhileTheirDetectorCalls) {
  CRoadUsers users(device, 1024, 768);
  const float pi = std::numbers::pi_v<float>;
  std::vector<traffic::LoopPlace> loops(2);
  loops[0] = {3, 1.75f, -20.0f, 0.0f, 2.0f, 2.5f};
  loops[1] = {7, -20.0f, 1.75f, pi / 2, 2.0f, 2.5f};
  users.SetLoops(loops, std::uint64_t{1} << 7);
  fake::Log().Clear();
  users.Draw();
  const std::vector<GlowDraw> glows = GlowDraws();
  ASSERT_EQ(glows.size(), 2u);
  struct Expected {
    const traffic::LoopPlace& loop;
    bool lit;
    road_users::Glow colour;
  };
  const Expected expected[] = {{loops[0], true, road_users::Glow::loopFree},
                               {loops[1], false, road_users::Glow::loopLit}};
  for (std::size_t d = 0; d < 2; ++d) {
    const Expected& e = expected[d];
    EXPECT_EQ(glows[d].lit, e.lit) << d;
    ASSERT_EQ(glows[d].instances.size(), 4u) << d;
    int sides = 0;
    int ends = 0;
    for (const InstanceVertex& strip : glows[d].instances) {
      const Local at = LocalOf(strip, e.loop.x, e.loop.z, e.loop.heading);
      EXPECT_GT(at.up, 0.0f) << d;
      EXPECT_LT(at.up, 0.05f) << d;
      // The strips' middles lie on the rectangle's edges, just inside it.
      const bool side =
          std::abs(std::abs(at.right) - e.loop.width / 2) < 0.1f && std::abs(at.ahead) < 0.01f;
      const bool end =
          std::abs(std::abs(at.ahead) - e.loop.length / 2) < 0.1f && std::abs(at.right) < 0.01f;
      sides += side ? 1 : 0;
      ends += end ? 1 : 0;
      EXPECT_FLOAT_EQ(strip.du, road_users::GlowSkin(e.colour).du) << d;
    }
    EXPECT_EQ(sides, 2) << d;
    EXPECT_EQ(ends, 2) << d;
  }
  EXPECT_EQ(fake::Log().Named("SetStreamSource").back().args, (std::vector<double>{1, 0, 0}));
  users.SetLoops({}, 0);
  fake::Log().Clear();
  users.Draw();
  EXPECT_EQ(fake::Log().Count("DrawSubset"), 0u);
}

// A file or the instance buffer that cannot be had leaves only what depends on it undrawn.
TEST_F(RoadUsersTest, WhatFailedToLoadIsLeftOutAndTheRestDrawn) {
  struct Case {
    const char* failing;
    std::size_t draws;
  };
  const std::vector<Case> cases = {
      {"models/car.x", 1}, {"models/pedestrian.x", 2}, {"textures/car.jpg", 3}, {"", 0}};
  const std::vector<RoadUserView> shown = {Car(0.0f, 0.0f, 0.0f, 0, false),
                                           Walker(1.0f, 1.0f, 0.0f, 0.0f, 0)};
  for (const Case& c : cases) {
    graphics->failFiles = {c.failing};
    graphics->failVertexBuffers = std::string(c.failing).empty();
    CRoadUsers users(device, 1024, 768);
    users.SetUsers(shown);
    fake::Log().Clear();
    users.Draw();
    users.DrawOverStreet();
    EXPECT_EQ(fake::Log().Count("DrawSubset"), c.draws) << c.failing;
    EXPECT_EQ(fake::Log().Count("DrawText"), 1u) << c.failing;
  }
}

}  // namespace
}  // namespace presentation
