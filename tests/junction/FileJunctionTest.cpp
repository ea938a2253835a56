// Junctions built from the shipped junction files: the crossroads and crossing files give the
// built-in two field by field; the T-junction and the skewed junction give the conflicts and the
// distances worked out by hand from their files; a path of several legs is walked leg by leg.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>

#include "junction/FileJunction.h"
#include "junction/Junction.h"
#include "programs/JunctionFile.h"

namespace {

using junction::Description;
using junction::FileJunction;

std::unique_ptr<const FileJunction> Shipped(const std::string& name) {
  std::string error;
  const auto read = programs::ReadJunction(KZ_SOURCE_ROOT "/junctions/" + name + ".toml", error);
  EXPECT_TRUE(read) << error;
  if (!read)
    return nullptr;
  auto built = FileJunction::Build(*read);
  EXPECT_TRUE(built) << name;
  return built;
}

void ExpectSamePath(const junction::Path& file, const junction::Path& builtIn,
                    const std::string& what) {
  EXPECT_EQ(file.start.x, builtIn.start.x) << what;
  EXPECT_EQ(file.start.z, builtIn.start.z) << what;
  EXPECT_EQ(file.direction.x, builtIn.direction.x) << what;
  EXPECT_EQ(file.direction.z, builtIn.direction.z) << what;
  EXPECT_EQ(file.length, builtIn.length) << what;
  EXPECT_EQ(file.halfWidth, builtIn.halfWidth) << what;
  EXPECT_EQ(file.bendCount, 0u) << what;
}

// The description built from a shipped file is the built-in one field by field: heads, lanes and
// their paths, crosswalks, every conflict area with the distances to and through it, and the
// conflict matrix. Where lanes leave the junction is left out: it only bounds where two lanes meet,
// and the areas show that it bounds them alike.
void ExpectBuiltIn(const std::string& name, junction::Kind kind) {
  const auto built = Shipped(name);
  ASSERT_TRUE(built);
  const Description& file = built->Describe();
  const Description& builtIn = junction::Describe(kind);
  EXPECT_EQ(file.kind, junction::Kind::file);
  EXPECT_STREQ(file.id, builtIn.id);
  EXPECT_EQ(file.requests, builtIn.requests);
  EXPECT_EQ(file.street.x, builtIn.street.x);
  EXPECT_EQ(file.street.z, builtIn.street.z);
  ASSERT_EQ(file.HeadCount(), builtIn.HeadCount());
  for (std::size_t h = 0; h < file.HeadCount(); ++h) {
    EXPECT_STREQ(file.heads[h].id, builtIn.heads[h].id);
    EXPECT_STREQ(file.heads[h].label, builtIn.heads[h].label);
    EXPECT_EQ(file.heads[h].stream, builtIn.heads[h].stream);
  }
  ASSERT_EQ(file.lanes.size(), builtIn.lanes.size());
  for (std::size_t l = 0; l < file.lanes.size(); ++l) {
    const junction::Lane& a = file.lanes[l];
    const junction::Lane& b = builtIn.lanes[l];
    EXPECT_EQ(a.head, b.head) << b.id;
    EXPECT_STREQ(a.id, b.id);
    EXPECT_STREQ(a.abbreviation, b.abbreviation);
    EXPECT_EQ(a.stopLine, b.stopLine) << b.id;
    ExpectSamePath(a.path, b.path, b.id);
  }
  ASSERT_EQ(file.crosswalks.size(), builtIn.crosswalks.size());
  for (std::size_t c = 0; c < file.crosswalks.size(); ++c) {
    EXPECT_EQ(file.crosswalks[c].head, builtIn.crosswalks[c].head);
    EXPECT_STREQ(file.crosswalks[c].id, builtIn.crosswalks[c].id);
    ExpectSamePath(file.crosswalks[c].path, builtIn.crosswalks[c].path, builtIn.crosswalks[c].id);
  }
  const auto fileAreas = junction::ConflictAreas(file);
  const auto builtInAreas = junction::ConflictAreas(builtIn);
  ASSERT_EQ(fileAreas.size(), builtInAreas.size());
  for (std::size_t i = 0; i < fileAreas.size(); ++i) {
    const junction::ConflictArea& a = fileAreas[i];
    const junction::ConflictArea& b = builtInAreas[i];
    EXPECT_EQ(a.firstHead, b.firstHead);
    EXPECT_EQ(a.secondHead, b.secondHead);
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
    ASSERT_EQ(a.area.count, b.area.count);
    for (std::size_t k = 0; k < a.area.count; ++k) {
      EXPECT_EQ(a.area.corners[k].x, b.area.corners[k].x) << i;
      EXPECT_EQ(a.area.corners[k].z, b.area.corners[k].z) << i;
    }
    for (const std::size_t path : {a.first, a.second}) {
      const junction::Approach mine = junction::ApproachTo(file, path, a.area);
      const junction::Approach theirs = junction::ApproachTo(builtIn, path, b.area);
      EXPECT_EQ(mine.clearing, theirs.clearing) << i << " " << path;
      EXPECT_EQ(mine.entering, theirs.entering) << i << " " << path;
    }
  }
  // Its lanes go through only, so the movements its conflicts follow from are the lanes' paths.
  ASSERT_EQ(file.movements.size(), file.lanes.size());
  for (const junction::Route& route : file.movements) {
    EXPECT_EQ(route.turn, junction::Turn::through) << route.id;
    ExpectSamePath(route.path, builtIn.lanes[route.lane].path, route.id);
  }
  for (std::size_t a = 0; a < file.HeadCount(); ++a) {
    for (std::size_t b = 0; b < file.HeadCount(); ++b)
      EXPECT_EQ(junction::Conflicting(file, a, b), junction::Conflicting(builtIn, a, b));
  }
}

TEST(FileJunction, TheCrossroadsFileIsTheBuiltInCrossroads) {
  ExpectBuiltIn("crossroads", junction::Kind::crossroads);
}

TEST(FileJunction, TheCrossingFileIsTheBuiltInCrossing) {
  ExpectBuiltIn("crossing", junction::Kind::crossing);
  // Its heads stand where the built-in display puts them: the cars' beside their stop lines, the
  // pedestrians' at the zebra's corners.
  const auto built = Shipped("crossing");
  ASSERT_TRUE(built);
  const struct {
    std::size_t head;
    double x, z, facing;
  } mounts[] = {{0, 6, -7, 180}, {0, -6, 3, 0}, {1, 6, -1, 270}, {1, -6, -4, 90}};
  std::size_t next[2] = {0, 0};
  for (const auto& m : mounts) {
    const auto& placed = built->Describe().heads[m.head].mounts;
    ASSERT_LT(next[m.head], placed.size());
    const junction::Mount& mount = placed[next[m.head]++];
    EXPECT_EQ(mount.at.x, m.x);
    EXPECT_EQ(mount.at.z, m.z);
    EXPECT_EQ(mount.facing, m.facing);
  }
  EXPECT_EQ(next[0], built->Describe().heads[0].mounts.size());
}

std::size_t PathIndex(const Description& junction, const char* id) {
  for (std::size_t p = 0; p < junction.Paths(); ++p) {
    const char* name = junction.IsLane(p) ? junction.lanes[p].id
                                          : junction.crosswalks[p - junction.lanes.size()].id;
    if (std::string(name) == id)
      return p;
  }
  ADD_FAILURE() << id;
  return 0;
}

struct Meeting {
  const char* first;   // a lane or crosswalk id
  const char* second;  // one of a later path
  double firstClearing, firstEntering, secondClearing, secondEntering;
};

// The conflict area of the two paths exists and gives these distances.
void ExpectMeeting(const Description& junction, const Meeting& m) {
  const std::size_t first = PathIndex(junction, m.first);
  const std::size_t second = PathIndex(junction, m.second);
  for (const junction::ConflictArea& area : junction::ConflictAreas(junction)) {
    if (area.first != first || area.second != second)
      continue;
    const junction::Approach a = junction::ApproachTo(junction, first, area.area);
    const junction::Approach b = junction::ApproachTo(junction, second, area.area);
    EXPECT_NEAR(a.clearing, m.firstClearing, 1e-9) << m.first << " / " << m.second;
    EXPECT_NEAR(a.entering, m.firstEntering, 1e-9) << m.first << " / " << m.second;
    EXPECT_NEAR(b.clearing, m.secondClearing, 1e-9) << m.second << " / " << m.first;
    EXPECT_NEAR(b.entering, m.secondEntering, 1e-9) << m.second << " / " << m.first;
    return;
  }
  ADD_FAILURE() << m.first << " and " << m.second << " do not meet";
}

TEST(FileJunction, TheTJunctionMeetsWhereItsLanesCross) {
  const auto built = Shipped("t-junction");
  ASSERT_TRUE(built);
  const Description& t = built->Describe();
  // The main road is 9.5 m wide: westbound 6.25 m north of its centre line, eastbound 3.25 m
  // south. Stop lines: west 16 + 4/2 + 1 = 19 m (outside its crosswalk); east where the kerb
  // curve ends, 3.5 m (the side road's half width) + 8 m (the radius, at a right angle) + 1 m =
  // 12.5 m; south as given, 15 m.
  const Meeting meetings[] = {
      // Eastbound through the west crosswalk (14 to 18 m out, 9.5 m long, the lane 0 to 3.25 m
      // from its south kerb): from x = -19 to -14 and -18.
      {"west_through", "west", 19.0 - 14.0, 19.0 - 18.0, 9.5, 0.0},
      // Westbound through it, in its north lane (3 to 6.25 m): from x = 12.5 to -18 and -14.
      {"east_through", "west", 12.5 + 18.0, 12.5 + 14.0, 9.5, 0.0},
      // The side road (its path 3 m wide, like the lane out it turns into, 0.25 to 3.25 m east of
      // the centre line) through its crosswalk (10 to 14 m out, 7 m long from its west kerb): the
      // longer way through is from the west kerb, the shorter way in from the east one.
      {"south_in", "south", 15.0 - 10.0, 15.0 - 14.0, 3.5 + 3.25, 3.5 - 3.25},
  };
  for (const Meeting& m : meetings)
    ExpectMeeting(t, m);

  struct Pair {
    const char* a;
    const char* b;
    bool conflicting;
  };
  const Pair pairs[] = {
      // The left arrow runs beside the westbound through lane, which keeps its own lane out.
      {"main_e", "left_e", false},  {"main_e", "side", false},  {"main_w", "side", true},
      {"left_e", "side", true},     {"main_w", "left_e", true}, {"main_w", "ped_south", false},
      {"main_e", "ped_west", true},
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(junction::Conflicting(t, t.HeadIndex(p.a), t.HeadIndex(p.b)), p.conflicting)
        << p.a << " " << p.b;
  }
}

// A shipped file's text with `from` replaced by `to` (once; empty `from`: `to` appended), built.
std::unique_ptr<const FileJunction> Edited(const std::string& name, const std::string& from,
                                           const std::string& to) {
  std::ifstream in(KZ_SOURCE_ROOT "/junctions/" + name + ".toml");
  std::string text{std::istreambuf_iterator<char>(in), {}};
  if (from.empty()) {
    text += to;
  } else {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
      text.replace(at, from.size(), to);
  }
  std::string error;
  const auto read = programs::ParseJunction(text, name + ".toml", name, error);
  EXPECT_TRUE(read) << error;
  return read ? FileJunction::Build(*read) : nullptr;
}

// Two groups meet wherever any movement their lanes allow crosses the other's paths, not only
// where the path each lane is drawn along does; a [[conditional]] pair makes such a meeting a
// yielding one, and without the turn the pair never meets.
TEST(FileJunction, EveryMovementOfAGroupsLanesCounts) {
  using junction::Conflict;
  const std::string tPair =
      "[[conditional]]\ngroups = [\"main_w\", \"ped_south\"]\n"
      "yields = \"main_w\"\n";
  const std::string skewedPairs =
      "[[conditional]]\ngroups = [\"cars_ns\", \"walk_ns\"]\n"
      "yields = \"cars_ns\"\n";
  struct Case {
    const char* file;
    std::string from, to;  // the edit of the shipped text
    const char* a;
    const char* b;
    Conflict between;  // from a to b
  };
  const Case cases[] = {
      // The lane from the west goes through and turns right, across the south crosswalk.
      {"t-junction", "", "", "main_w", "ped_south", Conflict::yieldsTo},
      {"t-junction", "", "", "ped_south", "main_w", Conflict::yieldedTo},
      {"t-junction", tPair, "", "main_w", "ped_south", Conflict::full},
      {"t-junction", "movements = [\"through\", \"right\"]", "movements = [\"through\"]", "main_w",
       "ped_south", Conflict::none},
      // The side road's right turn into the main road eastbound joins the through lane from the
      // west, and never meets the westbound lane.
      {"t-junction", "", "", "side", "main_w", Conflict::full},
      {"t-junction", "", "", "side", "main_e", Conflict::none},
      // Each road's kerb lanes turn right and its middle lanes left across the crosswalks of the
      // pedestrians walking alongside, who share their green.
      {"skewed", "", "", "cars_ns", "walk_ns", Conflict::yieldsTo},
      {"skewed", "", "", "cars_ew", "walk_ew", Conflict::yieldsTo},
      {"skewed", skewedPairs, "", "cars_ns", "walk_ns", Conflict::full},
      {"skewed", skewedPairs, "", "cars_ew", "walk_ew", Conflict::yieldsTo},
      {"skewed", "", "", "cars_ns", "walk_ew", Conflict::full},
      {"skewed", "", "", "walk_ns", "walk_ew", Conflict::none},
  };
  for (const Case& c : cases) {
    const auto built = Edited(c.file, c.from, c.to);
    ASSERT_TRUE(built) << c.file;
    const Description& d = built->Describe();
    EXPECT_EQ(junction::ConflictBetween(d, d.HeadIndex(c.a), d.HeadIndex(c.b)), c.between)
        << c.file << ": " << c.a << " / " << c.b << " edited: " << c.from << " -> " << c.to;
  }
}

TEST(FileJunction, TheSkewedJunctionMeetsAlongItsTurnedArms) {
  const auto built = Shipped("skewed");
  ASSERT_TRUE(built);
  const Description& skewed = built->Describe();
  const double s70 = std::sin(70.0 * std::numbers::pi / 180.0);
  const double c70 = std::cos(70.0 * std::numbers::pi / 180.0);
  // Every arm is 10 m wide: 6.5 m in (two lanes of 3.25 m), 3.5 m out. The east arm's carriageway
  // leaves the south arm's where the south one's east kerb (x = 6.5) meets the centre line across,
  // 6.5 sin 70 out along the east arm, farther than where it leaves the north arm's:
  const double reach = std::max(6.5 * s70, (3.5 + 6.5 * c70) / s70);
  ASSERT_NEAR(built->Arms()[1].reach, reach, 1e-9);
  // The east kerb lane (4.875 m left of the east arm's centre line) crosses to the single lane
  // out of the west arm (1.75 m right of its centre line, the west arm's reach out): a chord from
  // (reach, -4.875) to (-reach, -1.75) in the east arm's frame.
  const double chord = std::hypot(2.0 * reach, 4.875 - 1.75);
  // Stop lines: 16 + 4/2 + 1 = 19 m out; the kerb lane's path starts 64 m out.
  const double stop = 64.0 - 19.0;
  const Meeting meetings[] = {
      // The kerb lane through its own arm's crosswalk (14 to 18 m out): 5 m to clear, 1 m to
      // enter; the crosswalk, walked from its west kerb, meets the lane in its first 3.25 m.
      {"east_kerb", "east", 19.0 - 14.0, 19.0 - 18.0, 10.0, 0.0},
      // The same lane through the west arm's crosswalk on its way out: in along 64 - reach,
      // across the chord, out from the reach to 14 and 18 m. Its path there is 3.25 m wide (its
      // own lane, narrower than the 3.5 m lane out), centred 1.75 m right of the west arm's centre
      // line: 0.125 to 3.375 m from the crosswalk's start at the right-hand kerb (the western).
      {"east_kerb", "west", 64.0 - reach + chord + 18.0 - reach - stop,
       64.0 - reach + chord + 14.0 - reach - stop, 10.0 - 0.125, 0.125},
  };
  for (const Meeting& m : meetings)
    ExpectMeeting(skewed, m);
  EXPECT_TRUE(junction::Conflicting(skewed, 0, 1));
  EXPECT_FALSE(junction::Conflicting(skewed, 0, 2));  // pedestrians walking alongside
  EXPECT_TRUE(junction::Conflicting(skewed, 1, 2));
}

TEST(FileJunction, MovementsGoWhereRightHandTrafficTurns) {
  std::string error;
  const auto read = programs::ReadJunction(KZ_SOURCE_ROOT "/junctions/skewed.toml", error);
  ASSERT_TRUE(read) << error;
  using junction::file::Movement;
  struct Case {
    std::size_t arm;
    Movement movement;
    std::size_t exit;
  };
  // Arms: north 0, east 1 (70 degrees), south 2, west 3 (250 degrees). From the south, driving
  // north, left is the west arm and right the east one.
  const Case cases[] = {
      {2, Movement::through, 0}, {2, Movement::left, 3},  {2, Movement::right, 1},
      {0, Movement::left, 1},    {0, Movement::right, 3}, {1, Movement::through, 3},
      {1, Movement::left, 2},    {3, Movement::right, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(junction::ExitArm(*read, c.arm, c.movement), c.exit) << c.arm;
}

TEST(FileJunction, APathOfSeveralLegsIsWalkedLegByLeg) {
  const auto built = Shipped("t-junction");
  ASSERT_TRUE(built);
  // The left arrow's lane: in from x = 64 along z = 1.5, left from x = 3.5 towards the south arm,
  // out along it from z = -3.25 at x = -1.75.
  const junction::Path& path = built->Describe().lanes[2].path;
  ASSERT_EQ(path.Legs(), 3u);
  const double chord = std::hypot(3.5 + 1.75, 1.5 + 3.25);
  EXPECT_DOUBLE_EQ(path.length, 60.5 + chord + 60.75);
  const junction::Point bend = path.At(60.5);
  EXPECT_DOUBLE_EQ(bend.x, 3.5);
  EXPECT_DOUBLE_EQ(bend.z, 1.5);
  const junction::Point out = path.At(60.5 + chord + 10.0);
  EXPECT_NEAR(out.x, -1.75, 1e-12);
  EXPECT_NEAR(out.z, -13.25, 1e-12);
  EXPECT_EQ(path.DirectionAt(10.0).x, -1.0);
  EXPECT_NEAR(path.DirectionAt(62.0).x, -5.25 / chord, 1e-12);
  EXPECT_EQ(path.DirectionAt(path.length).z, -1.0);
  EXPECT_NEAR(path.Along({-1.75, -13.25}), 60.5 + chord + 10.0, 1e-9);
  EXPECT_NEAR(path.Along({20.0, 1.5}), 44.0, 1e-12);
  // Every movement has a path; the lane's own is its first in the order through, left, right.
  EXPECT_TRUE(built->PathFor(3, junction::file::Movement::right));
  EXPECT_FALSE(built->PathFor(3, junction::file::Movement::through));
}

}  // namespace

// A file without detectors gets a loop upstream and one at the line per lane in and a button per
// crosswalk, each calling its lane's or crosswalk's group; a file that gives detectors gets only
// those, at their places.
TEST(FileJunction, DetectorsAreTheFilesOrElseTheDefaults) {
  const auto crossroads = Shipped("crossroads");
  const auto t = Shipped("t-junction");
  ASSERT_TRUE(crossroads && t);
  const Description& c = crossroads->Describe();
  ASSERT_EQ(c.detectors.size(), 2 * c.lanes.size() + c.crosswalks.size());
  for (std::size_t l = 0; l < c.lanes.size(); ++l) {
    const junction::Detector& far = c.detectors[2 * l];
    const junction::Detector& line = c.detectors[2 * l + 1];
    EXPECT_EQ(std::string(far.id), std::string(c.lanes[l].id) + "_far");
    EXPECT_EQ(far.kind, junction::DetectorKind::loop);
    EXPECT_EQ(far.distance, junction::kDefaultExtensionLoop);
    EXPECT_EQ(line.distance, 0.0);
    EXPECT_EQ(far.place, l);
    EXPECT_EQ(far.head, c.lanes[l].head);
    EXPECT_EQ(line.head, c.lanes[l].head);
  }
  const junction::Detector& button = c.detectors.back();
  EXPECT_STREQ(button.id, "south_button");
  EXPECT_EQ(button.kind, junction::DetectorKind::button);
  EXPECT_EQ(button.head, c.HeadIndex("pedestrians_ew"));
  // The crossroads file still has no request button of the crossing's kind.
  EXPECT_FALSE(c.requests);

  const Description& d = t->Describe();
  ASSERT_EQ(d.detectors.size(), 6u);
  EXPECT_STREQ(d.detectors[0].id, "side_far");
  EXPECT_EQ(d.detectors[0].distance, 30.0);
  EXPECT_EQ(d.detectors[0].head, d.HeadIndex("side"));
  EXPECT_EQ(d.detectors[1].head, d.HeadIndex("left_e"));
  EXPECT_EQ(d.detectors[2].head, d.HeadIndex("ped_south"));
  EXPECT_EQ(d.detectors[5].kind, junction::DetectorKind::button);
  EXPECT_EQ(d.detectors[5].head, d.HeadIndex("ped_west"));
}
