// The signal plan's lamp history and its layout: lamp changes of a whole crossing cycle with a
// request and a blink period in, the rows' segments and bar lengths out; the pedestrians' wait;
// the ring buffer across its wrap-around.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "plan/PlanLayout.h"
#include "plan/SignalHistory.h"

namespace {

using junction::Kind;
using plan::Segment;
using plan::SignalHistory;
using safety::Mode;

// The crossing as "<cars> <pedestrians>", e.g. "RA- R-".
safety::SignalView Crossing(const char* lamps) {
  safety::SignalView view;
  view.kind = Kind::crossing;
  view.mode = Mode::on;
  std::size_t head = 0;
  for (const char* c = lamps; *c != '\0'; ++c) {
    if (*c == ' ')
      ++head;
    view.lamps[head] |= *c == 'R'   ? safety::kRed
                        : *c == 'A' ? safety::kAmber
                        : *c == 'G' ? safety::kGreen
                                    : 0;
  }
  return view;
}

// What happens at a moment: a key that acted, or the lamps after a change.
struct Event {
  double at;
  char key;  // 0 for a lamp change
  const char* lamps;
};

// The crossing's steps and delays: cars' green held until the request at 10 s, the pedestrians'
// green 3 s later, the cars back on green; switched off, two blink steps, off again, on again.
const std::vector<Event> kCycle = {
    {0.0, 0, "RA- R-"},  {1.0, 0, "--G R-"},  {10.0, 'R', ""},     {11.0, 0, "-A- R-"},
    {12.0, 0, "R-- R-"}, {12.5, 'R', ""},     {13.0, 0, "R-- -G"}, {15.0, 'R', ""},
    {18.0, 0, "R-- R-"}, {19.0, 0, "RA- R-"}, {20.0, 0, "--G R-"}, {25.0, 'O', ""},
    {25.0, 0, "--- --"}, {26.0, 'B', ""},     {26.0, 0, "-A- R-"}, {27.0, 0, "--- --"},
    {28.0, 0, "-A- R-"}, {28.5, 'O', ""},     {28.5, 0, "--- --"}, {30.0, 'A', ""},
    {30.0, 0, "R-- R-"},
};

SignalHistory Replay(const std::vector<Event>& events) {
  SignalHistory history;
  history.Clear(Kind::crossing);
  for (const Event& e : events) {
    if (e.key != 0) {
      history.MarkKey(e.at, e.key);
    } else {
      history.Record(e.at, Crossing(e.lamps));
    }
  }
  return history;
}

constexpr std::uint8_t kDark = 0;
constexpr std::uint8_t kRed = safety::kRed;
constexpr std::uint8_t kAmber = safety::kAmber;
constexpr std::uint8_t kGreen = safety::kGreen;
constexpr std::uint8_t kRedAmber = safety::kRedAmber;

std::vector<Segment> Segments(const SignalHistory& history, std::size_t head, double from,
                              double to) {
  std::vector<Segment> out(SignalHistory::kChanges);
  out.resize(plan::SegmentsOf(history.Head(head), from, to, out.data()));
  return out;
}

void ExpectSegments(const std::vector<Segment>& actual, const std::vector<Segment>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_DOUBLE_EQ(actual[i].start, expected[i].start) << "segment " << i;
    EXPECT_DOUBLE_EQ(actual[i].end, expected[i].end) << "segment " << i;
    EXPECT_EQ(actual[i].lamps, expected[i].lamps) << "segment " << i;
  }
}

TEST(SignalHistory, AWholeCrossingCycleGivesOneSegmentPerAspect) {
  const SignalHistory history = Replay(kCycle);
  ExpectSegments(Segments(history, 0, -25.0, 35.0), {{0, 1, kRedAmber},
                                                     {1, 11, kGreen},
                                                     {11, 12, kAmber},
                                                     {12, 19, kRed},
                                                     {19, 20, kRedAmber},
                                                     {20, 25, kGreen},
                                                     {25, 26, kDark},
                                                     {26, 27, kAmber},
                                                     {27, 28, kDark},
                                                     {28, 28.5, kAmber},
                                                     {28.5, 30, kDark},
                                                     {30, 35, kRed}});
  ExpectSegments(Segments(history, 1, -25.0, 35.0), {{0, 13, kRed},
                                                     {13, 18, kGreen},
                                                     {18, 25, kRed},
                                                     {25, 26, kDark},
                                                     {26, 27, kRed},
                                                     {27, 28, kDark},
                                                     {28, 28.5, kRed},
                                                     {28.5, 30, kDark},
                                                     {30, 35, kRed}});
  // A window clips the segments at both ends.
  ExpectSegments(Segments(history, 1, 15.0, 20.0), {{15, 18, kGreen}, {18, 20, kRed}});
}

TEST(SignalHistory, TheWaitRunsFromTheFirstRequestToTheGreenAndIgnoresRequestsDuringIt) {
  const SignalHistory history = Replay(kCycle);
  EXPECT_FALSE(history.Waiting());
  ASSERT_TRUE(history.HasLastWait());
  EXPECT_DOUBLE_EQ(history.LastWait(), 3.0);
  EXPECT_EQ(history.KeyMarks().Size(), 7u);

  SignalHistory waiting = Replay({kCycle.begin(), kCycle.begin() + 4});
  EXPECT_TRUE(waiting.Waiting());
  EXPECT_DOUBLE_EQ(waiting.RequestTime(), 10.0);
  EXPECT_FALSE(waiting.HasLastWait());
  // The crossroads has no request to wait for.
  waiting.Clear(Kind::crossroads);
  waiting.MarkKey(40.0, 'R');
  EXPECT_FALSE(waiting.Waiting());
}

TEST(SignalHistory, TheRingKeepsTheLatestChangesAcrossItsWrapAround) {
  SignalHistory history;
  history.Clear(Kind::crossing);
  const std::size_t total = SignalHistory::kChanges * 2 + 5;
  for (std::size_t i = 0; i < total; ++i)
    history.Record(static_cast<double>(i), Crossing(i % 2 == 0 ? "-A- R-" : "--- --"));
  const SignalHistory::Changes& cars = history.Head(0);
  EXPECT_EQ(cars.Size(), SignalHistory::kChanges);
  EXPECT_EQ(cars.Pushed(), total);
  EXPECT_DOUBLE_EQ(cars[0].time, static_cast<double>(total - SignalHistory::kChanges));
  EXPECT_DOUBLE_EQ(cars.Back().time, static_cast<double>(total - 1));
  const double now = static_cast<double>(total);
  const std::vector<Segment> last = Segments(history, 0, now - 3.0, now);
  // The last change (number total - 1, even) lit the amber lamp.
  ExpectSegments(last,
                 {{now - 3, now - 2, kAmber}, {now - 2, now - 1, kDark}, {now - 1, now, kAmber}});
  // Before the oldest change kept, the plan is empty rather than wrong.
  EXPECT_DOUBLE_EQ(Segments(history, 0, 0.0, now).front().start, cars[0].time);
}

// Polygons of one colour within the rows' band [y0, y1).
std::vector<plan::Polygon> Bars(const plan::Drawing& drawing, std::uint32_t argb, float y0,
                                float y1) {
  std::vector<plan::Polygon> out;
  for (const plan::Polygon& p : drawing.polygons) {
    if (p.argb == argb && p.count == 4 && p.xy[1] >= y0 && p.xy[5] <= y1)
      out.push_back(p);
  }
  return out;
}

// The text `text`, or null.
const plan::Text* FindText(const plan::Drawing& drawing, const char* text) {
  for (const plan::Text& t : drawing.texts) {
    if (std::strcmp(t.chars.data(), text) == 0)
      return &t;
  }
  return nullptr;
}

bool HasText(const plan::Drawing& drawing, const char* text) {
  return FindText(drawing, text) != nullptr;
}

TEST(SignalPlanLayout, BarsAreAsLongAsTheirAspectsAndTheTextsSayHowLong) {
  const SignalHistory history = Replay(kCycle);
  plan::LiveScratch scratch;
  plan::Drawing drawing;
  plan::LayOutLive(history, 35.0, false, 1024, 768, scratch, drawing);
  // The panel covers the lower quarter; the chart spans the last 60 s.
  const plan::Polygon& background = drawing.polygons.front();
  EXPECT_FLOAT_EQ(background.xy[1], 576.0f);
  EXPECT_FLOAT_EQ(background.xy[5], 768.0f);
  // The cars' row is the upper half of the rows; its two green bars last 10 s and 5 s.
  const std::vector<plan::Polygon> green = Bars(drawing, 0xFF2EB84Bu, 576.0f, 650.0f);
  ASSERT_EQ(green.size(), 2u);
  const float perSecond = (green[0].xy[2] - green[0].xy[0]) / 10.0f;
  EXPECT_NEAR(perSecond, (1024.0f - 8.0f - 170.0f - 138.0f) / 60.0f, 1e-3);
  EXPECT_NEAR(green[1].xy[2] - green[1].xy[0], 5.0f * perSecond, 1e-3);
  EXPECT_NEAR(green[1].xy[0] - green[0].xy[2], 9.0f * perSecond, 1e-3);
  EXPECT_TRUE(HasText(drawing, "Cars"));
  EXPECT_TRUE(HasText(drawing, "Pedestrians"));
  EXPECT_TRUE(HasText(drawing, "5.0 s"));
  EXPECT_TRUE(HasText(drawing, "5.0 s   wait 3.0 s"));
  EXPECT_TRUE(HasText(drawing, "T signal plan \xB7 P pause \xB7 N next step"));
  // Ticks every 5 s, labelled with the simulated time.
  EXPECT_TRUE(HasText(drawing, "0"));
  EXPECT_TRUE(HasText(drawing, "35"));
  EXPECT_FALSE(HasText(drawing, "-5"));
  EXPECT_FALSE(HasText(drawing, "paused"));
}

// With traffic, the cars' row shows per approach the vehicles waiting, their mean delay and its
// level of service, one line under its times; the pedestrians' row stays as it was, and a line
// under the axis says what the abbreviations mean.
TEST(SignalPlanLayout, TheCarsRowShowsEachApproachsQueueDelayAndLevelUnderItsTimes) {
  const SignalHistory history = Replay(kCycle);
  plan::LiveScratch scratch;
  plan::Drawing without;
  plan::LayOutLive(history, 35.0, false, 1024, 768, scratch, without);
  plan::Drawing with;
  const std::array<plan::LaneNow, 2> lanes{{{3, 12.44, 'B'}, {12, -1.0, 'A'}}};
  plan::LiveInfo info;
  info.lanes = lanes;
  plan::LayOutLive(history, 35.0, false, 1024, 768, scratch, with, info);

  const plan::Text* times = FindText(with, "5.0 s");
  // No delay yet on SB: neither a delay nor a level.
  const plan::Text* queue = FindText(with, "NB 3 veh 12.4 s LOS B \xB7 SB 12 veh");
  ASSERT_NE(times, nullptr);
  ASSERT_NE(queue, nullptr);
  EXPECT_FLOAT_EQ(queue->x, times->x);
  EXPECT_NEAR(queue->y - times->y, 13.0f, 1.0f);
  const plan::Text* alone = FindText(without, "5.0 s");
  ASSERT_NE(alone, nullptr);
  EXPECT_LT(times->y, alone->y);
  EXPECT_LT(alone->y, queue->y);
  // Room for two approaches: the chart ends farther left.
  EXPECT_LT(times->x, alone->x - 150.0f);
  // One queue line only: the pedestrians' head has no lanes.
  int queueLines = 0;
  for (const plan::Text& t : with.texts)
    queueLines += std::strstr(t.chars.data(), " veh ") != nullptr ? 1 : 0;
  EXPECT_EQ(queueLines, 1);
  EXPECT_TRUE(HasText(with, "5.0 s   wait 3.0 s"));
  const plan::Text* legend =
      FindText(with,
               "NB northbound \xB7 SB southbound \xB7 EB eastbound \xB7 WB westbound: vehicles "
               "waiting, their mean delay, its level of service (LOS)");
  ASSERT_NE(legend, nullptr);
  EXPECT_GT(legend->y, queue->y);
  EXPECT_EQ(with.texts.size(), without.texts.size() + 2);
}

// A program run by its detectors: a tick under a row where a call arrived, the green's end
// written in the end of its bar ('g' gap-out, 'm' max-out) and only where a green ends, and the
// legend saying so; without them the panel has none of it.
TEST(SignalPlanLayout, CallsAreTicksAndActuatedGreensSayHowTheyEnded) {
  SignalHistory history = Replay(kCycle);
  plan::LiveScratch scratch;
  plan::Drawing plain;
  plan::LayOutLive(history, 35.0, false, 1024, 768, scratch, plain);
  history.MarkCall(5.0, 1);
  history.MarkCall(16.0, 0);
  history.MarkGreenEnd(11.0, 1u << 0, 'g');
  history.MarkGreenEnd(13.0, 1u << 0, 'm');  // no green of the cars ends then: not written
  history.MarkGreenEnd(18.0, 1u << 1, 'm');
  plan::Drawing drawing;
  plan::LayOutLive(history, 35.0, false, 1024, 768, scratch, drawing);

  constexpr std::uint32_t kCallColor = 0xFF6FD3FFu;
  const auto ticks = [kCallColor](const plan::Drawing& d) {
    return std::count_if(d.polygons.begin(), d.polygons.end(),
                         [kCallColor](const plan::Polygon& p) { return p.argb == kCallColor; });
  };
  EXPECT_EQ(ticks(plain), 0);
  EXPECT_FALSE(HasText(plain, plan::kActuatedLegend));
  EXPECT_EQ(ticks(drawing), 2);
  EXPECT_TRUE(HasText(drawing, plan::kActuatedLegend));

  const std::vector<plan::Polygon> green = Bars(drawing, 0xFF2EB84Bu, 576.0f, 650.0f);
  ASSERT_EQ(green.size(), 2u);
  const plan::Text* gap = FindText(drawing, "g");
  ASSERT_NE(gap, nullptr);
  EXPECT_LT(gap->x, green[0].xy[2] - 6.0f);
  EXPECT_GT(gap->x, green[0].xy[2] - 10.0f);
  EXPECT_GE(gap->y, green[0].xy[1] - 2.0f);
  EXPECT_LE(gap->y + 13.0f, green[0].xy[5] + 2.0f);
  const auto maxOuts =
      std::count_if(drawing.texts.begin(), drawing.texts.end(),
                    [](const plan::Text& t) { return std::strcmp(t.chars.data(), "m") == 0; });
  EXPECT_EQ(maxOuts, 1);
  // The cars' call at 16 s: a tick from the lower edge of the cars' bars, at its time.
  const float perSecond = (green[0].xy[2] - green[0].xy[0]) / 10.0f;
  const auto carsTick = std::find_if(
      drawing.polygons.begin(), drawing.polygons.end(),
      [&](const plan::Polygon& p) { return p.argb == kCallColor && p.xy[1] < 650.0f; });
  ASSERT_NE(carsTick, drawing.polygons.end());
  EXPECT_FLOAT_EQ(carsTick->xy[1], green[0].xy[5]);
  EXPECT_NEAR(carsTick->xy[0] - green[0].xy[0], 15.0f * perSecond, 1.0f);
}

// A junction of many heads leaves a row too little height for two lines: each traffic row's times
// and queues share one line, and no two lines of the right-hand column overlap. A row of more than
// two approaches says how many and shows the worst.
TEST(SignalPlanLayout, RowsTooLowForTwoLinesShowTimesAndQueuesOnOne) {
  const std::array<plan::Segment, 1> red{{{0.0, 60.0, kRed}}};
  const std::array<plan::Queue, 2> queues{{{"WB1", 2, 3.5, 'A'}, {"WB2", 0, -1.0, 0}}};
  const std::array<plan::Queue, 4> four{
      {{"SB1", 1, 1.9, 'A'}, {"SB2", 0, -1.0, 0}, {"NB1", 3, 8.1, 'A'}, {"NB2", 2, 4.0, 'A'}}};
  std::array<plan::Row, 6> rows{};
  for (plan::Row& row : rows) {
    row.label = "Head";
    row.segments = red;
    row.current = 3.9;
    row.queues = queues;
  }
  // More than two approaches in a row: how many, and the worst of them.
  rows.back().queues = four;
  plan::PlanInput in;
  in.width = 1024.0f;
  in.height = 150.0f;
  in.rows = rows;
  plan::Drawing drawing;
  plan::LayOut(in, drawing);
  EXPECT_TRUE(HasText(drawing, "3.9 s   WB1 2 veh 3.5 s LOS A \xB7 WB2 0 veh"));
  EXPECT_TRUE(HasText(drawing, "3.9 s   4 lanes 6 veh, worst NB1 3 veh 8.1 s LOS A"));
  std::vector<float> lines;
  for (const plan::Text& t : drawing.texts) {
    if (std::strstr(t.chars.data(), " veh") != nullptr ||
        std::strstr(t.chars.data(), " s") != nullptr)
      lines.push_back(t.y);
  }
  ASSERT_EQ(lines.size(), rows.size());
  std::sort(lines.begin(), lines.end());
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_GE(lines[i] - lines[i - 1], in.textHeight) << i;
}

// Above the rows: the timing that runs, the simulated time and the speed, and in red how many
// rules were broken since the start.
TEST(SignalPlanLayout, TheTitleNamesTheTimingTheTimeAndTheSpeed) {
  const SignalHistory history = Replay(kCycle);
  plan::LiveScratch scratch;
  plan::Drawing drawing;
  plan::LiveInfo info;
  info.program = "Program de-50 (RiLSA)";
  info.speed = 1.25f;
  plan::LayOutLive(history, 35.04, false, 1024, 768, scratch, drawing, info);
  const plan::Text* title =
      FindText(drawing, "Program de-50 (RiLSA) \xB7 simulated time 35.0 s \xB7 speed 1.25");
  ASSERT_NE(title, nullptr);
  EXPECT_LT(title->y, 576.0f + 13.0f);
  EXPECT_EQ(FindText(drawing, "1 safety rule broken"), nullptr);

  info = plan::LiveInfo{};
  info.violations = 3;
  plan::LayOutLive(history, 35.0, false, 1024, 768, scratch, drawing, info);
  EXPECT_TRUE(HasText(drawing, "simulated time 35.0 s"));
  const plan::Text* alert = FindText(drawing, "3 safety rules broken");
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->y, FindText(drawing, "simulated time 35.0 s")->y);
  EXPECT_EQ(alert->argb, 0xFFFF6A5Au);
}

TEST(SignalPlanLayout, ABrokenRuleIsAHatchedBandWithinItsBoundsSayingWhatBroke) {
  SignalHistory history = Replay(kCycle);
  history.MarkViolation(20.0, "ran red");
  // Too close to the first for its label; one without a label says nothing.
  history.MarkViolation(20.5, "conflict");
  history.MarkViolation(30.0);
  plan::LiveScratch scratch;
  plan::Drawing drawing;
  plan::LayOutLive(history, 35.0, true, 1024, 768, scratch, drawing);
  const plan::Polygon* band = nullptr;
  int stripes = 0;
  for (const plan::Polygon& p : drawing.polygons) {
    if (p.argb == 0x55FF2020u)
      band = &p;
    if (p.argb != 0xE0FF3030u)
      continue;
    ++stripes;
    ASSERT_NE(band, nullptr);
    for (std::size_t i = 0; i < p.count; ++i) {
      EXPECT_GE(p.xy[2 * i], band->xy[0] - 1e-3f);
      EXPECT_LE(p.xy[2 * i], band->xy[2] + 1e-3f);
      EXPECT_GE(p.xy[2 * i + 1], band->xy[1] - 1e-3f);
      EXPECT_LE(p.xy[2 * i + 1], band->xy[5] + 1e-3f);
    }
  }
  EXPECT_GT(stripes, 5);
  EXPECT_TRUE(HasText(drawing, "paused"));
  // The label stands right of its band, above the axis, in red.
  int labels = 0;
  for (const plan::Text& t : drawing.texts)
    labels += t.argb == 0xFFFF6A5Au ? 1 : 0;
  EXPECT_EQ(labels, 1);
  const plan::Text* label = FindText(drawing, "ran red");
  ASSERT_NE(label, nullptr);
  const float perSecond = (1024.0f - 8.0f - 170.0f - 138.0f) / 60.0f;
  EXPECT_NEAR(label->x, 138.0f + 45.0f * perSecond + 7.0f, 1.0f);
  EXPECT_GT(label->y, 700.0f);
}

TEST(SignalPlanLayout, TickStepsGiveAboutTenTicksOfRoundSeconds) {
  EXPECT_DOUBLE_EQ(plan::TickStep(60.0), 5.0);
  EXPECT_DOUBLE_EQ(plan::TickStep(120.0), 10.0);
  EXPECT_DOUBLE_EQ(plan::TickStep(3.0), 0.5);
  EXPECT_DOUBLE_EQ(plan::TickStep(2592000.0), 500000.0);
}

}  // namespace

namespace {

TEST(SignalPlanLayout, ACycleShowsEachGreenFromStartToEndAndEachIntergreen) {
  // East-west: red-amber 1, green 12, amber 3, all red 2, pedestrians 8 s; north-south: no
  // red-amber, green 9, amber 4, all red 1, pedestrians 9 s: a cycle of 32 s.
  programs::CrossroadsTiming timing;
  using std::chrono::seconds;
  timing.eastWest = {seconds{1}, seconds{12}, seconds{3}, seconds{2}, seconds{8}};
  timing.northSouth = {seconds{0}, seconds{9}, seconds{4}, seconds{1}, seconds{9}};
  const programs::Cycle cycle = programs::CrossroadsCycle(timing);
  std::vector<plan::IntergreenMark> marks = plan::IntergreensOf(cycle);
  // Three conflicting pairs, each both ways.
  ASSERT_EQ(marks.size(), 6u);
  for (plan::IntergreenMark& mark : marks) {
    // The north-south cars must wait 6 s after the east-west pedestrians (given 10 s), the
    // east-west cars 7 s after the north-south cars (given 6 s).
    if (mark.clearing == 3 && mark.entering == 0)
      mark.required = 6.0;
    if (mark.clearing == 0 && mark.entering == 1)
      mark.required = 7.0;
  }
  plan::Drawing drawing;
  plan::CycleInput in;
  in.top = 100.0f;
  in.width = 1200.0f;
  in.cycle = &cycle;
  in.intergreens = marks;
  // As long as the recorder makes one: the longest name a program may have, and its norm.
  const std::string title =
      "Cycle of " + std::string(64, 'n') + " (norm de, 50 km/h) at the pedestrian crossing: 32 s";
  in.title = title.c_str();
  plan::LayOutCycle(in, drawing);
  EXPECT_TRUE(HasText(drawing, title.c_str()));
  // Greens: east-west 1 to 13, its pedestrians 0 to 8, north-south 18 to 27, its pedestrians
  // 18 to 27.
  for (const char* time : {"1", "13", "0", "8", "18", "27"})
    EXPECT_TRUE(HasText(drawing, time)) << time;
  EXPECT_TRUE(HasText(drawing, "Cars E-W 5 s"));
  EXPECT_TRUE(HasText(drawing, "Pedestrians E-W 10 s, norm 6 s"));
  EXPECT_TRUE(HasText(drawing, "Cars N-S 6 s, needs 7 s"));
  // Everything lies within the view.
  const float bottom = in.top + plan::CycleHeight(4, in.textHeight);
  for (const plan::Polygon& p : drawing.polygons) {
    for (std::size_t i = 0; i < p.count; ++i) {
      EXPECT_GE(p.xy[2 * i + 1], in.top);
      EXPECT_LE(p.xy[2 * i + 1], bottom);
    }
  }
  // The intergreen that runs past the end of the cycle (north-south's end at 27 to east-west's
  // green at 33) is drawn in two parts, the second from the start of the axis.
  int parts = 0;
  for (const plan::Polygon& p : drawing.polygons) {
    if (p.argb == 0xFFFF5050u && p.xy[5] - p.xy[1] < 1.5f && p.xy[2] - p.xy[0] > 2.0f)
      ++parts;
  }
  EXPECT_EQ(parts, 2) << "the too short intergreen, in red";
}

TEST(SignalPlanLayout, ACycleShowsItsTimesToTheMillisecond) {
  // East-west's green 12.345 s from 1 s on, its amber 2.999 s: the north-south cars, which must
  // wait 6 s after it, are given 5.999 s, and the plan must not round that up to enough.
  using namespace std::chrono_literals;
  programs::CrossroadsTiming timing;
  timing.eastWest = {1s, 12345ms, 2999ms, 2s, 8s};
  const programs::Cycle cycle = programs::CrossroadsCycle(timing);
  std::vector<plan::IntergreenMark> marks = plan::IntergreensOf(cycle);
  for (plan::IntergreenMark& mark : marks) {
    if (mark.clearing == 1 && mark.entering == 0)
      mark.required = 6.0;
  }
  plan::Drawing drawing;
  plan::CycleInput in;
  in.width = 1200.0f;
  in.cycle = &cycle;
  in.intergreens = marks;
  in.title = "Cycle";
  plan::LayOutCycle(in, drawing);
  EXPECT_TRUE(HasText(drawing, "13.345"));
  EXPECT_TRUE(HasText(drawing, "Cars E-W 5.999 s, needs 6 s"));
}

}  // namespace
