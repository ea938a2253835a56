// A frame's keys into the simulation's inputs: a key that acts is an event, fresh in the frame of
// its press and a repeat while it stays held; a press and release between two frames acts once;
// T and V toggle once per press, E and W act while down; the keys come in the frame's fixed order.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/KeyboardInputs.h"
#include "app/platform/keyboard.h"
#include "app/platform/keys.h"

namespace {

// What happens to the keys before a frame, in order: "+A" presses A, "-A" releases it; "+add",
// "-add" and so on for the numpad's keys and the arrow.
using Acts = std::vector<std::string>;

struct Frame {
  Acts acts;
  // The frame's inputs in their letters, a repeat followed by "~", then what the display keys
  // ask for: "e" show the extras, "w" hide them, "t" toggle the plan, "v" toggle the road users.
  std::string expected;
};

struct Sequence {
  const char* name;
  std::vector<Frame> frames;
};

void PrintTo(const Sequence& row, std::ostream* out) {
  *out << row.name;
}

int Code(const std::string& name) {
  if (name == "add")
    return VK_ADD;
  if (name == "subtract")
    return VK_SUBTRACT;
  if (name == "numpad0")
    return VK_NUMPAD0;
  if (name == "left")
    return VK_LEFT;
  return name.at(0);
}

std::string Describe(const FrameKeys& keys) {
  std::string text;
  for (const sim::Event& event : keys.events) {
    text += sim::InputKey(event.input);
    if (event.repeat)
      text += '~';
    text += ' ';
  }
  for (const auto& [on, letter] : std::vector<std::pair<bool, char>>{{keys.showExtra, 'e'},
                                                                     {keys.hideExtra, 'w'},
                                                                     {keys.togglePlan, 't'},
                                                                     {keys.toggleTraffic, 'v'}}) {
    if (on)
      text += std::string(1, letter) + ' ';
  }
  if (!text.empty())
    text.pop_back();
  return text;
}

class KeyboardInputsTest : public ::testing::TestWithParam<Sequence> {};

TEST_P(KeyboardInputsTest, FramesGetTheirEvents) {
  KeyState keys;
  KeyboardInputs inputs;
  const std::vector<Frame>& frames = GetParam().frames;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    for (const std::string& act : frames[i].acts) {
      const auto code = static_cast<std::uint8_t>(Code(act.substr(1)));
      keys.Apply(KeyEvent{code, act[0] == '+'});
    }
    EXPECT_EQ(Describe(inputs.Read(keys.Snapshot())), frames[i].expected) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardInputsTest,
    ::testing::Values(
        Sequence{"PressAndReleaseInOneFrameActOnce", {{{"+R", "-R"}, "R"}, {{}, ""}, {{}, ""}}},
        Sequence{"HeldRepeatsUntilReleased",
                 {{{"+add"}, "+"}, {{}, "+~"}, {{}, "+~"}, {{"-add"}, ""}, {{}, ""}}},
        Sequence{"ReleasedAndPressedAgainInOneFrameIsAFreshPress",
                 {{{"+P"}, "P"}, {{}, "P~"}, {{"-P", "+P"}, "P"}, {{}, "P~"}}},
        Sequence{"TappedEveryFrameIsFreshEveryFrame",
                 {{{"+N", "-N"}, "N"}, {{"+N", "-N"}, "N"}, {{"+N", "-N"}, "N"}}},
        Sequence{
            "TAndVOncePerPress",
            {{{"+T", "+V"}, "t v"}, {{}, ""}, {{"-T"}, ""}, {{"+T", "-T", "-V", "+V"}, "t v"}}},
        Sequence{"EAndWWhileDownOrPressed",
                 {{{"+E"}, "e"}, {{}, "e"}, {{"-E", "+W", "-W"}, "w"}, {{}, ""}}},
        Sequence{"InTheFramesOrderWhateverTheOrderOfThePresses",
                 {{{"+O", "+A", "+B", "+R", "+N", "+P", "+S", "+numpad0", "+subtract", "+add"},
                   "+ - 0 S P N R B A O"},
                  {{"-P", "-N"}, "+~ -~ 0~ S~ R~ B~ A~ O~"}}},
        Sequence{"KeysTheSimulationDoesNotReadAreNoEvents", {{{"+X", "+left", "+Q"}, ""}}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
