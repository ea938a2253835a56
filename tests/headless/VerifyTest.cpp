// The exhaustive check: the real controllers keep every rule in every reachable state, with the
// liveness bounds their step tables give; a controller that lets both directions go and one that
// drops requests are caught, each with the shortest key sequence that shows it.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/verify.h"
#include "control/System1T1P.h"
#include "tests/support/broken_crossroads.h"

namespace {

using headless::Bound;
using headless::Explore;
using headless::SystemReport;

// A crossing that forgets every request before its step: the pedestrians never get green.
class DroppedRequests : public System1T1P {
 public:
  void Advance() override {
    pedrequest = false;
    System1T1P::Advance();
  }
};

std::unique_ptr<Lightsystem> MakeDroppedRequests() {
  return std::make_unique<DroppedRequests>();
}

std::vector<std::string> Names(const std::vector<std::uint8_t>& inputs) {
  std::vector<std::string> names;
  for (const std::uint8_t frame : inputs)
    names.push_back(headless::InputName(frame));
  return names;
}

const Bound* Find(const SystemReport& report, const std::string& what) {
  for (const Bound& bound : report.bounds) {
    if (bound.what == what)
      return &bound;
  }
  return nullptr;
}

TEST(Verify, TheRealControllersKeepEveryRuleAndServeWithinTheirStepTables) {
  const SystemReport crossroads = Explore(junction::Kind::crossroads);
  EXPECT_TRUE(crossroads.violations.empty()) << crossroads.violations.front().rule;
  EXPECT_GT(crossroads.states, 10u);
  EXPECT_EQ(crossroads.transitions, crossroads.states * headless::kInputCombinations);
  // A direction waits at most from just after its own green: amber, red, the other direction's
  // red-amber, green, amber and red, its own red-amber, green: seven steps.
  for (const char* head : {"Cars N-S green", "Cars E-W green"}) {
    const Bound* bound = Find(crossroads, head);
    ASSERT_NE(bound, nullptr) << head;
    EXPECT_TRUE(bound->bounded) << head;
    EXPECT_EQ(bound->steps, 7) << head;
  }

  const SystemReport crossing = Explore(junction::Kind::crossing);
  EXPECT_TRUE(crossing.violations.empty()) << crossing.violations.front().rule;
  // A request at the start (all red): red-amber, green, orange, red, the pedestrians' green.
  const Bound* served = Find(crossing, "a request is served (Pedestrians green)");
  ASSERT_NE(served, nullptr);
  EXPECT_TRUE(served->bounded);
  EXPECT_EQ(served->steps, 5);
}

TEST(Verify, BothDirectionsGreenIsFoundWithItsShortestKeySequence) {
  const SystemReport report =
      Explore(junction::Kind::crossroads, {nullptr, {nullptr, fake::MakeBothDirectionsGreen}});
  ASSERT_FALSE(report.violations.empty());
  const headless::Violation& first = report.violations.front();
  EXPECT_NE(first.rule.find("N-S and E-W show other than red at once"), std::string::npos)
      << first.rule;
  // The first frame takes the first step whatever it brings; the second step gives green.
  EXPECT_EQ(Names(first.inputs), (std::vector<std::string>{"-", "step"}));
}

TEST(Verify, ARequestThatIsNeverServedIsFoundWithARunThatRepeatsForever) {
  const SystemReport report =
      Explore(junction::Kind::crossing, {nullptr, {MakeDroppedRequests, nullptr}});
  ASSERT_EQ(report.violations.size(), 1u);
  const headless::Violation& v = report.violations.front();
  EXPECT_NE(v.rule.find("a request is served (Pedestrians green): never"), std::string::npos);
  bool request = false;
  for (const std::uint8_t frame : v.inputs)
    request = request || (frame & headless::kInputR) != 0;
  EXPECT_TRUE(request) << "the run makes a request";
  bool steps = false;
  for (const std::uint8_t frame : v.cycle)
    steps = steps || (frame & headless::kInputStep) != 0;
  EXPECT_TRUE(steps) << "the run goes on stepping";
}

TEST(Verify, TheReportEndsWithTheVerdictAndTheExitStatusFollowsIt) {
  std::ostringstream good;
  EXPECT_EQ(headless::RunVerify(good), 0);
  EXPECT_NE(good.str().find("crossroads (SYSTEM 2T2P): "), std::string::npos) << good.str();
  EXPECT_NE(good.str().find("crossing (SYSTEM 1T1P): "), std::string::npos);
  EXPECT_NE(good.str().find("no violation"), std::string::npos);

  std::ostringstream bad;
  EXPECT_EQ(headless::RunVerify(bad, {nullptr, {nullptr, fake::MakeBothDirectionsGreen}}), 3);
  EXPECT_NE(bad.str().find("VIOLATION: N-S and E-W show other than red at once"), std::string::npos)
      << bad.str();
  EXPECT_NE(bad.str().find("keys from the start: - step\n"), std::string::npos);
  EXPECT_NE(bad.str().find("safety check failed"), std::string::npos);
}

}  // namespace
