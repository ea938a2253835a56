// Fuzz entry for the signal program reader: any bytes give a program whose every duration lies in
// the format's range, whose stages are each fixed or actuated with a minimum green up to its
// maximum, and that times at least one junction or has stages, or no program and one line of
// printable text naming what is wrong.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "fuzz/printable_line.h"
#include "programs/ProgramFile.h"
#include "programs/Stages.h"

namespace {

bool InRange(std::initializer_list<programs::Millis> durations) {
  for (const programs::Millis duration : durations) {
    if (duration < programs::Millis{0} || duration > programs::kLongestDuration)
      return false;
  }
  return true;
}

bool ConsistentStages(const programs::StageProgram& stages) {
  if (stages.stages.empty() || stages.stages.size() > programs::kMostStages)
    return false;
  for (const programs::StageText& stage : stages.stages) {
    if (stage.groups.empty() || stage.groups.size() > junction::kMaxHeads)
      return false;
    // A fixed stage has its green; an actuated one its minimum up to its maximum, and a unit
    // extension.
    const bool fixed = stage.green > programs::Millis{0} && InRange({stage.green}) &&
                       !stage.minGreen && !stage.maxGreen && !stage.extension;
    const bool actuated =
        stage.green == programs::Millis{0} && stage.minGreen && stage.maxGreen && stage.extension &&
        *stage.minGreen > programs::Millis{0} && *stage.extension > programs::Millis{0} &&
        *stage.minGreen <= *stage.maxGreen && InRange({*stage.maxGreen, *stage.extension});
    if (!fixed && !actuated)
      return false;
  }
  if (stages.rest && *stages.rest >= stages.stages.size())
    return false;
  for (const programs::IntergreenText& intergreen : stages.intergreens) {
    if (!InRange({intergreen.time}))
      return false;
  }
  return InRange({stages.amber.value_or(programs::Millis{1}),
                  stages.redAmber.value_or(programs::Millis{0})}) &&
         stages.amber.value_or(programs::Millis{1}) > programs::Millis{0};
}

bool Consistent(const programs::SignalProgram& program) {
  if (!program.crossing && !program.crossroads && !program.stages)
    return false;
  if (program.stages && !ConsistentStages(*program.stages))
    return false;
  if (program.speedLimit < programs::kLowestSpeedLimit ||
      program.speedLimit > programs::kHighestSpeedLimit) {
    return false;
  }
  if (const auto& c = program.crossing;
      c && !InRange({c->carsMinGreen, c->carsRequestCheck, c->carsAmber, c->carsRedAmber,
                     c->carsAllRed, c->pedGreen, c->pedClearance})) {
    return false;
  }
  if (program.crossroads) {
    for (const programs::DirectionTiming& d :
         {program.crossroads->eastWest, program.crossroads->northSouth}) {
      if (!InRange({d.carsRedAmber, d.carsGreen, d.carsAmber, d.carsAllRed, d.pedGreen}) ||
          d.pedGreen > d.carsRedAmber + d.carsGreen) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto program = programs::ParseProgram(bytes, "fuzz.toml", "fuzz", error);
  if (program ? !error.empty() || !Consistent(*program) : !fuzz_support::PrintableLine(error))
    std::abort();
  return 0;
}
