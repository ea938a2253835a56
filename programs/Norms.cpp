// The norms' figures and the checks of a cycle against them.
#include "programs/Norms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "control/SafetyRules.h"

namespace programs {
namespace {

// The norms give speed limits in km/h; dividing by this gives m/s, so 50 km/h is 13.89 m/s.
constexpr double kKmhPerMetrePerSecond = 3.6;
// Used only in the US amber formula, where the grade term 2Gg adds g times the grade to the
// braking.
constexpr double kGravity = 9.81;

// Vehicles and pedestrians as the German rules take them; the UK's own tables by distance are
// not reproduced, and the same times are asked there.
constexpr Stream kVehiclesDe{
    .passingIsAmber = true, .length = 6.0, .clearingSpeed = 10.0, .enteringSpeed = 11.1};
// Only the clearing speed is set here; the other fields keep the defaults the Stream type gives
// them.
constexpr Stream kPedestriansDe{.clearingSpeed = 1.2};

// Where the figures come from is told in the presets' comments, the README and the manual page.
constexpr std::array<Norm, 3> kNorms{{
    {.id = "de",
     .title = "German guidance",
     .amberSteps = {{{50.0, 3.0}, {60.0, 4.0}, {130.0, 5.0}}},
     .redAmber = 1.0,
     .minGreen = 5.0,
     .pedMinGreen = 5.0,
     .pedGreenShare = 0.5,
     .vehicles = kVehiclesDe,
     .pedestrians = kPedestriansDe,
     .rounding = 1.0},
    {.id = "uk",
     .title = "UK practice",
     .amberSteps = {{{130.0, 3.0}}},
     .redAmber = 2.0,
     .minGreen = 7.0,
     .pedMinGreen = 5.0,
     .vehicles = kVehiclesDe,
     .pedestrians = kPedestriansDe,
     .rounding = 1.0},
    {.id = "us",
     .title = "US practice",
     .amberSteps = {{{130.0, 3.0}}},
     .yellowReaction = 1.0,
     .yellowDeceleration = 3.05,
     .redAmber = 0.0,
     .minGreen = 5.0,
     .pedMinGreen = 7.0,
     .vehicles = {.passingIsAmber = true, .length = 6.1},
     .pedestrians = {.passing = 3.0, .clearingSpeed = 1.07},
     .rounding = 0.1},
}};

// `value` with at most `decimals` decimals, without trailing zeros: "3", "3.3", "11.1", "13.89".
std::string Figure(double value, int decimals = 2) {
  // Thirty-two bytes hold any figure the norms and cycles produce at two or three decimals.
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string figure = text;
  // Trailing zeros are cut only after printing with a decimal point, so 3.30 becomes "3.3" and
  // 3.00 becomes "3." and then "3". With decimals of 0 the point would be missing and "10" would
  // lose a real zero.
  while (figure.back() == '0')
    figure.pop_back();
  if (figure.back() == '.')
    figure.pop_back();
  // A small negative value such as -0.001 prints as "-0.00" and is cut to "-0"; it is shown as "0"
  // instead.
  return figure == "-0" ? "0" : figure;
}

// `value` seconds rounded up to a multiple of `step` seconds, in whole milliseconds. A quotient a
// hair above a whole number from the decimals' binary form is taken as that number.
Millis RoundUp(double value, double step) {
  // The step is taken to whole milliseconds first, so 0.1 becomes 100 ms and every result is an
  // exact multiple of it.
  const auto stepMillis = static_cast<Millis::rep>(std::llround(step * 1000.0));
  // Example: 2.999 s with a 1 s step gives 2999/1000 = 2.999, which rounds up to 3 steps, or 3000
  // ms. A quotient of 3.0000000001 is pulled just under 3 by the 1e-9 and stays 3.
  const double steps = std::ceil(value * 1000.0 / static_cast<double>(stepMillis) - 1e-9);
  // A negative value, such as an intergreen whose entering term outweighs the clearing term, is
  // held at 0.
  return std::max(Millis{0}, Millis{static_cast<Millis::rep>(steps) * stepMillis});
}

// A time of the cycle or the norm in seconds, to the millisecond: "2.999", not "3".
std::string Figure(Millis time) {
  // Three decimals show a cycle time as it is, so a 2999 ms amber reads "2.999" against a required
  // "3".
  return Figure(Seconds(time), 3);
}

const char* LabelOf(const junction::Description& junction, std::size_t head) {
  // `head` must be a valid index into the junction's heads.
  return junction.heads[head].label;
}

// One stretch of time a head shows the same lamps, in one cycle taken as repeating.
struct Period {
  std::uint8_t lamps = 0;
  Millis start{0};
  Millis length{0};
};

// The periods of `head` over the cycle, with the cycle's end joined to its start.
std::vector<Period> PeriodsOf(const Cycle& cycle, std::size_t head) {
  // The first period starts at 0 with the head's lamps at the start of the cycle. Its length and
  // end are filled in once all changes are read.
  std::vector<Period> periods = {Period{cycle.start[head], Millis{0}, Millis{0}}};
  for (const CycleChange& change : cycle.changes) {
    if (change.head != head)
      continue;
    // A change at or before 0 corrects the opening lamps instead of opening a zero-length period.
    // A change that repeats the current lamps adds no period.
    if (change.at <= Millis{0})
      periods.front().lamps = change.lamps;
    else if (change.lamps != periods.back().lamps)
      periods.push_back(Period{change.lamps, change.at, Millis{0}});
  }
  for (std::size_t i = 0; i < periods.size(); ++i) {
    // Each period runs to the next one's start; the last runs to the end of the cycle.
    const Millis end = i + 1 < periods.size() ? periods[i + 1].start : cycle.length;
    periods[i].length = end - periods[i].start;
  }
  // The last period goes on into the first where both show the same.
  if (periods.size() > 1 && periods.back().lamps == periods.front().lamps) {
    // Example: in a 60 s cycle a head is green from 0 to 20 s and again from 58 s. The wrapped
    // green becomes one period starting at 58 s and lasting 2 + 20 = 22 s, not two short greens.
    periods.front().start = periods.back().start;
    periods.front().length += periods.back().length;
    periods.pop_back();
  }
  return periods;
}

// The shortest period of `head` showing `lamps`; < 0 when it never does.
Millis Shortest(const Cycle& cycle, std::size_t head, std::uint8_t lamps) {
  // -1 marks "never shown" because a real period is never negative; callers either clamp it to 0
  // or skip their check on it.
  Millis shortest{-1};
  for (const Period& period : PeriodsOf(cycle, head)) {
    if (period.lamps == lamps && (shortest < Millis{0} || period.length < shortest))
      shortest = period.length;
  }
  return shortest;
}

double SpeedMetres(double speedLimit) {
  return speedLimit / kKmhPerMetrePerSecond;
}

// The longest crossing of a pedestrian head.
double CrossingLength(const junction::Description& junction, std::size_t head) {
  // A head with no crosswalk gives 0, so its walk term in RequiredGreen is 0 and only the fixed
  // pedestrian minimum applies.
  double longest = 0.0;
  for (const junction::Crosswalk& walk : junction.crosswalks) {
    if (walk.head == head)
      longest = std::max(longest, walk.path.length);
  }
  return longest;
}

// Vehicles reach an area that lies before their stop line whatever their signal shows: such an
// area sets no intergreen.
bool BeforeStopLine(const junction::Description& junction, std::size_t path,
                    const junction::Area& area) {
  return junction.IsLane(path) && junction::ApproachTo(junction, path, area).clearing <= 0.0;
}

// What the intergreens a norm asks of one junction follow from.
class IntergreenRule {
 public:
  IntergreenRule(const junction::Description& junction, const Norm& norm, double speedLimit)
      : junction_(junction::WithMovements(junction)), norm_(norm), speedLimit_(speedLimit) {
    // Only the amber time is needed here: it is the passing time of streams whose passing is
    // amber. The explanation text is discarded.
    std::string ignored;
    amber_ = RequiredAmber(norm, speedLimit, ignored);
  }

  // The intergreen from `clearing` to `entering` as the worst of their conflict areas asks it,
  // with its formula; 0 and no formula when none governs one.
  IntergreenCheck Required(std::size_t clearing, std::size_t entering) const;

 private:
  // Every head that is not traffic is taken as a pedestrian head.
  const Stream& StreamOf(std::size_t head) const {
    return junction_.IsTraffic(head) ? norm_.vehicles : norm_.pedestrians;
  }
  // The intergreen one conflict area asks before rounding, and its formula with its inputs.
  double AreaIntergreen(std::size_t clearingPath, std::size_t enteringPath,
                        const junction::Area& area, std::string& formula) const;

  // The junction with every movement of its lanes: the intergreens follow from where the routes
  // a group's lanes allow cross, turns included.
  const junction::Description junction_;
  // Held by reference, so the norm must outlive the rule; the norms in kNorms are static.
  const Norm& norm_;
  double speedLimit_ = 0.0;
  // Computed once in the constructor from the norm and the speed limit, and reused for every
  // conflict area.
  Millis amber_{0};
};

class Checker {
 public:
  Checker(const Cycle& cycle, const Norm& norm, double speedLimit, NormReport& report)
      : cycle_(cycle),
        junction_(cycle.Junction()),
        norm_(norm),
        speedLimit_(speedLimit),
        report_(report),
        intergreens_(junction_, norm, speedLimit) {
    // The amber asked of every traffic head is fixed per norm and speed, so it is worked out once.
    // Its explanation is rebuilt only when a head fails.
    std::string ignored;
    amber_ = RequiredAmber(norm, speedLimit, ignored);
  }

  void TrafficHead(std::size_t head);
  void PedestrianHead(std::size_t head);
  void Overlaps();
  // The first stretch of the cycle in which heads `a` and `b` both show other than red.
  void Overlap(std::size_t a, std::size_t b);
  void Pair(std::size_t clearing, std::size_t entering);

 private:
  void Fail(std::string text) { report_.failures.push_back(std::move(text)); }

  // The cycle and the report are referenced, not copied, so both must outlive the checker. The
  // report is written into directly.
  const Cycle& cycle_;
  const junction::Description& junction_;
  const Norm& norm_;
  double speedLimit_ = 0.0;
  NormReport& report_;
  // Declared after junction_, so it is built from the already bound junction reference in the
  // initialiser list.
  IntergreenRule intergreens_;
  Millis amber_{0};
};

void Checker::TrafficHead(std::size_t head) {
  const std::string label = LabelOf(junction_, head);
  std::string why;
  // A head that never shows amber gets -1 here. That is below any required amber, so it fails and
  // is reported as 0 s given.
  const Millis amber = Shortest(cycle_, head, safety::kAmber);
  if (amber < amber_) {
    RequiredAmber(norm_, speedLimit_, why);
    Fail(label + ": amber " + Figure(std::max(amber, Millis{0})) + " s given, " + Figure(amber_) +
         " s required at " + Figure(speedLimit_) + " km/h" + why);
  }
  // An absent red-amber counts as 0 s. The check that follows needs it to equal the norm exactly:
  // the US norm asks 0 and so allows none, while a shorter or longer one fails elsewhere.
  const Millis redAmber = std::max(Shortest(cycle_, head, safety::kRedAmber), Millis{0});
  const Millis redAmberAsked = RequiredRedAmber(norm_);
  if (redAmber != redAmberAsked) {
    Fail(label + ": red-amber " + Figure(redAmber) + " s given, " +
         (redAmberAsked > Millis{0} ? Figure(redAmberAsked) + " s required"
                                    : std::string("none allowed")));
  }
  // A head that never shows green is not checked for minimum green.
  const Millis green = Shortest(cycle_, head, safety::kGreen);
  const Millis minGreen = RequiredGreen(junction_, norm_, head);
  if (green >= Millis{0} && green < minGreen) {
    Fail(label + ": green " + Figure(green) + " s given, at least " + Figure(minGreen) +
         " s required");
  }
}

void Checker::PedestrianHead(std::size_t head) {
  const double length = CrossingLength(junction_, head);
  // This walk term is recomputed only to print the formula. The required green itself comes from
  // RequiredGreen.
  const double walk = norm_.pedGreenShare * length / norm_.pedestrians.clearingSpeed;
  const Millis required = RequiredGreen(junction_, norm_, head);
  const Millis green = Shortest(cycle_, head, safety::kGreen);
  // No green, or enough of it, means there is nothing to report.
  if (green < Millis{0} || green >= required)
    return;
  std::string text = std::string(LabelOf(junction_, head)) + ": green " + Figure(green) +
                     " s given, at least " + Figure(required) + " s required";
  // The formula is shown only for a norm with a green share. Without one the requirement is just
  // the fixed pedestrian minimum.
  if (norm_.pedGreenShare > 0.0) {
    text += ": max(" + Figure(norm_.pedMinGreen) + ", " + Figure(norm_.pedGreenShare) + " × " +
            Figure(length) + " m / " + Figure(norm_.pedestrians.clearingSpeed) +
            " m/s = " + Figure(walk) + ")";
  }
  Fail(text);
}

void Checker::Overlaps() {
  // Each unordered pair is visited once, since an overlap is symmetric.
  for (std::size_t a = 0; a < junction_.HeadCount(); ++a) {
    for (std::size_t b = a + 1; b < junction_.HeadCount(); ++b) {
      if (junction::Conflicting(junction_, a, b))
        Overlap(a, b);
    }
  }
}

void Checker::Overlap(std::size_t a, std::size_t b) {
  // The moments at which anything changes, with the start of the cycle.
  std::vector<Millis> moments = {Millis{0}};
  // The change times are taken in the order the cycle lists them. The stretches between neighbours
  // are the spans in which no lamp changes.
  for (const CycleChange& change : cycle_.changes)
    moments.push_back(change.at);
  // The cycle's length closes the last stretch.
  moments.push_back(cycle_.length);
  // "Together" means neither head is red; amber and red-amber count as showing, not just green.
  const auto together = [&](Millis at) {
    return cycle_.LampsAt(a, at) != safety::kRed && cycle_.LampsAt(b, at) != safety::kRed;
  };
  for (std::size_t i = 0; i + 1 < moments.size(); ++i) {
    // Zero-length stretches, where two changes share a moment, are skipped. So is any stretch
    // whose start does not show both heads lit.
    if (moments[i + 1] <= moments[i] || !together(moments[i]))
      continue;
    std::size_t end = i + 1;
    // The stretch is extended over following moments while both stay lit. The report spans from
    // its first moment to the first moment at which one of them is red again.
    while (end + 1 < moments.size() && together(moments[end]))
      ++end;
    Fail(std::string(LabelOf(junction_, a)) + " and " + LabelOf(junction_, b) +
         " show other than red together from " + Figure(moments[i]) + " s to " +
         Figure(moments[end]) + " s of the cycle: their paths cross");
    // Only the first overlap of a pair is reported.
    return;
  }
}

double IntergreenRule::AreaIntergreen(std::size_t clearingPath, std::size_t enteringPath,
                                      const junction::Area& area, std::string& formula) const {
  const Stream& clearing = StreamOf(junction_.HeadOf(clearingPath));
  const Stream& entering = StreamOf(junction_.HeadOf(enteringPath));
  // A vehicle stream passes the stop line during the amber. Other streams use their own passing
  // time.
  const double passing = clearing.passingIsAmber ? Seconds(amber_) : clearing.passing;
  // Without a clearing speed of its own, the stream clears at the speed limit in m/s.
  const double clearingSpeed =
      clearing.clearingSpeed > 0.0 ? clearing.clearingSpeed : SpeedMetres(speedLimit_);
  // The clearing stream needs its distance to get past the area. The entering stream's distance to
  // reach it is subtracted further on.
  const double sr = junction::ApproachTo(junction_, clearingPath, area).clearing;
  const double se = junction::ApproachTo(junction_, enteringPath, area).entering;
  // Example with the German figures at 50 km/h: 3 s amber, s_r = 20 m, l = 6 m, v_r = 10 m/s, s_e
  // = 10 m, v_e = 11.1 m/s. That gives 3 + 26/10 − 10/11.1 = 4.7 s, which Required rounds up to 5
  // s.
  double time = passing + (sr + clearing.length) / clearingSpeed;
  std::string symbols = "t_z = ";
  std::string figures;
  if (passing > 0.0) {
    symbols += "t_ü + ";
    figures += Figure(passing) + " + ";
  }
  if (clearing.length > 0.0) {
    symbols += "(s_r + l)/v_r";
    figures.append("(").append(Figure(sr)).append(" + ").append(Figure(clearing.length));
    figures.append(")/").append(Figure(clearingSpeed));
  } else {
    symbols += "s_r/v_r";
    figures += Figure(sr) + "/" + Figure(clearingSpeed);
  }
  // The entering stream's approach time is credited only when it has an entering speed. Otherwise
  // the intergreen covers clearing alone.
  if (entering.enteringSpeed > 0.0) {
    time -= se / entering.enteringSpeed;
    symbols += " − s_e/v_e";
    figures += " − " + Figure(se) + "/" + Figure(entering.enteringSpeed);
  }
  // The formula is shown in symbols, then with its figures, then with the unrounded result, so a
  // failure can be checked by hand.
  formula = symbols + " = " + figures + " = " + Figure(time);
  return time;
}

void Checker::Pair(std::size_t clearing, std::size_t entering) {
  IntergreenCheck intergreen = intergreens_.Required(clearing, entering);
  // A negative given intergreen is neither judged nor flagged. It shows as "-" in the matrix.
  intergreen.given = GivenIntergreen(cycle_, clearing, entering);
  // A pair with no governing area requires 0, so no intergreen given can fall short of it.
  if (intergreen.given >= Millis{0} && intergreen.given < intergreen.required) {
    Fail(std::string(LabelOf(junction_, clearing)) + " → " + LabelOf(junction_, entering) +
         ": intergreen " + Figure(intergreen.given) + " s given, " + Figure(intergreen.required) +
         " s required: " + intergreen.formula);
  }
  // Every pair checked is recorded, met or not, so that WriteMatrix can print required against
  // given.
  report_.intergreens.push_back(std::move(intergreen));
}

IntergreenCheck IntergreenRule::Required(std::size_t clearing, std::size_t entering) const {
  IntergreenCheck intergreen;
  intergreen.clearing = clearing;
  intergreen.entering = entering;
  double worst = 0.0;
  // Conflict areas are stored per pair of heads in one order. Matching both orders lets one area
  // serve both directions of a pair.
  for (const junction::ConflictArea& area : junction::ConflictAreas(junction_)) {
    const bool forward = area.firstHead == clearing && area.secondHead == entering;
    const bool backward = area.firstHead == entering && area.secondHead == clearing;
    if (!forward && !backward)
      continue;
    // In a backward match the area's second path is the clearing one. Swapping keeps the distances
    // tied to the right streams.
    const std::size_t clearingPath = forward ? area.first : area.second;
    const std::size_t enteringPath = forward ? area.second : area.first;
    // An area that either stream reaches before its stop line sets no intergreen for this pair.
    if (BeforeStopLine(junction_, clearingPath, area.area) ||
        BeforeStopLine(junction_, enteringPath, area.area)) {
      continue;
    }
    std::string formula;
    const double time = AreaIntergreen(clearingPath, enteringPath, area.area, formula);
    // The first area always sets the formula even when its time is 0 or negative. After that only
    // a strictly worse time replaces it, so ties keep the first.
    if (intergreen.formula.empty() || time > worst) {
      worst = time;
      intergreen.formula = formula;
    }
  }
  // An empty formula means no area governs, leaving the required intergreen at 0.
  if (!intergreen.formula.empty()) {
    intergreen.required = RoundUp(worst, norm_.rounding);
    intergreen.formula += " → " + Figure(intergreen.required);
  }
  return intergreen;
}

// A column of the intergreen matrix, right-aligned to `width`.
void Cell(std::ostream& out, const std::string& text, std::size_t width) {
  // The padding counts bytes, not terminal columns.
  out << "  " << std::string(width > text.size() ? width - text.size() : 0, ' ') << text;
}

// How many columns `text` takes on a terminal: UTF-8 continuation bytes take none.
std::size_t Columns(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // A byte of the form 10xxxxxx continues a UTF-8 character. Example: "→" is three bytes but one
    // column.
    return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
  }));
}

void WriteMatrix(std::ostream& out, const NormReport& report) {
  const junction::Description& junction = report.Junction();
  const std::size_t heads = junction.HeadCount();
  // Non-conflicting pairs and the diagonal keep "-".
  std::vector<std::vector<std::string>> cells(heads, std::vector<std::string>(heads, "-"));
  for (std::size_t row = 0; row < heads; ++row) {
    for (std::size_t column = 0; column < heads; ++column) {
      // A conditionally compatible pair shows "gives way" unless an intergreen was checked for it,
      // since intergreen entries overwrite.
      if (junction::ConflictBetween(junction, row, column) == junction::Conflict::yieldsTo)
        cells[row][column] = "gives way";
    }
  }
  // Example cell: "5 / 4" means 5 s required and 4 s given.
  for (const IntergreenCheck& intergreen : report.intergreens) {
    cells[intergreen.clearing][intergreen.entering] =
        Figure(intergreen.required) + " / " +
        (intergreen.given >= Millis{0} ? Figure(intergreen.given) : std::string("-"));
  }
  // rowWidth is the widest head label, used for the row-label column. Each column is as wide as
  // its label or its widest cell.
  std::size_t rowWidth = 0;
  std::vector<std::size_t> widths(heads, 0);
  for (std::size_t head = 0; head < heads; ++head) {
    rowWidth = std::max(rowWidth, Columns(junction.heads[head].label));
    widths[head] = Columns(junction.heads[head].label);
    for (std::size_t row = 0; row < heads; ++row)
      widths[head] = std::max(widths[head], Columns(cells[row][head]));
  }
  out << "  intergreens in s, required / given, from the end of the row's green to the start of "
         "the column's:\n  "
      << std::string(rowWidth, ' ');
  for (std::size_t head = 0; head < heads; ++head)
    Cell(out, junction.heads[head].label, widths[head]);
  out << '\n';
  for (std::size_t row = 0; row < heads; ++row) {
    const std::string label = junction.heads[row].label;
    // Row labels are padded by terminal columns so that labels with multi-byte characters still
    // align.
    out << "  " << label << std::string(rowWidth - Columns(label), ' ');
    for (std::size_t head = 0; head < heads; ++head)
      Cell(out, cells[row][head], widths[head]);
    out << '\n';
  }
}

// The pairs that may show green together, their paths crossing, with the one that gives way: no
// intergreen lies between them.
void WriteConditional(std::ostream& out, const junction::Description& junction) {
  // Both orders are visited, since "gives way" is directed: a yields to b.
  for (std::size_t a = 0; a < junction.HeadCount(); ++a) {
    for (std::size_t b = 0; b < junction.HeadCount(); ++b) {
      if (junction::ConflictBetween(junction, a, b) != junction::Conflict::yieldsTo)
        continue;
      out << "  conditionally compatible: " << junction.heads[a].label << " gives way to "
          << junction.heads[b].label << " on a green they share\n";
    }
  }
}

}  // namespace

// The norms in kNorms are static, so the span stays valid for the program's life.
std::span<const Norm> Norms() {
  return kNorms;
}

// A linear search by exact id. An unknown id gives nullptr.
const Norm* FindNorm(std::string_view id) {
  for (const Norm& norm : kNorms) {
    if (id == norm.id)
      return &norm;
  }
  return nullptr;
}

const Norm* NormFor(const SignalProgram* program, const Norm* asked) {
  // A norm asked for explicitly wins over the program's own. With neither, the result is nullptr;
  // a program naming an unknown id also yields nullptr, through FindNorm.
  if (asked != nullptr || program == nullptr || program->norm.empty())
    return asked;
  return FindNorm(program->norm);
}

// Example: with separator ", " the result is "de, uk, us".
std::string NormIds(const char* separator) {
  std::string ids;
  for (const Norm& norm : kNorms)
    ids += (ids.empty() ? "" : separator) + std::string(norm.id);
  return ids;
}

Millis RequiredAmber(const Norm& norm, double speedLimit, std::string& why) {
  // The steps are read in order, so the norm must list at least one.
  const SpeedStep* step = &norm.amberSteps.front();
  for (const SpeedStep& s : norm.amberSteps) {
    step = &s;
    // The first step whose limit reaches the speed is taken, or a step with no limit. Example for
    // "de": 55 km/h passes 50 and stops at 60, asking 4 s. Above 130 km/h the last step, 5 s, is
    // kept.
    if (s.upToKmh <= 0.0 || speedLimit <= s.upToKmh)
      break;
  }
  // The stepped amber is the base. A kinematic amber can only raise it, never lower it.
  Millis required = RoundUp(step->seconds, norm.rounding);
  why = " (" + Figure(step->seconds) + " s up to " + Figure(step->upToKmh) + " km/h)";
  if (norm.yellowDeceleration > 0.0) {
    const double v = SpeedMetres(speedLimit);
    // The denominator of v/(2a + 2Gg). Example for "us" at 50 km/h with a grade of 0: 1 +
    // 13.89/6.1 = 3.28 s. That rounds to 3.3 s on the 0.1 s step and beats the 3 s base.
    const double brake = 2.0 * norm.yellowDeceleration + 2.0 * norm.yellowGrade * kGravity;
    const double y = norm.yellowReaction + v / brake;
    if (RoundUp(y, norm.rounding) > required) {
      required = RoundUp(y, norm.rounding);
      why = ": y = t + v/(2a + 2Gg) = " + Figure(norm.yellowReaction) + " + " + Figure(v) +
            "/(2 × " + Figure(norm.yellowDeceleration) + " + 2 × " + Figure(norm.yellowGrade) +
            " × " + Figure(kGravity) + ") = " + Figure(y) + " → " + Figure(required);
    }
  }
  return required;
}

NormReport CheckCycle(const Cycle& cycle, const Norm& norm, double speedLimit) {
  NormReport report;
  report.kind = cycle.kind;
  report.description = cycle.description;
  // The report points at the norm instead of copying it, so WriteNormReport needs the norm still
  // alive.
  report.norm = &norm;
  report.speedLimit = speedLimit;
  // The checker writes failures and intergreens into this report as it goes.
  Checker checker(cycle, norm, speedLimit, report);
  const junction::Description& junction = cycle.Junction();
  // Failures are listed in the order of the checks: heads first, then overlaps, then intergreens.
  for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
    if (junction.IsTraffic(head))
      checker.TrafficHead(head);
    else
      checker.PedestrianHead(head);
  }
  // Overlaps are checked before intergreens. A pair that overlaps still gets an intergreen entry
  // in the matrix.
  checker.Overlaps();
  // Each conflicting pair is checked in both directions, since the intergreen from a to b differs
  // from b to a.
  for (std::size_t clearing = 0; clearing < junction.HeadCount(); ++clearing) {
    for (std::size_t entering = 0; entering < junction.HeadCount(); ++entering) {
      if (clearing != entering && junction::Conflicting(junction, clearing, entering))
        checker.Pair(clearing, entering);
    }
  }
  return report;
}

IntergreenCheck RequiredIntergreen(const junction::Description& junction, const Norm& norm,
                                   double speedLimit, std::size_t clearing, std::size_t entering) {
  // A fresh rule is built for each call, expanding the junction's movements every time.
  return IntergreenRule(junction, norm, speedLimit).Required(clearing, entering);
}

void CheckMinimumGreens(const StagePlan& plan, const Norm& norm, NormReport& report) {
  if (plan.junction == nullptr)
    return;
  const junction::Description& junction = *plan.junction;
  for (std::size_t i = 0; i < plan.stages.size(); ++i) {
    const StagePlan::Stage& stage = plan.stages[i];
    // Only actuated stages carry a minimum green to check.
    if (!stage.actuated)
      continue;
    for (const std::size_t head : stage.heads) {
      // Head indices outside the junction are skipped rather than reported.
      if (head >= junction.HeadCount())
        continue;
      const Millis required = RequiredGreen(junction, norm, head);
      if (stage.minGreen < required) {
        // Stages are numbered from 1 in the message.
        report.failures.push_back(std::string(LabelOf(junction, head)) + ": minimum green " +
                                  Figure(stage.minGreen) + " s in stage " + std::to_string(i + 1) +
                                  ", at least " + Figure(required) + " s required");
      }
    }
  }
}

Millis RequiredGreen(const junction::Description& junction, const Norm& norm, std::size_t head) {
  // A traffic head's minimum green depends on the norm alone, not on the junction.
  if (junction.IsTraffic(head))
    return RoundUp(norm.minGreen, norm.rounding);
  // Example for "de": a 20 m crossing gives 0.5 × 20 / 1.2 = 8.33 s, which beats the 5 s minimum
  // and rounds up to 9 s.
  const double walk =
      norm.pedGreenShare * CrossingLength(junction, head) / norm.pedestrians.clearingSpeed;
  return RoundUp(std::max(norm.pedMinGreen, walk), norm.rounding);
}

Millis RequiredRedAmber(const Norm& norm) {
  // For "us" this is 0, which TrafficHead reads as "no red-amber allowed".
  return RoundUp(norm.redAmber, norm.rounding);
}

void WriteNormReport(std::ostream& out, const NormReport& report) {
  // The report must carry a norm, which CheckCycle always sets.
  out << "  norm " << report.norm->id << " (" << report.norm->title << ") at "
      << Figure(report.speedLimit) << " km/h: ";
  if (report.failures.empty())
    out << "met\n";
  else
    out << report.failures.size() << (report.failures.size() == 1 ? " failure\n" : " failures\n");
  // The matrix and the conditional pairs are printed whether or not the norm is met. The failures
  // follow them.
  WriteMatrix(out, report);
  WriteConditional(out, report.Junction());
  for (const std::string& failure : report.failures)
    out << "  NORM: " << failure << '\n';
}

}  // namespace programs
