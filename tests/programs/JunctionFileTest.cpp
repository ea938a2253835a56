// The reader of junction files: the T-junction of the format's manual is read into its data; every
// rule a file breaks is one line naming the file, the line and column where there is one, and the
// rule; a file that is no regular file of a junction's size is refused unread.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "programs/JunctionFile.h"
#include "tests/support/temp_folder.h"

namespace {

using junction::file::Junction;
using junction::file::Movement;

// Every test starts from a junction file shipped under the source root. Shipped reads the file
// whole, Changed swaps the first match of one snippet, and Parse hands the text to ParseJunction
// as though it were a file called j.toml with the fallback name j. The expected messages carry
// line and column, so each case is tied to the line layout of the shipped t-junction and crossing
// files. Moving a line in those files moves the places the cases expect. ReadJunction is called
// only where the real path, the name taken from the file, or the size and file-type checks are
// under test.
const std::string kTJunctionPath = KZ_SOURCE_ROOT "/junctions/t-junction.toml";

// The text of a shipped junction file.
std::string Shipped(const std::string& name) {
  // The stream buffer is copied in whole. A file that cannot be opened gives empty text, and every
  // Changed on that text then reports its snippet as not found.
  std::ifstream in(KZ_SOURCE_ROOT "/junctions/" + name + ".toml");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shipped junction `name` with the first `from` replaced by `to`.
std::string Changed(const std::string& from, const std::string& to,
                    const std::string& name = "t-junction") {
  std::string text = Shipped(name);
  // Only the first occurrence is replaced. A snippet must therefore first appear where the case
  // means it, and the line in each expected error shows which occurrence that is.
  const std::size_t at = text.find(from);
  // A snippet absent from the file fails the test here. The text then comes back unchanged, so the
  // parse that follows also shows the case as wrong and cannot pass it unnoticed.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}

std::optional<Junction> Parse(const std::string& text, std::string& error) {
  // j.toml prefixes every error. j is the name a junction gets when its file has none, as the test
  // of defaults checks.
  return programs::ParseJunction(text, "j.toml", "j", error);
}

TEST(JunctionFile, ReadsTheTJunctionIntoItsData) {
  std::string error;
  // This goes through the path-based reader rather than Parse, so the shipped T-junction is also
  // read the way a user's file would be.
  const std::optional<Junction> read = programs::ReadJunction(kTJunctionPath, error);
  ASSERT_TRUE(read) << error;
  const Junction& described = *read;
  EXPECT_EQ(described.name, "T-junction");
  EXPECT_EQ(described.speedLimit, 50.0);
  EXPECT_EQ(described.kerbRadius, 8.0);

  // Arms, lanes, crosswalks and groups keep the order they have in the file. Every index below is
  // a position in that order.
  ASSERT_EQ(described.arms.size(), 3u);
  EXPECT_EQ(described.arms[0].id, "west");
  EXPECT_EQ(described.arms[0].heading, 270.0);
  // lanes_out holds only widths, in the order written. stop_line is optional: west has none, while
  // south's reads 15.
  EXPECT_EQ(described.arms[0].lanesOut, (std::vector<double>{3.0, 3.25}));
  EXPECT_FALSE(described.arms[0].stopLine);
  const junction::file::Arm& east = described.arms[1];
  ASSERT_EQ(east.lanesIn.size(), 2u);
  EXPECT_EQ(east.lanesIn[0].id, "east_through");
  EXPECT_EQ(east.lanesIn[1].id, "east_left");
  EXPECT_EQ(east.lanesIn[1].width, 3.0);
  // Movements are read into enum values in the order written, so west's first lane reads through
  // then right.
  EXPECT_EQ(east.lanesIn[1].movements, std::vector<Movement>{Movement::left});
  EXPECT_EQ(described.arms[0].lanesIn[0].movements,
            (std::vector<Movement>{Movement::through, Movement::right}));
  EXPECT_EQ(described.arms[2].stopLine, 15.0);

  // Lanes are counted over the arms in the file's order.
  const auto lanes = described.Lanes();
  // The lanes in, taken arm by arm, are west_through, east_through, east_left and south_in, the
  // order the unknown-lane message lists them. Index 2 is east_left, which is lane 1 of arm 1.
  ASSERT_EQ(lanes.size(), 4u);
  EXPECT_EQ(lanes[2].arm, 1u);
  EXPECT_EQ(lanes[2].lane, 1u);

  ASSERT_EQ(described.crosswalks.size(), 2u);
  // Crosswalks refer to their arm by index. The first, south, lies on arm 2 with no refuge, which
  // reads as 0. The second, west, lies on arm 0 with a 2 m refuge.
  EXPECT_EQ(described.crosswalks[0].arm, 2u);
  EXPECT_EQ(described.crosswalks[0].distance, 12.0);
  EXPECT_EQ(described.crosswalks[0].refuge, 0.0);
  EXPECT_EQ(described.crosswalks[1].arm, 0u);
  EXPECT_EQ(described.crosswalks[1].refuge, 2.0);

  ASSERT_EQ(described.groups.size(), 6u);
  // Groups hold lanes by their index in the flattened list, so left_e's lane 2 is east_left, as
  // traced above.
  const junction::file::Group& left = described.groups[2];
  EXPECT_EQ(left.id, "left_e");
  EXPECT_EQ(left.label, "Left arrow");
  EXPECT_EQ(left.stream, junction::file::GroupStream::vehicles);
  EXPECT_EQ(left.lanes, std::vector<std::size_t>{2});
  EXPECT_EQ(left.placement, junction::file::HeadPlacement::nearSide);
  EXPECT_EQ(described.groups[0].placement, junction::file::HeadPlacement::both);
  const junction::file::Group& walkWest = described.groups[5];
  EXPECT_EQ(walkWest.stream, junction::file::GroupStream::pedestrians);
  // A pedestrian group holds crosswalks by index, here 1, which is west. It may list its own
  // heads, each with x, z and facing as written in the file.
  EXPECT_EQ(walkWest.crosswalks, std::vector<std::size_t>{1});
  ASSERT_EQ(walkWest.heads.size(), 2u);
  EXPECT_EQ(walkWest.heads[1].x, -16.0);
  EXPECT_EQ(walkWest.heads[1].z, -8.0);
  EXPECT_EQ(walkWest.heads[1].facing, 0.0);

  ASSERT_EQ(described.conditional.size(), 1u);
  // The one pair is main_w with ped_south, as the error cases name it. It is stored as the group
  // indices 0 and 4.
  EXPECT_EQ(described.conditional[0].first, 0u);
  EXPECT_EQ(described.conditional[0].second, 4u);
  EXPECT_EQ(described.conditional[0].yielding, 0u);

  ASSERT_EQ(described.detectors.size(), 6u);
  EXPECT_EQ(described.detectors[0].kind, junction::file::DetectorKind::loop);
  // A detector's place is an index, not an id: 3 for the first detector, a loop, and 0 for the
  // third, a button.
  EXPECT_EQ(described.detectors[0].place, 3u);
  EXPECT_EQ(described.detectors[0].distance, 30.0);
  EXPECT_EQ(described.detectors[2].kind, junction::file::DetectorKind::button);
  EXPECT_EQ(described.detectors[2].place, 0u);
}

TEST(JunctionFile, OptionalPartsHaveTheirDefaults) {
  std::string error;
  // The name line is dropped, and the text is cut just before [[conditional]]. That removes the
  // conditional pairs and the detectors, which the file places after them.
  const std::string noName = Changed("name = \"T-junction\"\n", "");
  const std::optional<Junction> described =
      Parse(noName.substr(0, noName.find("[[conditional]]")), error);
  ASSERT_TRUE(described) << error;
  // Without a name in the file, the junction takes the name handed to ParseJunction.
  EXPECT_EQ(described->name, "j");
  EXPECT_TRUE(described->conditional.empty());
  EXPECT_TRUE(described->detectors.empty());
  // Each removal starts again from the shipped text, so only one optional part is missing at a
  // time.
  const std::optional<Junction> noRadius = Parse(Changed("kerb_radius = 8\n", ""), error);
  ASSERT_TRUE(noRadius) << error;
  // A missing kerb_radius reads as kDefaultKerbRadius, not as 0.
  EXPECT_EQ(noRadius->kerbRadius, junction::file::kDefaultKerbRadius);
  const std::optional<Junction> noLabel = Parse(Changed("label = \"Left arrow\"\n", ""), error);
  ASSERT_TRUE(noLabel) << error;
  // A group without a label is labelled with its own id.
  EXPECT_EQ(noLabel->groups[2].label, "left_e");
}

TEST(JunctionFile, EveryBrokenRuleIsOneLineWithItsPlace) {
  // Each case swaps one snippet of a shipped file and expects exactly one line of error. junction
  // picks the file, and the crossing cases use the two-arm crossing file.
  struct Case {
    const char* from;
    const char* to;
    const char* error;
    const char* junction = "t-junction";  // the shipped file changed
  };
  // The place an error names is the offending key or value where there is one. For a part that is
  // missing or counted, it is the start of its section. A missing top-level key gets no place at
  // all, only the file name.
  const Case cases[] = {
      // Syntax, with the parser's own words, and keys the format does not know.
      {"speed_limit = 50", "speed_limit = 50\nspeed_limit = 60",
       "j.toml:5:15: Error while parsing key-value pair: cannot redefine existing integer "
       "'speed_limit'"},
      {"kerb_radius = 8", "kerb_radius = 8\nkerb = 8",
       "j.toml:6:1: unknown key \"kerb\" in the file: its keys are name, speed_limit, "
       "kerb_radius, ground_centre, arms, crosswalks, groups, conditional and detectors"},
      {"heading = 90", "heading = 90\nangle = 90",
       "j.toml:16:1: unknown key \"angle\" in arm \"east\": its keys are id, heading, lanes_in, "
       "lanes_out, stop_line and turns"},
      {"heading = 90", "heading = 90\nturns = [20, 70]",
       "j.toml:16:9: turns of arm \"east\": the percentages of left, through and right, e.g. "
       "[20, 70, 10]"},
      {"heading = 90", "heading = 90\nturns = [20, 70, 0]",
       "j.toml:16:9: turns of arm \"east\" sum to 90 %, not 100"},
      {"heading = 90", "heading = 90\nturns = [20, 70, 10]",
       "j.toml:16:18: turns of arm \"east\" gives right 10 %, but none of its lanes turns right"},
      {"heading = 90", "heading = 90\nturns = [20, 70, -10]",
       "j.toml:16:18: share of right of arm \"east\" = -10: out of the range 0 to 100 %"},
      {"distance = 12", "distance = 12\nlength = 3",
       "j.toml:37:1: unknown key \"length\" in crosswalk \"south\": its keys are id, arm, "
       "distance, width and refuge"},
      {"{ x = -16, z = 8, facing = 180 }", "{ x = -16, y = 8, facing = 180 }",
       "j.toml:82:21: unknown key \"y\" in a head of group \"ped_west\": its keys are x, z and "
       "facing"},
      // What the file must have.
      {"speed_limit = 50\n", "", "j.toml: the file has no speed_limit (km/h)"},
      {"heading = 180\n", "", "j.toml:26:1: arm \"south\" has no heading"},
      {"stream = \"pedestrians\"\ncrosswalks = [\"south\"]", "crosswalks = [\"south\"]",
       "j.toml:71:1: group \"ped_south\" has no stream"},
      // The arms: how many, how far apart, their lanes.
      {"stop_line = 15\n",
       "stop_line = 15\n[[arms]]\nid = \"n1\"\nheading = 0\nlanes_out = [3]\n[[arms]]\nid = "
       "\"n2\"\nheading = 45\nlanes_out = [3]\n[[arms]]\nid = \"n3\"\nheading = 135\nlanes_out = "
       "[3]\n",
       "j.toml:7:1: 6 arms: 3 to 5"},
      {"heading = 90", "heading = 275",
       "j.toml:15:11: arms \"west\" and \"east\" are 5 degrees apart; arms must be at least 30 "
       "degrees apart"},
      {"heading = 90", "heading = 360", "j.toml:15:11: heading of arm \"east\" = 360: write 0"},
      {"heading = 90", "heading = -1",
       "j.toml:15:11: heading of arm \"east\" = -1: out of the range 0 to 360 degrees"},
      {"heading = 90", "heading = \"east\"",
       "j.toml:15:11: heading of arm \"east\" must be a number"},
      {"id = \"east\"", "id = \"East\"",
       "j.toml:14:6: arm id \"East\": 1 to 32 of a-z, 0-9 and _, starting with a letter"},
      {"id = \"east\"", "id = \"west\"", "j.toml:14:6: a second arm \"west\""},
      {"lanes_in = [{ id = \"south_in\", width = 3.5, movements = [\"left\", \"right\"] }]\n"
       "lanes_out = [3.5]",
       "lanes_in = []\nlanes_out = []", "j.toml:26:1: arm \"south\" has no lanes in or out"},
      {"lanes_out = [3.25]\n[[arms.lanes_in]]", "lanes_out = [3.25, 5.5]\n[[arms.lanes_in]]",
       "j.toml:16:20: lanes_out width of arm \"east\" = 5.5: out of the range 2.5 to 5 m"},
      {"width = 3.0", "width = 2",
       "j.toml:23:9: width of lane \"east_left\" = 2: out of the range 2.5 to 5 m"},
      {"movements = [\"left\"]", "movements = [\"left\", \"left\"]",
       "j.toml:24:22: lane \"east_left\" has left twice"},
      {"movements = [\"left\"]", "movements = [\"u_turn\"]",
       "j.toml:24:14: movement of lane \"east_left\" = \"u_turn\": one of left, through and "
       "right"},
      {"movements = [\"left\"]", "movements = []",
       "j.toml:24:13: movements of lane \"east_left\": a list of left, through and right, at "
       "least one"},
      // Two arms make a crossing mid-block: a straight road, its lanes through, a crosswalk.
      {"heading = 0", "heading = 10",
       "j.toml:20:11: arms \"south\" and \"north\" are 170 degrees apart; the two arms of a "
       "crossing mid-block lie opposite each other, 180 degrees apart",
       "crossing"},
      {"movements = [\"through\"]", "movements = [\"through\", \"right\"]",
       "j.toml:14:13: lane \"northbound\" turns right, but the lanes of a crossing mid-block (2 "
       "arms) only go through",
       "crossing"},
      {"[[crosswalks]]\nid = \"zebra\"\narm = \"south\"\ndistance = 2.5\nwidth = 3\n", "",
       "j.toml:11:1: a junction of 2 arms is a crossing mid-block: it needs a crosswalk",
       "crossing"},
      {"distance = 2.5", "distance = 41",
       "j.toml:25:1: crosswalk \"zebra\" lies off the road: its far edge at 42.5 m is beyond the "
       "ground's 42 m",
       "crossing"},
      {"z = 22", "z = 40", "j.toml:9:30: z of ground_centre = 40: out of the range -32 to 32 m",
       "crossing"},
      // Crosswalks.
      {"stop_line = 15", "stop_line = 13",
       "j.toml:36:12: crosswalk \"south\" from 10 to 14 m from the centre lies across the stop "
       "line of arm \"south\" at 13 m"},
      {"arm = \"south\"", "arm = \"north\"",
       "j.toml:35:7: arm of crosswalk \"south\": no arm \"north\"; the arms are west, east and "
       "south"},
      {"distance = 12", "distance = 1.5",
       "j.toml:36:12: crosswalk \"south\" reaches past the centre: its distance 1.5 m is less "
       "than half its width"},
      {"refuge = 2", "refuge = 0.5",
       "j.toml:44:10: refuge of crosswalk \"west\" = 0.5: out of the range 1.2 to 10 m"},
      {"width = 4\n\n[[crosswalks]]", "width = 1\n\n[[crosswalks]]",
       "j.toml:37:9: width of crosswalk \"south\" = 1: out of the range 1.8 to 10 m"},
      // Geometry that cannot be built on the ground.
      {"kerb_radius = 8", "kerb_radius = 30",
       "j.toml:7:1: arms \"west\" and \"south\" run together up to 33.5 m from the centre: their "
       "widths and the kerb radius must let them part within 32 m"},
      {"stop_line = 15", "stop_line = 3",
       "j.toml:26:1: stop_line of arm \"south\" at 3 m lies inside the junction: its carriageway "
       "meets the others' up to 3.25 m from the centre"},
      {"distance = 12", "distance = 4",
       "j.toml:33:1: crosswalk \"south\" reaches into the junction: its near edge at 2 m lies "
       "within the 3.25 m where arm \"south\" meets the others"},
      {"distance = 16", "distance = 62.5",
       "j.toml:39:1: crosswalk \"west\" lies off the road: its far edge at 64.5 m is beyond the "
       "ground's 64 m"},
      {"movements = [\"left\", \"right\"]", "movements = [\"through\"]",
       "j.toml:29:13: lane \"south_in\" goes through, but no arm lies within 45 degrees of "
       "straight on"},
      {"movements = [\"through\", \"right\"]", "movements = [\"left\"]",
       "j.toml:10:13: lane \"west_through\" turns left, but no arm lies to its left"},
      {"lanes_out = [3.5]", "lanes_out = []",
       "j.toml:10:13: lane \"west_through\" turns right into arm \"south\", which has no lanes "
       "out"},
      // Groups: what they control, and each lane in exactly one.
      {"lanes = [\"east_through\"]", "lanes = []",
       "j.toml:52:1: group \"main_e\" controls nothing"},
      {"lanes = [\"east_through\"]", "lanes = [\"east_through\", \"west_through\"]",
       "j.toml:56:26: lane \"west_through\" is in two groups: \"main_w\" and \"main_e\""},
      {"[[groups]]\nid = \"left_e\"\nlabel = \"Left arrow\"\nstream = \"vehicles\"\nlanes = "
       "[\"east_left\"]\nheads = \"near\"\n",
       "", "j.toml:21:1: lane \"east_left\" is in no group"},
      {"lanes = [\"east_through\"]", "lanes = [\"east_thru\"]",
       "j.toml:56:10: lanes of group \"main_e\": no lane \"east_thru\"; the lanes are "
       "west_through, east_through, east_left and south_in"},
      {"lanes = [\"east_through\"]", "lanes = [\"east_through\"]\ncrosswalks = [\"west\"]",
       "j.toml:57:14: group \"main_e\" is for vehicles: it controls lanes, not crosswalks"},
      {"stream = \"vehicles\"\nlanes = [\"south_in\"]",
       "stream = \"cyclists\"\nlanes = [\"south_in\"]",
       "j.toml:68:10: stream of group \"side\" = \"cyclists\": one of vehicles and pedestrians"},
      {"heads = \"near\"", "heads = \"overhead\"",
       "j.toml:63:9: heads of group \"left_e\" = \"overhead\": one of near, far and both"},
      {"facing = 0 }", "facing = 0 }, { x = 0, z = 200, facing = 0 }",
       "j.toml:82:90: z of a head of group \"ped_west\" = 200: out of the range -150 to 150 m"},
      {"heads = [{ x = -16, z = 8, facing = 180 }, { x = -16, z = -8, facing = 0 }]",
       "heads = \"far\"",
       "j.toml:82:9: heads of group \"ped_west\": pedestrian heads stand at the ends of their "
       "crosswalks, or where given"},
      {"label = \"Side road\"", "label = \"\"",
       "j.toml:67:9: label \"\" of group \"side\": 1 to 32 printable ASCII characters"},
      // Conflict classes and detectors.
      {"yields = \"main_w\"", "yields = \"side\"",
       "j.toml:91:10: yields of a [[conditional]] pair: \"side\" is not one of the pair"},
      {"groups = [\"main_w\", \"ped_south\"]", "groups = [\"main_w\", \"main_w\"]",
       "j.toml:90:10: groups of a [[conditional]] pair: two different groups"},
      {"groups = [\"main_w\", \"ped_south\"]", "groups = [\"main_w\"]",
       "j.toml:90:10: groups of a [[conditional]] pair: a list of two group ids"},
      {"[[detectors]]\nid = \"side_far\"",
       "[[conditional]]\ngroups = [\"ped_south\", \"main_w\"]\nyields = \"main_w\"\n\n"
       "[[detectors]]\nid = \"side_far\"",
       "j.toml:94:10: groups \"ped_south\" and \"main_w\" are paired twice"},
      {"id = \"left_line\"", "id = \"side_far\"", "j.toml:100:6: a second detector \"side_far\""},
      {"distance = 30", "distance = 250",
       "j.toml:97:12: distance of detector \"side_far\" = 250: out of the range 0 to 200 m"},
      {"lane = \"east_left\"\ndistance = 0", "lane = \"east_left\"",
       "j.toml:99:1: detector \"left_line\" has no distance"},
      {"crosswalk = \"south\"", "crosswalk = \"south\"\ndistance = 0",
       "j.toml:109:12: detector \"button_south\" is a button: it has no distance"},
      {"kind = \"button\"", "kind = \"camera\"",
       "j.toml:107:8: kind of detector \"button_south\" = \"camera\": one of loop and button"},
      {"crosswalk = \"south\"\n", "lane = \"south_in\"\n",
       "j.toml:108:8: detector \"button_south\" is a button: it has no lane"},
  };
  // Some figures traced from the messages. The crossing's crosswalk moved to distance 41 with
  // width 3 has its far edge at 41 + 1.5 = 42.5 m, past 42 m. South's crosswalk, width 4 at
  // distance 12, spans 10 to 14 m, so a stop line at 13 falls inside it. At distance 4 its near
  // edge, 2 m, is within the 3.25 m where the arms meet. At distance 1.5 it is under its half
  // width of 2.
  for (const Case& c : cases) {
    std::string error;
    // A broken file must yield no junction and must set the error. The replacement text labels any
    // failure so the case can be found.
    EXPECT_FALSE(Parse(Changed(c.from, c.to, c.junction), error)) << c.to;
    EXPECT_EQ(error, c.error) << c.to;
  }
}

// The narrowest angle between arms holds at its edge and the short way round, across north. The
// arms are one-way roads out of a crosswalk's junction, so that no movement or kerb stands in the
// way.
TEST(JunctionFile, ArmsAreAtLeastTheNarrowestAngleApart) {
  struct Case {
    const char* first;
    const char* second;
    bool read;
  };
  // Each pair sits on the 30 degree edge. 270 and 300 are exactly 30 apart, while 270 and 299.999
  // fall just under. 350 and 20 are 30 apart going across north, while 355 and 20 are only 25
  // apart. 0 and 330 are 30 apart, 5 and 340 only 25. Arm c at 150 lies far from every heading
  // used.
  const Case cases[] = {
      {"270", "300", true}, {"270", "299.999", false}, {"350", "20", true},
      {"355", "20", false}, {"0", "330", true},        {"5", "340", false},
  };
  for (const Case& c : cases) {
    // Only the headings of arms a and b vary between cases. The kerb radius of 0, arm c, its
    // crosswalk and the pedestrian group controlling it stay the same.
    const std::string text =
        std::string("speed_limit = 50\nkerb_radius = 0\n") +
        "[[arms]]\nid = \"a\"\nheading = " + c.first + "\nlanes_out = [2.5]\n" +
        "[[arms]]\nid = \"b\"\nheading = " + c.second + "\nlanes_out = [2.5]\n" +
        "[[arms]]\nid = \"c\"\nheading = 150\nlanes_out = [2.5]\n" +
        "[[crosswalks]]\nid = \"w\"\narm = \"c\"\ndistance = 20\nwidth = 3\n" +
        "[[groups]]\nid = \"p\"\nstream = \"pedestrians\"\ncrosswalks = [\"w\"]\n";
    std::string error;
    // has_value alone decides the case. The error is printed only to explain a mismatch.
    EXPECT_EQ(Parse(text, error).has_value(), c.read)
        << c.first << " " << c.second << ": " << error;
  }
}

TEST(JunctionFile, FilesAreReadWithinTheirBounds) {
  test_support::Folder folder;
  // The file is 65537 bytes of '#', one byte over the limit. Every byte lies in a comment, so only
  // the size check can refuse it.
  std::ofstream(folder / "huge.toml") << std::string(programs::kMostJunctionBytes + 1, '#');
  // The FIFO gets no writer. Opening a FIFO for reading in the usual blocking way waits for a
  // writer, so the case also shows the refusal arrives without such a wait.
  ASSERT_EQ(mkfifo((folder / "fifo.toml").c_str(), 0600), 0);
  // This is the T-junction without its name line, so its name must come from the file name.
  std::ofstream(folder / "my-t.toml") << Changed("name = \"T-junction\"\n", "");
  std::string error;
  const std::optional<Junction> named = programs::ReadJunction(folder / "my-t.toml", error);
  ASSERT_TRUE(named) << error;
  // The file's stem, my-t without .toml, becomes the name.
  EXPECT_EQ(named->name, "my-t");
  EXPECT_FALSE(programs::ReadJunction(folder / "huge.toml", error));
  // The message gives the whole size and the limit, 65536, which kMostJunctionBytes + 1 exceeds by
  // one.
  EXPECT_EQ(error, folder / "huge.toml" + ": too large: 65537 bytes, at most 65536 are read");
  EXPECT_FALSE(programs::ReadJunction(folder / "fifo.toml", error));
  EXPECT_EQ(error, folder / "fifo.toml" + ": refused: a FIFO, not a regular file");
}

}  // namespace
