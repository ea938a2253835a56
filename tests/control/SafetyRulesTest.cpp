// The safety rules: which pictures and which changes of the heads they flag, and the reading of the
// real lights into the value they judge. Views are written head by head in the order of the
// system's heads, traffic heads as "RAG" and pedestrian heads as "RG", dark lamps as '-'.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "control/SafetyRules.h"
#include "control/System1T1P.h"
#include "control/System2T2P.h"

namespace {

using junction::Kind;
using safety::Mode;
using safety::SignalView;

// These aliases keep the rows of the tables below short.
constexpr Kind kCrossing = Kind::crossing;
constexpr Kind kCrossroads = Kind::crossroads;

// "R-- R-" (crossing) or "R-- R-- R- R-" (crossroads: cars N-S, cars E-W, pedestrians N-S, E-W).
SignalView View(Kind kind, Mode mode, const std::string& heads) {
  SignalView view;
  view.kind = kind;
  view.mode = mode;
  // Each space moves on to the next head, and each letter ORs its lamp bit into the current head.
  // '-' and any other character set nothing, so "R-- -G" gives head 0 red and head 1 green. The
  // number of spaces decides how many entries of lamps are touched.
  std::size_t head = 0;
  for (const char c : heads) {
    if (c == ' ') {
      ++head;
      continue;
    }
    if (c == 'R')
      view.lamps[head] |= safety::kRed;
    if (c == 'A')
      view.lamps[head] |= safety::kAmber;
    if (c == 'G')
      view.lamps[head] |= safety::kGreen;
  }
  return view;
}

// One row of the state table: a view of the heads in a mode, and the fragment of the message that
// CheckSignals must return for it.
struct StateCase {
  const char* name;
  Kind kind;
  Mode mode;
  const char* heads;
  const char* broken;  // a part of the rule's message; "" when the view keeps every rule
};

// gtest finds this overload by argument-dependent lookup and prints only the row's name in failure
// messages, instead of the struct's raw bytes.
void PrintTo(const StateCase& c, std::ostream* out) {
  *out << c.name;
}

class StateRules : public ::testing::TestWithParam<StateCase> {};

TEST_P(StateRules, FlagTheFirstBrokenRule) {
  const StateCase& c = GetParam();
  // CheckSignals returns an empty string when the view keeps every rule, and otherwise a message.
  // Only the expected fragment is matched, so the rest of the wording can change without breaking
  // these tests.
  const std::string broken = safety::CheckSignals(View(c.kind, c.mode, c.heads));
  if (std::string(c.broken).empty()) {
    EXPECT_EQ(broken, "");
  } else {
    EXPECT_NE(broken.find(c.broken), std::string::npos) << broken;
  }
}

// Rows with an empty fragment pin what the rules allow, for instance cars N-S red_amber beside
// pedestrians N-S green. The last lambda names each generated test after its row, so names must
// stay unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Views, StateRules,
    ::testing::Values(StateCase{"CrossroadsAllRed", kCrossroads, Mode::on, "R-- R-- R- R-", ""},
                      StateCase{"EastWestRuns", kCrossroads, Mode::on, "R-- --G R- -G", ""},
                      StateCase{"NorthSouthRedAmber", kCrossroads, Mode::on, "RA- R-- -G R-", ""},
                      StateCase{"BothDirectionsMove", kCrossroads, Mode::on, "--G RA- R- R-",
                                "show other than red at once"},
                      StateCase{"PedestriansGreenAcrossMovingCars", kCrossroads, Mode::on,
                                "R-- -A- -G R-", "show other than red at once"},
                      StateCase{"BothPedestriansGreen", kCrossroads, Mode::on, "R-- R-- -G -G",
                                "show other than red at once"},
                      StateCase{"PedestrianRedAndGreen", kCrossroads, Mode::on, "R-- R-- RG R-",
                                "Pedestrians N-S shows red_green"},
                      StateCase{"TrafficRedAndGreen", kCrossroads, Mode::on, "R-G R-- R- R-",
                                "Cars N-S shows red_green"},
                      StateCase{"TrafficAmberAndGreen", kCrossroads, Mode::on, "R-- -AG R- R-",
                                "Cars E-W shows amber_green"},
                      StateCase{"CrossroadsOff", kCrossroads, Mode::off, "--- --- -- --", ""},
                      StateCase{"GreenWhileOff", kCrossroads, Mode::off, "--- --G -- --",
                                "Cars E-W green while the system is off"},
                      StateCase{"CrossroadsBlinking", kCrossroads, Mode::blinking, "-A- -A- R- R-",
                                ""},
                      StateCase{"PedestriansGreenWhileBlinking", kCrossroads, Mode::blinking,
                                "-A- -A- R- -G", "green while the system is blinking"},
                      StateCase{"CrossingCarsGreen", kCrossing, Mode::on, "--G R-", ""},
                      StateCase{"CrossingPedestriansGreen", kCrossing, Mode::on, "R-- -G", ""},
                      StateCase{"PedestriansGreenWhileCarsRedAmber", kCrossing, Mode::on, "RA- -G",
                                "Cars red_amber and Pedestrians green at once: their paths cross"},
                      StateCase{"PedestriansGreenWhileCarsDark", kCrossing, Mode::on, "--- -G",
                                "Cars dark and Pedestrians green at once"},
                      StateCase{"CrossingBlinkingDark", kCrossing, Mode::blinking, "--- --", ""},
                      StateCase{"CrossingGreenWhileOff", kCrossing, Mode::off, "--G --",
                                "Cars green while the system is off"}),
    [](const ::testing::TestParamInfo<StateCase>& row) { return std::string(row.param.name); });

// One row of the change table. Each side carries its own mode, so changes between on and blinking
// are judged too.
struct ChangeCase {
  const char* name;
  Kind kind;
  Mode before;
  const char* from;
  Mode after;
  const char* to;
  const char* broken;
  // A bit mask with bit i for head i. The value 0b01 picks head 0, which is the cars at the
  // crossing or cars N-S at the crossroads.
  std::uint8_t withoutRedAmber = 0;  // heads whose program goes from red straight to green
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
  *out << c.name;
}

class ChangeRules : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeRules, KeepTheOrderOfTheTrafficAspects) {
  const ChangeCase& c = GetParam();
  // Both views share the kind of the row. The expectations tell the rule which heads skip
  // red_amber.
  const std::string broken = safety::CheckChange(View(c.kind, c.before, c.from),
                                                 View(c.kind, c.after, c.to),
                                                 safety::Expectations{c.withoutRedAmber});
  if (std::string(c.broken).empty()) {
    EXPECT_EQ(broken, "");
  } else {
    EXPECT_NE(broken.find(c.broken), std::string::npos) << broken;
  }
}

// The accepted traffic order is red, red_amber, green, amber, red. A head in withoutRedAmber must
// instead go from red straight to green, and a red_amber on it is flagged. A blinking amber may
// lead to red_amber when switched on, a green may lead to blinking amber, and pedestrian heads may
// change in any order.
INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeRules,
    ::testing::Values(
        ChangeCase{"RedToRedAmber", kCrossing, Mode::on, "R-- R-", Mode::on, "RA- R-", ""},
        ChangeCase{"RedAmberToGreen", kCrossing, Mode::on, "RA- R-", Mode::on, "--G R-", ""},
        ChangeCase{"GreenToAmber", kCrossing, Mode::on, "--G R-", Mode::on, "-A- R-", ""},
        ChangeCase{"AmberToRed", kCrossing, Mode::on, "-A- R-", Mode::on, "R-- R-", ""},
        ChangeCase{"RedStraightToAmber", kCrossing, Mode::on, "R-- R-", Mode::on, "-A- R-",
                   "Cars amber after red, not after green"},
        ChangeCase{"AmberStraightToRedAmber", kCrossroads, Mode::on, "R-- -A- R- R-", Mode::on,
                   "R-- RA- R- R-", "Cars E-W red_amber after amber, not after red"},
        ChangeCase{"GreenStraightToRed", kCrossing, Mode::on, "--G R-", Mode::on, "R-- R-",
                   "Cars red straight after green, not amber"},
        ChangeCase{"GreenStraightToRedAmber", kCrossroads, Mode::on, "R-- --G R- R-", Mode::on,
                   "R-- RA- R- R-", "Cars E-W red_amber straight after green, not amber"},
        ChangeCase{"RedStraightToGreen", kCrossing, Mode::on, "R-- R-", Mode::on, "--G R-",
                   "Cars green after red, not after red_amber"},
        ChangeCase{"RedStraightToGreenWithoutRedAmber", kCrossing, Mode::on, "R-- R-", Mode::on,
                   "--G R-", "", 0b01},
        ChangeCase{"RedAmberWhereThereIsNone", kCrossroads, Mode::on, "RA- R-- R- R-", Mode::on,
                   "--G R-- R- R-", "Cars N-S green after red_amber, not after red", 0b01},
        ChangeCase{"AmberBackToGreen", kCrossing, Mode::on, "-A- R-", Mode::on, "--G R-",
                   "Cars green after amber"},
        ChangeCase{"AmberHeld", kCrossing, Mode::on, "-A- R-", Mode::on, "-A- -G", ""},
        ChangeCase{"SwitchedOnFromBlinkingAmber", kCrossing, Mode::blinking, "-A- R-", Mode::on,
                   "RA- R-", ""},
        ChangeCase{"BlinkStepAfterGreen", kCrossing, Mode::on, "--G R-", Mode::blinking, "-A- R-",
                   ""},
        ChangeCase{"PedestrianHeadsAreNotOrdered", kCrossing, Mode::on, "R-- R-", Mode::on,
                   "R-- -G", ""}),
    [](const ::testing::TestParamInfo<ChangeCase>& row) { return std::string(row.param.name); });

// "-A- -G" breaks both a state rule (pedestrians green beside cars amber) and a change rule (amber
// after red). Only the state's message comes back, so the state is checked first. With a valid
// state the change message about amber appears, and with both valid the result is empty.
TEST(SafetyRules, ATransitionIsCheckedOnItsStateFirst) {
  const SignalView before = View(kCrossing, Mode::on, "R-- R-");
  const SignalView after = View(kCrossing, Mode::on, "-A- -G");
  EXPECT_NE(safety::CheckTransition(before, after).find("Pedestrians green"), std::string::npos);
  EXPECT_NE(safety::CheckTransition(before, View(kCrossing, Mode::on, "-A- R-")).find("amber"),
            std::string::npos);
  EXPECT_EQ(safety::CheckTransition(before, View(kCrossing, Mode::on, "RA- R-")), "");
}

// ReadSignals takes both the lamps and the mode from the system objects. Each expected view fixes
// the start state or the effect of one call on it.
TEST(SafetyRules, ReadTheLampsAndTheModeOfTheRealSystems) {
  System2T2P crossroads;
  EXPECT_EQ(crossroads.get_state(), Device::on);
  EXPECT_EQ(safety::ReadSignals(crossroads), View(kCrossroads, Mode::on, "R-- R-- R- R-"));
  crossroads.Advance();
  // One Advance from the start gives the E-W cars red_amber and the E-W pedestrians green.
  EXPECT_EQ(safety::ReadSignals(crossroads), View(kCrossroads, Mode::on, "R-- RA- R- -G"));
  crossroads.SwitchOff();
  EXPECT_EQ(safety::ReadSignals(crossroads), View(kCrossroads, Mode::off, "--- --- -- --"));
  // Blinking lights the amber of both traffic heads and the red of both pedestrian heads, with the
  // mode reported as blinking.
  crossroads.Doblinking();
  EXPECT_EQ(safety::ReadSignals(crossroads), View(kCrossroads, Mode::blinking, "-A- -A- R- R-"));

  System1T1P crossing;
  // After two Advance calls from its start, the crossing's cars show green. The start view itself
  // is not checked here.
  crossing.Advance();
  crossing.Advance();
  EXPECT_EQ(safety::ReadSignals(crossing), View(kCrossing, Mode::on, "--G R-"));
  // DescribeLamps names each head with its aspect, in head order, joined by ", ".
  EXPECT_EQ(safety::DescribeLamps(safety::ReadSignals(crossing)), "Cars green, Pedestrians red");
}

}  // namespace
