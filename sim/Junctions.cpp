// The two junctions' rows: their controllers, lamp readers, expectations and states.
#include "sim/Junctions.h"

#include <cstring>

#include "control/ProgramActuated.h"
#include "control/ProgramCrossing.h"
#include "control/ProgramCrossroads.h"
#include "control/ProgramStages.h"
#include "control/System1T1P.h"
#include "control/System2T2P.h"

namespace sim {
namespace {

// Appends a device's state and blink flag as one byte each, then the raw bytes of its time delay,
// so two keys match only when the delays' bit patterns match too.
void Put(std::string& key, const Device& device) {
  key += static_cast<char>(device.get_state());
  key += static_cast<char>(device.get_blinking());
  const float delay = device.get_timedelay();
  char bytes[sizeof delay];
  std::memcpy(bytes, &delay, sizeof delay);
  key.append(bytes, sizeof delay);
}

void Put(std::string& key, const Lamp& lamp) {
  Put(key, static_cast<const Device&>(lamp));
  key += static_cast<char>(lamp.get_color());
}

// The device fields come first, then the traffic state, then the red, orange and green lamps in
// that fixed order; keys compare byte by byte, so every controller's key must keep the same order.
void Put(std::string& key, const TrafficLight& light) {
  Put(key, static_cast<const Device&>(light));
  key += static_cast<char>(light.get_trafficstate());
  for (const Lamp* lamp : {light.get_redlamp(), light.get_orangelamp(), light.get_greenlamp()})
    Put(key, *lamp);
}

// Same layout as a traffic light, with only the red and green lamps.
void Put(std::string& key, const PedestrianLight& light) {
  Put(key, static_cast<const Device&>(light));
  key += static_cast<char>(light.get_pedstate());
  for (const Lamp* lamp : {light.get_redlamp(), light.get_greenlamp()})
    Put(key, *lamp);
}

// The phase is cast to char, so only its lowest byte reaches the key.
void Put(std::string& key, const Lightsystem& system, int phase) {
  Put(key, static_cast<const Device&>(system));
  key += static_cast<char>(system.get_pedrequest());
  key += static_cast<char>(phase);
}

// A traffic head's bit in the expectations when its program has no red-amber.
std::uint32_t WithoutRedAmber(programs::Millis redAmber, std::size_t head) {
  // Example: a red-amber of 0 ms on head 1 gives 1u << 1 = 2; a red-amber of 1500 ms gives 0. The
  // head index must stay below 32 for the shift.
  return redAmber > programs::Millis{0} ? 0u : 1u << head;
}

// The pedestrian crossing.
const System1T1P& AsCrossing(const Lightsystem& system) {
  // Unchecked downcast: valid only for a controller this row made, as the header's read requires.
  return static_cast<const System1T1P&>(system);
}

// Positional initialisation: the lambdas must follow JunctionType's field order (makeClassic,
// covers, makeProgrammed, read, cycle, expect, putState).
const JunctionType kCrossing{
    junction::Kind::crossing,
    []() -> std::unique_ptr<Lightsystem> { return std::make_unique<System1T1P>(); },
    [](const programs::SignalProgram& program) { return program.crossing.has_value(); },
    [](const programs::SignalProgram& program) -> std::unique_ptr<Lightsystem> {
      return std::make_unique<ProgramCrossing>(*program.crossing);
    },
    [](const Lightsystem& system) { return safety::ReadSignals(AsCrossing(system)); },
    [](const programs::SignalProgram& program) {
      return programs::CrossingCycle(*program.crossing);
    },
    [](const programs::SignalProgram& program) {
      // The crossing has a single traffic head, index 0.
      return safety::Expectations{WithoutRedAmber(program.crossing->carsRedAmber, 0)};
    },
    [](const Lightsystem& system, std::string& key) {
      // Key order: system fields and phase, then the traffic head, then the pedestrian head.
      const System1T1P& s = AsCrossing(system);
      Put(key, s, s.get_phase());
      Put(key, *s.get_traflight());
      Put(key, *s.get_pedlight());
    },
};

// The crossroads.
const System2T2P& AsCrossroads(const Lightsystem& system) {
  return static_cast<const System2T2P&>(system);
}

const JunctionType kCrossroads{
    junction::Kind::crossroads,
    []() -> std::unique_ptr<Lightsystem> { return std::make_unique<System2T2P>(); },
    [](const programs::SignalProgram& program) { return program.crossroads.has_value(); },
    [](const programs::SignalProgram& program) -> std::unique_ptr<Lightsystem> {
      return std::make_unique<ProgramCrossroads>(*program.crossroads);
    },
    [](const Lightsystem& system) { return safety::ReadSignals(AsCrossroads(system)); },
    [](const programs::SignalProgram& program) {
      return programs::CrossroadsCycle(*program.crossroads);
    },
    [](const programs::SignalProgram& program) {
      const programs::CrossroadsTiming& timing = *program.crossroads;
      // North-south is head 0 and east-west head 1; when both have no red-amber the mask is 0b11 =
      // 3.
      return safety::Expectations{WithoutRedAmber(timing.northSouth.carsRedAmber, 0) |
                                  WithoutRedAmber(timing.eastWest.carsRedAmber, 1)};
    },
    [](const Lightsystem& system, std::string& key) {
      const System2T2P& s = AsCrossroads(system);
      Put(key, s, s.get_phase());
      Put(key, *s.get_traflightNS());
      Put(key, *s.get_traflightEW());
      Put(key, *s.get_pedlightNS());
      Put(key, *s.get_pedlightEW());
      // A program's controller also knows where in its cycle it is.
      if (const auto* programmed = dynamic_cast<const ProgramCrossroads*>(&s))
        key += static_cast<char>(programmed->get_step());
    },
};

// A junction read from a file, run by a program of stages resolved against it.
const ProgramStages& AsStages(const Lightsystem& system) {
  return static_cast<const ProgramStages&>(system);
}

const JunctionType kFile{
    junction::Kind::file,
    // No built-in controller: a file junction always runs a program of stages.
    []() -> std::unique_ptr<Lightsystem> { return nullptr; },
    [](const programs::SignalProgram& program) { return program.stagePlan != nullptr; },
    [](const programs::SignalProgram& program) -> std::unique_ptr<Lightsystem> {
      // The plan's actuated flag picks the controller that runs by detectors.
      if (program.stagePlan->actuated)
        return std::make_unique<ProgramActuated>(*program.stagePlan);
      return std::make_unique<ProgramStages>(*program.stagePlan);
    },
    [](const Lightsystem& system) { return safety::ReadSignals(AsStages(system)); },
    [](const programs::SignalProgram& program) { return programs::StageCycle(*program.stagePlan); },
    [](const programs::SignalProgram& program) {
      const programs::StagePlan& plan = *program.stagePlan;
      safety::Expectations expected;
      // Only traffic heads get a bit. With a plan red-amber of 0 and traffic heads at 0 and 2, the
      // mask is 1 | 4 = 5.
      for (std::size_t head = 0; head < plan.junction->HeadCount(); ++head) {
        if (plan.junction->IsTraffic(head))
          expected.withoutRedAmber |= WithoutRedAmber(plan.redAmber, head);
      }
      return expected;
    },
    [](const Lightsystem& system, std::string& key) {
      const ProgramStages& s = AsStages(system);
      // Cast once here and tested twice: once for the system fields and once for the tail of the
      // key.
      const auto* actuated = dynamic_cast<const ProgramActuated*>(&s);
      // An actuated controller never reads the request key's flag: its state leaves it out.
      if (actuated != nullptr)
        Put(key, static_cast<const Device&>(s));
      else
        Put(key, s, 0);
      // Heads go in index order; a head with no traffic light is taken as a pedestrian head.
      for (std::size_t head = 0; head < s.Junction().HeadCount(); ++head) {
        if (const TrafficLight* traffic = s.TrafficHead(head))
          Put(key, *traffic);
        else
          Put(key, *s.PedestrianHead(head));
      }
      // An actuated controller appends its own state and skips the step bytes below.
      if (actuated != nullptr) {
        actuated->PutState(key);
        return;
      }
      // The step is stored as two bytes, low byte first, so steps that differ only above 255 still
      // give different keys.
      key += static_cast<char>(s.get_step());
      key += static_cast<char>(s.get_step() >> 8);
    },
};

}  // namespace

const JunctionType& TypeOf(junction::Kind kind) {
  // Every file kind shares one row; any other kind that is not the crossing gets the crossroads
  // row.
  if (junction::IsFile(kind))
    return kFile;
  return kind == junction::Kind::crossing ? kCrossing : kCrossroads;
}

bool Covers(junction::Kind kind, const programs::SignalProgram* program) {
  // A null program means the classic timing, so it covers nothing.
  return program != nullptr && TypeOf(kind).covers(*program);
}

std::unique_ptr<Lightsystem> MakeController(junction::Kind kind,
                                            const programs::SignalProgram* program,
                                            ControllerMaker maker) {
  // A maker wins even over a program that covers the junction.
  if (maker != nullptr)
    return maker();
  const JunctionType& type = TypeOf(kind);
  // For a file junction whose program has no stage plan, makeClassic returns null, and so does
  // this call.
  return Covers(kind, program) ? type.makeProgrammed(*program) : type.makeClassic();
}

}  // namespace sim
