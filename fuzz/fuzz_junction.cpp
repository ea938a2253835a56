// Fuzz entry for the junction file reader: any bytes give a junction that keeps the format's
// rules (3 to 5 arms, or 2 opposite ones of a crossing mid-block, every reference to something the
// file defines, every lane and crosswalk in exactly one group) and whose description builds with
// finite geometry, or no junction and one line of printable text naming what is wrong.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/printable_line.h"
#include "junction/FileJunction.h"
#include "programs/JunctionFile.h"

namespace {

// Every lane or crosswalk index in `groups`' lists lies below `count` and is listed exactly once.
bool EachOnce(const std::vector<std::vector<std::size_t>>& lists, std::size_t count) {
  std::vector<int> seen(count, 0);
  for (const auto& list : lists) {
    for (const std::size_t index : list) {
      if (index >= count)
        return false;
      ++seen[index];
    }
  }
  for (const int times : seen) {
    if (times != 1)
      return false;
  }
  return true;
}

bool Consistent(const junction::file::Junction& read) {
  if (read.MidBlock()) {
    const double apart = std::abs(read.arms[0].heading - read.arms[1].heading);
    if (apart != junction::file::kMidBlockAngle || read.crosswalks.empty())
      return false;
    for (const junction::file::Arm& arm : read.arms) {
      for (const junction::file::LaneIn& lane : arm.lanesIn) {
        if (lane.movements != std::vector{junction::file::Movement::through})
          return false;
      }
    }
  } else if (read.arms.size() < junction::file::kFewestArms ||
             read.arms.size() > junction::file::kMostArms) {
    return false;
  }
  for (const junction::file::Arm& arm : read.arms) {
    if (arm.heading < 0.0 || arm.heading >= 360.0 || (arm.lanesIn.empty() && arm.lanesOut.empty()))
      return false;
  }
  std::vector<std::vector<std::size_t>> lanes, crosswalks;
  for (const junction::file::Group& group : read.groups) {
    lanes.push_back(group.lanes);
    crosswalks.push_back(group.crosswalks);
  }
  if (read.groups.empty() || !EachOnce(lanes, read.Lanes().size()) ||
      !EachOnce(crosswalks, read.crosswalks.size())) {
    return false;
  }
  for (const junction::file::Crosswalk& crosswalk : read.crosswalks) {
    if (crosswalk.arm >= read.arms.size())
      return false;
  }
  for (const junction::file::ConditionalPair& pair : read.conditional) {
    if (pair.first >= read.groups.size() || pair.second >= read.groups.size() ||
        pair.first == pair.second || (pair.yielding != pair.first && pair.yielding != pair.second))
      return false;
  }
  for (const junction::file::Detector& detector : read.detectors) {
    const std::size_t places = detector.kind == junction::file::DetectorKind::loop
                                   ? read.Lanes().size()
                                   : read.crosswalks.size();
    if (detector.place >= places)
      return false;
  }
  return true;
}

bool Finite(const junction::Path& path) {
  if (!std::isfinite(path.start.x) || !std::isfinite(path.start.z) || !std::isfinite(path.length) ||
      path.length <= 0.0) {
    return false;
  }
  for (std::size_t b = 0; b < path.bendCount; ++b) {
    if (!std::isfinite(path.bends[b].start.x) || !std::isfinite(path.bends[b].start.z))
      return false;
  }
  return true;
}

// The description built from `read` matches it: a head per group, a lane per lane in, a crosswalk
// per crosswalk, every path finite, and
// every pair of heads whose movements cross in conflict, the same way round from either side.
bool Builds(const junction::file::Junction& read) {
  const auto built = junction::FileJunction::Build(read);
  if (!built)
    return false;
  const junction::Description& description = built->Describe();
  if (description.HeadCount() != read.groups.size() ||
      description.lanes.size() != read.Lanes().size() ||
      description.crosswalks.size() != read.crosswalks.size()) {
    return false;
  }
  for (std::size_t path = 0; path < description.Paths(); ++path) {
    if (!Finite(description.PathOf(path)))
      return false;
  }
  for (const junction::ConflictArea& area :
       junction::ConflictAreas(junction::WithMovements(description))) {
    using junction::Conflict;
    const Conflict there = junction::ConflictBetween(description, area.firstHead, area.secondHead);
    const Conflict back = junction::ConflictBetween(description, area.secondHead, area.firstHead);
    if (area.firstHead == area.secondHead)
      continue;
    const bool mirrored = there == Conflict::full
                              ? back == Conflict::full
                              : (there == Conflict::yieldsTo && back == Conflict::yieldedTo) ||
                                    (there == Conflict::yieldedTo && back == Conflict::yieldsTo);
    if (!mirrored)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto read = programs::ParseJunction(bytes, "fuzz.toml", "fuzz", error);
  if (read ? !error.empty() || !Consistent(*read) || !Builds(*read)
           : !fuzz_support::PrintableLine(error))
    std::abort();
  return 0;
}
