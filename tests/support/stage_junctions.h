// Junctions for the tests of programs of stages: the built-in crossroads taken as though read from
// a file, and one of six heads on the same street, each lane of the crossroads with a head of its
// own, as a file may group them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "control/SafetyRules.h"
#include "junction/Junction.h"

namespace stage_junctions {

// What every head shows, heads apart by spaces: R, O (traffic heads only) and G for the lit red,
// amber and green lamps, '-' for a dark one; e.g. "R-- --G R- -G".
inline std::string Lamps(const safety::SignalView& view) {
  std::string out;
  const junction::Description& junction = view.Junction();
  for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
    const std::uint8_t lamps = view.lamps[head];
    if (!out.empty())
      out += ' ';
    out += (lamps & safety::kRed) != 0 ? 'R' : '-';
    if (junction.IsTraffic(head))
      out += (lamps & safety::kAmber) != 0 ? 'O' : '-';
    out += (lamps & safety::kGreen) != 0 ? 'G' : '-';
  }
  return out;
}

// The conflict matrix a junction read from a file carries, computed from `d`'s paths; it must
// outlive the description, as a file junction's storage does.
inline std::vector<std::uint8_t> ConflictsOf(const junction::Description& d) {
  std::vector<std::uint8_t> matrix(d.HeadCount() * d.HeadCount(), 0);
  for (const junction::ConflictArea& area : junction::ConflictAreas(d)) {
    matrix[area.firstHead * d.HeadCount() + area.secondHead] = 1;
    matrix[area.secondHead * d.HeadCount() + area.firstHead] = 1;
  }
  return matrix;
}

// The built-in crossroads, its kind that of a junction read from a file.
inline const junction::Description& CrossroadsAsFile() {
  static const junction::Description description = [] {
    static std::vector<std::uint8_t> conflicts;
    junction::Description d = junction::Describe(junction::Kind::crossroads);
    d.kind = junction::Kind::file;
    d.id = "crossroads-file";
    conflicts = ConflictsOf(d);
    d.conflicts = conflicts;
    return d;
  }();
  return description;
}

// The crossroads taken as though read from a file, with detectors: 0 a loop in the northbound
// lane (cars_ns), 1 a loop in the eastbound lane (cars_ew), 2 a button at the east crosswalk
// (pedestrians_ns), 3 a button at the north crosswalk (pedestrians_ew).
inline const junction::Description& CrossroadsWithDetectors() {
  static const std::array<junction::Detector, 4> detectors{{
      {"nb_far", junction::DetectorKind::loop, 0, 35.0, 0},
      {"eb_far", junction::DetectorKind::loop, 2, 35.0, 1},
      {"east_button", junction::DetectorKind::button, 0, 0.0, 2},
      {"north_button", junction::DetectorKind::button, 2, 0.0, 3},
  }};
  static const junction::Description description = [] {
    junction::Description d = CrossroadsAsFile();
    d.id = "crossroads-detected";
    d.detectors = detectors;
    return d;
  }();
  return description;
}

// Six heads: each lane of the crossroads under its own (nb, sb, eb, wb), then the pedestrians
// along north-south and along east-west.
inline const junction::Description& SixHeads() {
  static const std::array<junction::Head, 6> heads{{
      {"nb", "Northbound", junction::Stream::vehicles},
      {"sb", "Southbound", junction::Stream::vehicles},
      {"eb", "Eastbound", junction::Stream::vehicles},
      {"wb", "Westbound", junction::Stream::vehicles},
      {"walk_ns", "Walk N-S", junction::Stream::pedestrians},
      {"walk_ew", "Walk E-W", junction::Stream::pedestrians},
  }};
  static const junction::Description& crossroads = junction::Describe(junction::Kind::crossroads);
  static const std::array<junction::Lane, 4> lanes = [] {
    std::array<junction::Lane, 4> all{};
    for (std::size_t i = 0; i < all.size(); ++i) {
      all[i] = crossroads.lanes[i];
      all[i].head = i;
    }
    return all;
  }();
  static const std::array<junction::Crosswalk, 4> walks = [] {
    std::array<junction::Crosswalk, 4> all{};
    for (std::size_t i = 0; i < all.size(); ++i) {
      all[i] = crossroads.crosswalks[i];
      all[i].head = crossroads.crosswalks[i].head == 2 ? 4 : 5;
    }
    return all;
  }();
  static const junction::Description description = [] {
    static std::vector<std::uint8_t> conflicts;
    junction::Description d = crossroads;
    d.kind = junction::Kind::file;
    d.id = "six-heads";
    d.title = "six-head junction";
    d.heads = heads;
    d.lanes = lanes;
    d.crosswalks = walks;
    conflicts = ConflictsOf(d);
    d.conflicts = conflicts;
    return d;
  }();
  return description;
}

}  // namespace stage_junctions
