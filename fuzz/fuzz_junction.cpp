// Fuzz entry for the junction file reader: any bytes give a junction that keeps the format's
// rules (3 to 5 arms, every reference to something the file defines, every lane and crosswalk in
// exactly one group), or no junction and one line of printable text naming what is wrong.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/printable_line.h"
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
  if (read.arms.size() < junction::file::kFewestArms ||
      read.arms.size() > junction::file::kMostArms)
    return false;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto read = programs::ParseJunction(bytes, "fuzz.toml", "fuzz", error);
  if (read ? !error.empty() || !Consistent(*read) : !fuzz_support::PrintableLine(error))
    std::abort();
  return 0;
}
