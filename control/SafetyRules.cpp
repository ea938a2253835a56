// The safety rules and the reading of lamp states into a SignalView.
#include "control/SafetyRules.h"

#include "control/System1T1P.h"
#include "control/System2T2P.h"

namespace safety {
namespace {

struct HeadNames {
  const char* label;
  const char* id;
  bool traffic;
};

constexpr std::array<HeadNames, 2> kCrossingHeads = {{
    {"Cars", "cars", true},
    {"Pedestrians", "pedestrians", false},
}};

constexpr std::array<HeadNames, 4> kCrossroadsHeads = {{
    {"Cars N-S", "cars_ns", true},
    {"Cars E-W", "cars_ew", true},
    {"Pedestrians N-S", "pedestrians_ns", false},
    {"Pedestrians E-W", "pedestrians_ew", false},
}};

// Indexed by the lamp bits: red 4, amber 2, green 1.
constexpr std::array<const char*, 8> kAspectNames = {
    "dark", "green", "amber", "amber_green", "red", "red_green", "red_amber", "red_amber_green"};

const HeadNames& Names(Kind kind, std::size_t head) {
  if (kind == Kind::crossing)
    return kCrossingHeads[head < kCrossingHeads.size() ? head : 0];
  return kCrossroadsHeads[head < kCrossroadsHeads.size() ? head : 0];
}

bool Lit(const Lamp* lamp) {
  return lamp->get_state() == Device::on;
}

std::uint8_t Lamps(const TrafficLight& light) {
  return static_cast<std::uint8_t>((Lit(light.get_redlamp()) ? kRed : 0) |
                                   (Lit(light.get_orangelamp()) ? kAmber : 0) |
                                   (Lit(light.get_greenlamp()) ? kGreen : 0));
}

std::uint8_t Lamps(const PedestrianLight& light) {
  return static_cast<std::uint8_t>((Lit(light.get_redlamp()) ? kRed : 0) |
                                   (Lit(light.get_greenlamp()) ? kGreen : 0));
}

Mode ModeOf(const Device& system) {
  if (system.get_blinking())
    return Mode::blinking;
  return system.get_state() == Device::on ? Mode::on : Mode::off;
}

bool ValidTrafficAspect(std::uint8_t lamps) {
  return (lamps & kGreen) == 0 || lamps == kGreen;
}

std::string HeadRule(const SignalView& view, std::size_t head) {
  const std::uint8_t lamps = view.lamps[head];
  const char* label = HeadLabel(view.kind, head);
  if (IsTrafficHead(view.kind, head)) {
    if (!ValidTrafficAspect(lamps))
      return std::string(label) + " shows " + AspectName(lamps) + ", no aspect of a traffic head";
  } else if ((lamps & (kRed | kGreen)) == (kRed | kGreen) || (lamps & kAmber) != 0) {
    return std::string(label) + " shows " + AspectName(lamps) + ", no aspect of a pedestrian head";
  }
  if (view.mode != Mode::on && (lamps & kGreen) != 0) {
    return std::string(label) + " green while the system is " +
           (view.mode == Mode::off ? "off" : "blinking");
  }
  return {};
}

// The crossroads' direction `d` (0 north-south, 1 east-west) shows red alone on both heads.
bool AtRest(const SignalView& view, std::size_t d) {
  return view.lamps[d] == kRed && view.lamps[d + 2] == kRed;
}

std::string CrossroadsRule(const SignalView& view) {
  if (AtRest(view, 0) || AtRest(view, 1))
    return {};
  return "N-S and E-W show other than red at once (" + DescribeLamps(view) + ")";
}

std::string CrossingRule(const SignalView& view) {
  if ((view.lamps[1] & kGreen) != 0 && view.lamps[0] != kRed)
    return std::string("Pedestrians green while the cars show ") + AspectName(view.lamps[0]);
  return {};
}

std::string SuccessionRule(Kind kind, std::size_t head, std::uint8_t before, std::uint8_t after) {
  if (before == after)
    return {};
  const char* label = HeadLabel(kind, head);
  if (after == kAmber && before != kGreen)
    return std::string(label) + " amber after " + AspectName(before) + ", not after green";
  if (after == kRedAmber && before != kRed)
    return std::string(label) + " red_amber after " + AspectName(before) + ", not after red";
  return {};
}

}  // namespace

std::size_t HeadCount(Kind kind) {
  return kind == Kind::crossing ? kCrossingHeads.size() : kCrossroadsHeads.size();
}

bool IsTrafficHead(Kind kind, std::size_t head) {
  return Names(kind, head).traffic;
}

const char* HeadLabel(Kind kind, std::size_t head) {
  return Names(kind, head).label;
}

const char* HeadId(Kind kind, std::size_t head) {
  return Names(kind, head).id;
}

const char* KindId(Kind kind) {
  return kind == Kind::crossing ? "crossing" : "crossroads";
}

const char* AspectName(std::uint8_t lamps) {
  return kAspectNames[lamps & 7u];
}

std::string DescribeLamps(const SignalView& view) {
  std::string out;
  for (std::size_t head = 0; head < HeadCount(view.kind); ++head) {
    if (!out.empty())
      out += ", ";
    out += std::string(HeadLabel(view.kind, head)) + " " + AspectName(view.lamps[head]);
  }
  return out;
}

SignalView ReadSignals(const System1T1P& crossing) {
  SignalView view;
  view.kind = Kind::crossing;
  view.mode = ModeOf(crossing);
  view.lamps[0] = Lamps(*crossing.get_traflight());
  view.lamps[1] = Lamps(*crossing.get_pedlight());
  return view;
}

SignalView ReadSignals(const System2T2P& crossroads) {
  SignalView view;
  view.kind = Kind::crossroads;
  view.mode = ModeOf(crossroads);
  view.lamps[0] = Lamps(*crossroads.get_traflightNS());
  view.lamps[1] = Lamps(*crossroads.get_traflightEW());
  view.lamps[2] = Lamps(*crossroads.get_pedlightNS());
  view.lamps[3] = Lamps(*crossroads.get_pedlightEW());
  return view;
}

std::string CheckSignals(const SignalView& view) {
  for (std::size_t head = 0; head < HeadCount(view.kind); ++head) {
    std::string broken = HeadRule(view, head);
    if (!broken.empty())
      return broken;
  }
  if (view.mode != Mode::on)
    return {};
  return view.kind == Kind::crossroads ? CrossroadsRule(view) : CrossingRule(view);
}

std::string CheckChange(const SignalView& before, const SignalView& after) {
  if (before.kind != after.kind || before.mode != Mode::on || after.mode != Mode::on)
    return {};
  for (std::size_t head = 0; head < HeadCount(after.kind); ++head) {
    if (!IsTrafficHead(after.kind, head))
      continue;
    std::string broken = SuccessionRule(after.kind, head, before.lamps[head], after.lamps[head]);
    if (!broken.empty())
      return broken;
  }
  return {};
}

std::string CheckTransition(const SignalView& before, const SignalView& after) {
  std::string broken = CheckSignals(after);
  if (broken.empty())
    broken = CheckChange(before, after);
  return broken;
}

}  // namespace safety
