// The safety rules and the reading of lamp states into a SignalView.
#include "control/SafetyRules.h"

#include "control/ProgramStages.h"
#include "control/System1T1P.h"
#include "control/System2T2P.h"

namespace safety {
namespace {

// Indexed by the lamp bits: red 4, amber 2, green 1.
constexpr std::array<const char*, 8> kAspectNames = {
    "dark", "green", "amber", "amber_green", "red", "red_green", "red_amber", "red_amber_green"};

const char* LabelOf(const SignalView& view, std::size_t head) {
  return view.Junction().heads[head].label;
}

// A lamp counts as lit only while its state is Device::on.
bool Lit(const Lamp* lamp) {
  return lamp->get_state() == Device::on;
}

// For example, lit red and amber give 4|2 = 6, which AspectName reads as "red_amber".
std::uint8_t Lamps(const TrafficLight& light) {
  return static_cast<std::uint8_t>((Lit(light.get_redlamp()) ? kRed : 0) |
                                   (Lit(light.get_orangelamp()) ? kAmber : 0) |
                                   (Lit(light.get_greenlamp()) ? kGreen : 0));
}

// There is no amber bit, so a pedestrian head reads as 0, 1, 4 or 5.
std::uint8_t Lamps(const PedestrianLight& light) {
  return static_cast<std::uint8_t>((Lit(light.get_redlamp()) ? kRed : 0) |
                                   (Lit(light.get_greenlamp()) ? kGreen : 0));
}

// Blinking is checked first, so a blinking system reads as blinking whatever its on state.
Mode ModeOf(const Device& system) {
  if (system.get_blinking())
    return Mode::blinking;
  return system.get_state() == Device::on ? Mode::on : Mode::off;
}

// Green passes only on its own. 0, 2, 4 and 6 pass, 1 passes, and 3, 5 and 7 fail.
bool ValidTrafficAspect(std::uint8_t lamps) {
  return (lamps & kGreen) == 0 || lamps == kGreen;
}

// The rules of head `head` of `junction`, whose heads `view` shows.
std::string HeadRule(const SignalView& view, const junction::Description& junction,
                     std::size_t head) {
  const std::uint8_t lamps = view.lamps[head];
  const char* label = junction.heads[head].label;
  if (junction.IsTraffic(head)) {
    if (!ValidTrafficAspect(lamps))
      return std::string(label) + " shows " + AspectName(lamps) + ", no aspect of a traffic head";
  } else if ((lamps & (kRed | kGreen)) == (kRed | kGreen) || (lamps & kAmber) != 0) {
    return std::string(label) + " shows " + AspectName(lamps) + ", no aspect of a pedestrian head";
  }
  // Amber may still show while off or blinking; only a green bit breaks this rule.
  if (view.mode != Mode::on && (lamps & kGreen) != 0) {
    return std::string(label) + " green while the system is " +
           (view.mode == Mode::off ? "off" : "blinking");
  }
  // An empty string means that no rule is broken.
  return {};
}

// The crossroads' direction `d` (0 north-south, 1 east-west) shows red alone on both heads.
bool AtRest(const SignalView& view, std::size_t d) {
  // Direction 0 uses heads 0 and 2, and direction 1 uses heads 1 and 3.
  return view.lamps[d] == kRed && view.lamps[d + 2] == kRed;
}

// Two heads whose road users' paths cross, both showing other than red.
std::string ConflictRule(const SignalView& view) {
  const junction::Description& junction = view.Junction();
  // Each pair is tested once, with a before b, and the first pair in head order is reported. Dark
  // counts as other than red.
  for (std::size_t a = 0; a < junction.HeadCount(); ++a) {
    for (std::size_t b = a + 1; b < junction.HeadCount(); ++b) {
      if (view.lamps[a] != kRed && view.lamps[b] != kRed && junction::Conflicting(junction, a, b)) {
        return std::string(LabelOf(view, a)) + " " + AspectName(view.lamps[a]) + " and " +
               LabelOf(view, b) + " " + AspectName(view.lamps[b]) + " at once: their paths cross";
      }
    }
  }
  return {};
}

std::string CrossroadsRule(const SignalView& view) {
  // The rule holds as soon as either direction is at rest. For example, N-S cars green with all
  // E-W heads red passes.
  if (AtRest(view, 0) || AtRest(view, 1))
    return {};
  return "N-S and E-W show other than red at once (" + DescribeLamps(view) + ")";
}

std::string SuccessionRule(const char* label, std::uint8_t before, std::uint8_t after,
                           bool redAmber) {
  // An aspect held across a step is always accepted.
  if (before == after)
    return {};
  if (before == kGreen && after != kAmber)
    return std::string(label) + " " + AspectName(after) + " straight after green, not amber";
  if (after == kAmber && before != kGreen)
    return std::string(label) + " amber after " + AspectName(before) + ", not after green";
  if (after == kRedAmber && before != kRed)
    return std::string(label) + " red_amber after " + AspectName(before) + ", not after red";
  // Without red-amber, red to green passes and red_amber to green fails; with red-amber it is the
  // other way round.
  if (after == kGreen && before != (redAmber ? kRedAmber : kRed)) {
    return std::string(label) + " green after " + AspectName(before) + ", not after " +
           (redAmber ? "red_amber" : "red");
  }
  return {};
}

}  // namespace

const char* AspectName(std::uint8_t lamps) {
  // Masked to three bits, so no value indexes past the eight names.
  return kAspectNames[lamps & 7u];
}

std::string DescribeLamps(const SignalView& view) {
  std::string out;
  for (std::size_t head = 0; head < view.Junction().HeadCount(); ++head) {
    if (!out.empty())
      out += ", ";
    out += std::string(LabelOf(view, head)) + " " + AspectName(view.lamps[head]);
  }
  return out;
}

// The description is left null, so Junction() resolves to the built-in crossing.
SignalView ReadSignals(const System1T1P& crossing) {
  SignalView view;
  view.kind = junction::Kind::crossing;
  view.mode = ModeOf(crossing);
  view.lamps[0] = Lamps(*crossing.get_traflight());
  view.lamps[1] = Lamps(*crossing.get_pedlight());
  return view;
}

SignalView ReadSignals(const ProgramStages& stages) {
  const junction::Description& junction = stages.Junction();
  SignalView view;
  view.kind = junction.kind;
  // The view stays null for the built-in junction of its kind. Views of the same built-in junction
  // then compare equal, and CheckSignals can apply the crossroads rule to them.
  view.description = &junction == &junction::Describe(junction.kind) ? nullptr : &junction;
  view.mode = ModeOf(stages);
  for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
    view.lamps[head] = junction.IsTraffic(head) ? Lamps(*stages.TrafficHead(head))
                                                : Lamps(*stages.PedestrianHead(head));
  }
  return view;
}

SignalView ReadSignals(const System2T2P& crossroads) {
  SignalView view;
  view.kind = junction::Kind::crossroads;
  view.mode = ModeOf(crossroads);
  view.lamps[0] = Lamps(*crossroads.get_traflightNS());
  view.lamps[1] = Lamps(*crossroads.get_traflightEW());
  view.lamps[2] = Lamps(*crossroads.get_pedlightNS());
  view.lamps[3] = Lamps(*crossroads.get_pedlightEW());
  return view;
}

// The head rules apply in every mode, and the rules between heads apply only while on.
std::string CheckSignals(const SignalView& view) {
  const junction::Description& junction = view.Junction();
  for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
    std::string broken = HeadRule(view, junction, head);
    if (!broken.empty())
      return broken;
  }
  if (view.mode != Mode::on)
    return {};
  // The crossroads' directions take turns; any other junction keeps only the conflict rule.
  const bool crossroads = view.kind == junction::Kind::crossroads && view.description == nullptr;
  std::string broken = crossroads ? CrossroadsRule(view) : "";
  return broken.empty() ? ConflictRule(view) : broken;
}

std::string CheckChange(const SignalView& before, const SignalView& after,
                        const Expectations& expected) {
  // Switching on or off, blinking, or a change of junction skips the succession rules.
  if (before.kind != after.kind || before.description != after.description ||
      before.mode != Mode::on || after.mode != Mode::on) {
    return {};
  }
  const junction::Description& junction = after.Junction();
  for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
    if (!junction.IsTraffic(head))
      continue;
    // A set bit lets that head go from red straight to green. For example, withoutRedAmber 0b10
    // allows it for head 1 only.
    const bool redAmber = (expected.withoutRedAmber & (1u << head)) == 0;
    std::string broken =
        SuccessionRule(junction.heads[head].label, before.lamps[head], after.lamps[head], redAmber);
    if (!broken.empty())
      return broken;
  }
  return {};
}

std::string CheckTransition(const SignalView& before, const SignalView& after,
                            const Expectations& expected) {
  // A broken state rule is reported before a broken succession rule.
  std::string broken = CheckSignals(after);
  if (broken.empty())
    broken = CheckChange(before, after, expected);
  return broken;
}

}  // namespace safety
