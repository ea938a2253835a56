// Reading a junction file with toml++: each table of the file checked against the keys its part of
// the format has, every value against its range and every name it refers to against what the file
// defines, each fault refused with its place.
#include "programs/JunctionFile.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <tuple>
#include <vector>

#include "files/BoundedFile.h"
#include "junction/FileJunction.h"
#include "programs/ProgramFile.h"
#include "programs/TomlText.h"

namespace programs {
namespace {

using junction::file::Junction;

// The longest id of an arm, lane, crosswalk, group or detector, and a group's label, in bytes.
constexpr std::size_t kLongestId = 32;
// Checked in Group together with IsName, so a label passes only if both agree.
constexpr std::size_t kLongestLabel = 32;
// How much of the parser's description an error quotes.
constexpr std::size_t kDescriptionBytes = 200;

// Known refuses any top-level key that is not in this list and quotes the list in its error; the
// order here only shapes that message.
constexpr const char* kTopKeys[] = {"name",          "speed_limit", "kerb_radius",
                                    "ground_centre", "arms",        "crosswalks",
                                    "groups",        "conditional", "detectors"};
constexpr const char* kArmKeys[] = {"id", "heading", "lanes_in", "lanes_out", "stop_line", "turns"};
constexpr const char* kLaneKeys[] = {"id", "width", "movements"};
constexpr const char* kCrosswalkKeys[] = {"id", "arm", "distance", "width", "refuge"};
constexpr const char* kGroupKeys[] = {"id", "label", "stream", "lanes", "crosswalks", "heads"};
constexpr const char* kHeadKeys[] = {"x", "z", "facing"};
constexpr const char* kOffsetKeys[] = {"x", "z"};
constexpr const char* kConditionalKeys[] = {"groups", "yields"};
constexpr const char* kDetectorKeys[] = {"id", "kind", "lane", "crosswalk", "distance"};

// The index at which a word is found is cast straight to junction::file::Movement, and Turns reads
// its three shares in this order, so left, through and right must keep these places; the same
// holds for the lists below and the enums they are cast to.
constexpr const char* kMovements[] = {"left", "through", "right"};
constexpr const char* kStreams[] = {"vehicles", "pedestrians"};
constexpr const char* kPlacements[] = {"near", "far", "both"};
constexpr const char* kDetectorKinds[] = {"loop", "button"};

// Copies the words into strings so that the shared programs::Listed can phrase them in error
// messages.
std::string Listed(std::span<const char* const> words) {
  return programs::Listed(std::vector<std::string>(words.begin(), words.end()));
}

// The index of `word` in `words`, or words.size().
std::size_t IndexOf(std::span<const char* const> words, std::string_view word) {
  // A linear scan by exact, case-sensitive match; callers test the result against words.size() to
  // tell a miss.
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (word == words[i])
      return i;
  }
  return words.size();
}

// How far apart two headings are, in degrees, the short way round.
double Apart(double a, double b) {
  // fmod of the absolute difference keeps it within 0 to 360, and the min takes the shorter way:
  // headings 350 and 10 give 340, then min(340, 20) = 20.
  const double difference = std::fmod(std::abs(a - b), 360.0);
  return std::min(difference, 360.0 - difference);
}

// An id: a lower-case letter, then lower-case letters, digits and underscores.
bool IsId(std::string_view id) {
  // Length and first letter are checked before the scan: "west_1" passes, while "1west", "West"
  // and a 33-byte id fail.
  if (id.empty() || id.size() > kLongestId || id[0] < 'a' || id[0] > 'z')
    return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Reads the parsed tree once, top down. A check that fails writes the caller's error through Fail
// and returns false, and each caller passes that false straight up, so the first fault found is
// the one reported. The id lists grow in file order as each table passes, so a table can refer
// only to what earlier parts defined, which is why Top reads arms before crosswalks, groups, pairs
// and detectors.
class Reader {
 public:
  Reader(const std::string& source, std::string& error) : source_(source), error_(error) {}

  bool Top(const toml::table& root, Junction& out);

 private:
  // Always false: the error at `where` (none when it has no line).
  bool Fail(const toml::source_region& where, const std::string& what) {
    error_ = Located(source_, where.begin.line, where.begin.column, what);
    return false;
  }

  // Every key of `table` is one of `keys`; `where` names the table, e.g. "arm \"west\"".
  bool Known(const toml::table& table, std::span<const char* const> keys, const std::string& where);
  // The value of `key`, or null after the error that `where` has none.
  const toml::node* Needed(const toml::table& table, const char* key, const std::string& where);
  // The tables of the array `node`, written [[key]]; at least `fewest` and at most `most`.
  bool Tables(const toml::node& node, const char* key, std::size_t fewest, std::size_t most,
              std::vector<const toml::table*>& tables);
  // The arms' tables: 3 to 5, or 2 for a crossing mid-block.
  bool ArmTables(const toml::node& node, std::vector<const toml::table*>& tables);
  // Points into the parsed tree, so the text lives as long as the parse result; null once the
  // error is written.
  const std::string* Text(const toml::node& node, const std::string& what);
  // One of `words`, as its index.
  bool Word(const toml::node& node, const std::string& what, std::span<const char* const> words,
            std::size_t& index);
  // Accepts integers or floats; both ends of the range count as inside.
  bool NumberIn(const toml::node& node, const std::string& what, double lowest, double highest,
                const char* unit, double& value);
  // The id of `table`, one of a `what`, unique among `taken`.
  bool IdOf(const toml::table& table, const char* what, const std::vector<std::string>& taken,
            std::string& id);
  // The index among `ids` of the id `node` names; `kind` says what the ids are.
  bool Reference(const toml::node& node, const std::string& what, const char* kind,
                 const std::vector<std::string>& ids, std::size_t& index);

  bool Arm(const toml::table& table, Junction& out);
  bool Turns(const toml::node& node, const std::string& where, junction::file::Arm& arm);
  bool LaneIn(const toml::table& table, junction::file::LaneIn& lane);
  bool ArmsApart(const std::vector<const toml::table*>& tables, const Junction& out);
  // A junction of two arms is a crossing mid-block: a straight road whose lanes go through.
  bool MidBlock(const std::vector<const toml::table*>& tables, const Junction& out);
  bool GroundCentre(const toml::node& node, Junction& out);
  bool Crosswalk(const toml::table& table, Junction& out);
  bool Group(const toml::table& table, Junction& out);
  // The ids listed under `key` of group `group`, each marked as the group's in `owners`.
  bool Controlled(const toml::table& table, const char* key, const std::string& group,
                  const char* kind, const std::vector<std::string>& ids,
                  std::vector<std::string>& owners, std::vector<std::size_t>& controlled);
  bool Heads(const toml::node& node, const std::string& group, junction::file::Group& out);
  bool EveryPlaceSignalled();
  // The junction can be built on the ground.
  bool Buildable(const Junction& out);
  bool Conditional(const toml::table& table, Junction& out);
  bool Detector(const toml::table& table, Junction& out);

  // The file's name as written in each error, kept by copy.
  std::string source_;
  std::string& error_;
  // Ids of what the file defines so far, and where each lane and crosswalk stands.
  std::vector<std::string> arms_, lanes_, crosswalks_, groups_, detectors_;
  // Index-aligned with arms_, lanes_ and crosswalks_: entry i is where the i-th one's table
  // stands, used to place faults found after reading by MidBlock, EveryPlaceSignalled and
  // Buildable.
  std::vector<toml::source_region> armSources_, laneSources_, crosswalkSources_;
  // The group each lane and crosswalk is in ("" while none).
  std::vector<std::string> laneGroups_, crosswalkGroups_;
};

bool Reader::Known(const toml::table& table, std::span<const char* const> keys,
                   const std::string& where) {
  // Stops at the first unknown key in the table's iteration order; the error points at that key
  // rather than at the table.
  for (auto&& [key, value] : table) {
    if (IndexOf(keys, key.str()) == keys.size()) {
      return Fail(key.source(), "unknown key " + Quoted(key.str()) + " in " + where +
                                    ": its keys are " + Listed(keys));
    }
  }
  return true;
}

const toml::node* Reader::Needed(const toml::table& table, const char* key,
                                 const std::string& where) {
  const toml::node* value = table.get(key);
  // The error points at the table itself, since a missing key has no place; callers only test for
  // null because the error is already written.
  if (value == nullptr)
    Fail(table.source(), where + " has no " + key);
  return value;
}

bool Reader::Tables(const toml::node& node, const char* key, std::size_t fewest, std::size_t most,
                    std::vector<const toml::table*>& tables) {
  const toml::array* array = node.as_array();
  // An empty array passes the type test and is then judged by count alone, so lanes_in = [] is
  // accepted where fewest is 0.
  if (array == nullptr || (!array->empty() && !array->is_array_of_tables()))
    return Fail(node.source(), std::string(key) + " must be tables: [[" + key + "]]");
  if (array->size() < fewest || array->size() > most) {
    return Fail(node.source(), std::to_string(array->size()) + " " + key + ": " +
                                   std::to_string(fewest) + " to " + std::to_string(most));
  }
  // The type test above makes every element a table, so the pointers pushed are not null.
  for (const toml::node& element : *array)
    tables.push_back(element.as_table());
  return true;
}

bool Reader::ArmTables(const toml::node& node, std::vector<const toml::table*>& tables) {
  const toml::array* array = node.as_array();
  // The lower bound drops to kMidBlockArms only when exactly that many arms are given; any other
  // count is judged against kFewestArms, so a single arm is reported with the usual range.
  const bool midBlock = array != nullptr && array->size() == junction::file::kMidBlockArms;
  return Tables(node, "arms",
                midBlock ? junction::file::kMidBlockArms : junction::file::kFewestArms,
                junction::file::kMostArms, tables);
}

const std::string* Reader::Text(const toml::node& node, const std::string& what) {
  const auto* text = node.as_string();
  if (text == nullptr) {
    Fail(node.source(), what + " must be a string");
    return nullptr;
  }
  return &text->get();
}

bool Reader::Word(const toml::node& node, const std::string& what,
                  std::span<const char* const> words, std::size_t& index) {
  const std::string* text = Text(node, what);
  if (text == nullptr)
    return false;
  // Callers keep the index and cast it to their enum, so a word's position in its list is its
  // value.
  index = IndexOf(words, *text);
  if (index == words.size())
    return Fail(node.source(), what + " = " + Quoted(*text) + ": one of " + Listed(words));
  return true;
}

bool Reader::NumberIn(const toml::node& node, const std::string& what, double lowest,
                      double highest, const char* unit, double& value) {
  // TOML writes 90 and 90.0 as different types, and both are taken. The finite test refuses inf
  // and nan, which TOML allows as floats, before the range test runs.
  if (const auto* integer = node.as_integer()) {
    value = static_cast<double>(integer->get());
  } else if (const auto* floating = node.as_floating_point()) {
    value = floating->get();
  } else {
    return Fail(node.source(), what + " must be a number");
  }
  if (!std::isfinite(value))
    return Fail(node.source(), what + " = " + Number(value) + " is no number");
  if (value < lowest || value > highest) {
    return Fail(node.source(), what + " = " + Number(value) + ": out of the range " +
                                   Number(lowest) + " to " + Number(highest) + " " + unit);
  }
  return true;
}

bool Reader::IdOf(const toml::table& table, const char* what, const std::vector<std::string>& taken,
                  std::string& id) {
  // Picks the article from the first letter: "an arm", but "a lane", "a group".
  const std::string where = std::string("a") + (what[0] == 'a' ? "n " : " ") + what;
  const toml::node* node = Needed(table, "id", where);
  if (node == nullptr)
    return false;
  const std::string* text = Text(*node, std::string("the id of ") + where);
  if (text == nullptr)
    return false;
  if (!IsId(*text)) {
    return Fail(node->source(), std::string(what) + " id " + Quoted(*text) + ": 1 to " +
                                    std::to_string(kLongestId) +
                                    " of a-z, 0-9 and _, starting with a letter");
  }
  // Only ids of the same kind clash; lanes_ spans all arms, so two arms cannot reuse a lane id,
  // while an arm and a lane may share one. Callers add the id to `taken` only once their whole
  // table has passed.
  if (std::find(taken.begin(), taken.end(), *text) != taken.end())
    return Fail(node->source(), "a second " + std::string(what) + " " + Quoted(*text));
  id = *text;
  return true;
}

bool Reader::Reference(const toml::node& node, const std::string& what, const char* kind,
                       const std::vector<std::string>& ids, std::size_t& index) {
  const std::string* text = Text(node, what);
  if (text == nullptr)
    return false;
  // The distance from begin equals ids.size() on a miss, which the next line tests; the error
  // lists every id of that kind defined so far.
  index = static_cast<std::size_t>(std::find(ids.begin(), ids.end(), *text) - ids.begin());
  if (index == ids.size()) {
    return Fail(node.source(), what + ": no " + kind + " " + Quoted(*text) + "; the " + kind +
                                   "s are " + programs::Listed(ids));
  }
  return true;
}

// The three pushes at the end keep lanes_, laneSources_ and laneGroups_ index-aligned; a lane's
// index there counts the lanes in of all arms in file order, which MidBlock and Group rely on.
bool Reader::LaneIn(const toml::table& table, junction::file::LaneIn& lane) {
  if (!IdOf(table, "lane", lanes_, lane.id))
    return false;
  const std::string where = "lane " + Quoted(lane.id);
  if (!Known(table, kLaneKeys, where))
    return false;
  const toml::node* width = Needed(table, "width", where);
  if (width == nullptr || !NumberIn(*width, "width of " + where, junction::file::kNarrowestLane,
                                    junction::file::kWidestLane, "m", lane.width)) {
    return false;
  }
  const toml::node* movements = Needed(table, "movements", where);
  if (movements == nullptr)
    return false;
  const toml::array* list = movements->as_array();
  if (list == nullptr || list->empty()) {
    return Fail(movements->source(),
                "movements of " + where + ": a list of " + Listed(kMovements) + ", at least one");
  }
  for (const toml::node& element : *list) {
    std::size_t movement = 0;
    if (!Word(element, "movement of " + where, kMovements, movement))
      return false;
    const auto value = static_cast<junction::file::Movement>(movement);
    // A movement listed twice is refused: ["left", "left"] fails at the second.
    if (std::find(lane.movements.begin(), lane.movements.end(), value) != lane.movements.end())
      return Fail(element.source(), where + " has " + kMovements[movement] + " twice");
    lane.movements.push_back(value);
  }
  lanes_.push_back(lane.id);
  laneSources_.push_back(table.source());
  // An empty group name marks the lane as in no group yet; ids are never empty, so no real group
  // matches it.
  laneGroups_.emplace_back();
  return true;
}

bool Reader::Arm(const toml::table& table, Junction& out) {
  junction::file::Arm arm;
  if (!IdOf(table, "arm", arms_, arm.id))
    return false;
  const std::string where = "arm " + Quoted(arm.id);
  if (!Known(table, kArmKeys, where))
    return false;
  const toml::node* heading = Needed(table, "heading", where);
  if (heading == nullptr ||
      !NumberIn(*heading, "heading of " + where, 0.0, 360.0, "degrees", arm.heading)) {
    return false;
  }
  // NumberIn lets 360 through, so it is refused here to give each direction the single spelling 0.
  if (arm.heading == 360.0)
    return Fail(heading->source(), "heading of " + where + " = 360: write 0");
  if (const toml::node* lanes = table.get("lanes_in")) {
    std::vector<const toml::table*> tables;
    // lanes_in is optional and may be empty; the test after lanes_out refuses an arm with neither
    // kind of lane.
    if (!Tables(*lanes, "lanes_in", 0, junction::file::kMostLanesPerWay, tables))
      return false;
    for (const toml::table* lane : tables) {
      arm.lanesIn.emplace_back();
      if (!LaneIn(*lane, arm.lanesIn.back()))
        return false;
    }
  }
  if (const toml::node* lanes = table.get("lanes_out")) {
    const toml::array* widths = lanes->as_array();
    // Unlike lanes_in, these are bare widths, not tables; an empty list is allowed here and judged
    // together with lanes_in below.
    if (widths == nullptr || widths->size() > junction::file::kMostLanesPerWay) {
      return Fail(lanes->source(), "lanes_out of " + where + ": a list of up to " +
                                       std::to_string(junction::file::kMostLanesPerWay) +
                                       " widths in m");
    }
    for (const toml::node& element : *widths) {
      double width = 0.0;
      if (!NumberIn(element, "lanes_out width of " + where, junction::file::kNarrowestLane,
                    junction::file::kWidestLane, "m", width)) {
        return false;
      }
      arm.lanesOut.push_back(width);
    }
  }
  if (arm.lanesIn.empty() && arm.lanesOut.empty())
    return Fail(table.source(), where + " has no lanes in or out");
  if (const toml::node* stop = table.get("stop_line")) {
    double distance = 0.0;
    // The range is tested before the lanes, so an arm with no lanes in and a stop line out of
    // range is refused for the distance first.
    if (!NumberIn(*stop, "stop_line of " + where, 0.0, junction::file::kFarthestFromCentre, "m",
                  distance)) {
      return false;
    }
    if (arm.lanesIn.empty())
      return Fail(stop->source(), where + " has a stop_line but no lanes in");
    arm.stopLine = distance;
  }
  // Read last, after lanes_in, because Turns checks each share against the movements of this arm's
  // lanes.
  if (const toml::node* turns = table.get("turns")) {
    if (!Turns(*turns, where, arm))
      return false;
  }
  // Only an arm that passed every check is recorded, keeping arms_, armSources_ and out.arms
  // aligned with the file's arm tables.
  arms_.push_back(arm.id);
  armSources_.push_back(table.source());
  out.arms.push_back(std::move(arm));
  return true;
}

bool Reader::Turns(const toml::node& node, const std::string& where, junction::file::Arm& arm) {
  const toml::array* list = node.as_array();
  if (list == nullptr || list->size() != 3) {
    return Fail(node.source(), "turns of " + where +
                                   ": the percentages of left, through and right, e.g. "
                                   "[20, 70, 10]");
  }
  // Shares are read in the order of kMovements: [20, 70, 10] gives left 20, through 70, right 10.
  std::array<double, 3> shares{};
  double sum = 0.0;
  for (std::size_t k = 0; k < 3; ++k) {
    if (!NumberIn(*list->get(k), std::string("share of ") + kMovements[k] + " of " + where, 0.0,
                  100.0, "%", shares[k])) {
      return false;
    }
    sum += shares[k];
    const auto movement = static_cast<junction::file::Movement>(k);
    // A share above zero needs some lane in with that movement, while a zero share needs none:
    // with only through lanes, [0, 100, 0] passes and [10, 90, 0] fails at left.
    const bool allowed = std::any_of(arm.lanesIn.begin(), arm.lanesIn.end(), [&](const auto& lane) {
      return std::find(lane.movements.begin(), lane.movements.end(), movement) !=
             lane.movements.end();
    });
    if (shares[k] > 0.0 && !allowed) {
      return Fail(list->get(k)->source(),
                  "turns of " + where + " gives " + kMovements[k] + " " + Number(shares[k]) +
                      " %, but none of its lanes " +
                      (k == 1 ? "goes through" : std::string("turns ") + kMovements[k]));
    }
  }
  // The small tolerance lets decimal shares such as 33.33, 33.33 and 33.34 pass even when their
  // floating-point sum is off from 100 by a rounding error.
  if (std::abs(sum - 100.0) > 1e-6)
    return Fail(node.source(), "turns of " + where + " sum to " + Number(sum) + " %, not 100");
  // Written only once all three shares pass, so a refused turns list leaves arm.turns as it was.
  arm.turns = shares;
  return true;
}

bool Reader::ArmsApart(const std::vector<const toml::table*>& tables, const Junction& out) {
  // Each pair of arms is checked once, a before b; headings 0 and 350 are 10 degrees apart by
  // Apart.
  for (std::size_t b = 1; b < out.arms.size(); ++b) {
    for (std::size_t a = 0; a < b; ++a) {
      const double apart = Apart(out.arms[a].heading, out.arms[b].heading);
      if (apart >= junction::file::kNarrowestArmAngle)
        continue;
      // The error points at the later arm's heading. tables[b] is that arm's table because Top
      // calls this only after every arm passed, and Arm required the heading.
      return Fail(tables[b]->get("heading")->source(),
                  "arms " + Quoted(out.arms[a].id) + " and " + Quoted(out.arms[b].id) + " are " +
                      Number(apart) + " degrees apart; arms must be at least " +
                      Number(junction::file::kNarrowestArmAngle) + " degrees apart");
    }
  }
  return true;
}

bool Reader::MidBlock(const std::vector<const toml::table*>& tables, const Junction& out) {
  // Only a two-arm junction is checked further; any other passes untouched.
  if (!out.MidBlock())
    return true;
  const double apart = Apart(out.arms[0].heading, out.arms[1].heading);
  // An exact comparison with kMidBlockAngle, with no tolerance.
  if (apart != junction::file::kMidBlockAngle) {
    return Fail(tables[1]->get("heading")->source(),
                "arms " + Quoted(out.arms[0].id) + " and " + Quoted(out.arms[1].id) + " are " +
                    Number(apart) + " degrees apart; the two arms of a crossing mid-block lie " +
                    "opposite each other, " + Number(junction::file::kMidBlockAngle) +
                    " degrees apart");
  }
  // Counts lanes in across arms in the order LaneIn recorded them, so laneSources_[index] is this
  // lane's table.
  std::size_t index = 0;
  for (const junction::file::Arm& arm : out.arms) {
    for (const junction::file::LaneIn& lane : arm.lanesIn) {
      for (const junction::file::Movement movement : lane.movements) {
        if (movement == junction::file::Movement::through)
          continue;
        return Fail(laneSources_[index],
                    "lane " + Quoted(lane.id) + " turns " +
                        kMovements[static_cast<std::size_t>(movement)] +
                        ", but the lanes of a crossing mid-block (2 arms) only go through");
      }
      ++index;
    }
  }
  return true;
}

bool Reader::GroundCentre(const toml::node& node, Junction& out) {
  const toml::table* place = node.as_table();
  if (place == nullptr)
    return Fail(node.source(), "ground_centre must be a place { x, z }");
  if (!Known(*place, kOffsetKeys, "ground_centre"))
    return false;
  const double farthest = junction::file::kFarthestGroundCentre;
  // The pointers to members let one check serve x and z; both are required, each within plus or
  // minus kFarthestGroundCentre.
  for (const auto& [key, member] :
       {std::pair{"x", &junction::file::Offset::x}, std::pair{"z", &junction::file::Offset::z}}) {
    const toml::node* value = Needed(*place, key, "ground_centre");
    if (value == nullptr || !NumberIn(*value, std::string(key) + " of ground_centre", -farthest,
                                      farthest, "m", out.groundCentre.*member)) {
      return false;
    }
  }
  return true;
}

bool Reader::Crosswalk(const toml::table& table, Junction& out) {
  junction::file::Crosswalk crosswalk;
  if (!IdOf(table, "crosswalk", crosswalks_, crosswalk.id))
    return false;
  const std::string where = "crosswalk " + Quoted(crosswalk.id);
  if (!Known(table, kCrosswalkKeys, where))
    return false;
  const toml::node* arm = Needed(table, "arm", where);
  // crosswalk.arm is an index into arms_, which is aligned with out.arms, so it is used below to
  // find the arm.
  if (arm == nullptr || !Reference(*arm, "arm of " + where, "arm", arms_, crosswalk.arm))
    return false;
  const toml::node* distance = Needed(table, "distance", where);
  if (distance == nullptr ||
      !NumberIn(*distance, "distance of " + where, 0.0, junction::file::kFarthestFromCentre, "m",
                crosswalk.distance)) {
    return false;
  }
  const toml::node* width = Needed(table, "width", where);
  if (width == nullptr ||
      !NumberIn(*width, "width of " + where, junction::file::kNarrowestCrosswalk,
                junction::file::kWidestCrosswalk, "m", crosswalk.width)) {
    return false;
  }
  // The inner edge, distance minus half the width, may not pass the centre: width 4 at distance
  // 1.5 puts it at -0.5 and fails, while distance 2 touches the centre and passes.
  if (crosswalk.distance < crosswalk.width / 2.0) {
    return Fail(distance->source(), where + " reaches past the centre: its distance " +
                                        Number(crosswalk.distance) + " m is less than half its " +
                                        "width");
  }
  // refuge is optional; when absent, crosswalk.refuge keeps its default.
  if (const toml::node* refuge = table.get("refuge");
      refuge != nullptr &&
      !NumberIn(*refuge, "refuge of " + where, junction::file::kNarrowestRefuge,
                junction::file::kWidestRefuge, "m", crosswalk.refuge)) {
    return false;
  }
  const junction::file::Arm& armOf = out.arms[crosswalk.arm];
  const double inner = crosswalk.distance - crosswalk.width / 2.0;
  const double outer = crosswalk.distance + crosswalk.width / 2.0;
  // The stop line may lie on either edge but not strictly between them: distance 10 and width 4
  // span 8 to 12, so a stop line at 9 fails while 8 or 12 pass. An arm without a stop line is not
  // checked.
  if (armOf.stopLine && *armOf.stopLine > inner && *armOf.stopLine < outer) {
    return Fail(distance->source(), where + " from " + Number(inner) + " to " + Number(outer) +
                                        " m from the centre lies across the stop line of arm " +
                                        Quoted(armOf.id) + " at " + Number(*armOf.stopLine) + " m");
  }
  // The same aligned pushes as for lanes, the empty group marking no owner yet.
  crosswalks_.push_back(crosswalk.id);
  crosswalkSources_.push_back(table.source());
  crosswalkGroups_.emplace_back();
  out.crosswalks.push_back(std::move(crosswalk));
  return true;
}

bool Reader::Controlled(const toml::table& table, const char* key, const std::string& group,
                        const char* kind, const std::vector<std::string>& ids,
                        std::vector<std::string>& owners, std::vector<std::size_t>& controlled) {
  const toml::node* node = table.get(key);
  // A missing key is no error here; Group refuses a group that ends up controlling nothing.
  if (node == nullptr)
    return true;
  const toml::array* list = node->as_array();
  if (list == nullptr)
    return Fail(node->source(),
                std::string(key) + " of group " + Quoted(group) + " must be a list of ids");
  for (const toml::node& element : *list) {
    std::size_t index = 0;
    if (!Reference(element, std::string(key) + " of group " + Quoted(group), kind, ids, index))
      return false;
    // owners holds the id of the group that took each place; ids are never empty, so a non-empty
    // entry means an earlier listing claimed it.
    if (!owners[index].empty()) {
      return Fail(element.source(), std::string(kind) + " " + Quoted(ids[index]) +
                                        " is in two groups: " + Quoted(owners[index]) + " and " +
                                        Quoted(group));
    }
    owners[index] = group;
    controlled.push_back(index);
  }
  return true;
}

bool Reader::Heads(const toml::node& node, const std::string& group, junction::file::Group& out) {
  const std::string what = "heads of " + group;
  // A string names one placement for the group's heads; otherwise the value must be a list of
  // explicit places.
  if (node.is_string()) {
    std::size_t placement = 0;
    if (!Word(node, what, kPlacements, placement))
      return false;
    // The word is checked before the stream, so a bad word is reported first; pedestrian groups
    // may still give explicit places.
    if (out.stream == junction::file::GroupStream::pedestrians) {
      return Fail(node.source(),
                  what +
                      ": pedestrian heads stand at the ends of their crosswalks, or where "
                      "given");
    }
    out.placement = static_cast<junction::file::HeadPlacement>(placement);
    return true;
  }
  const toml::array* list = node.as_array();
  if (list == nullptr || list->empty() || list->size() > junction::file::kMostHeadsPerGroup) {
    return Fail(node.source(), what + ": " + Listed(kPlacements) + ", or a list of 1 to " +
                                   std::to_string(junction::file::kMostHeadsPerGroup) +
                                   " places { x, z, facing }");
  }
  for (const toml::node& element : *list) {
    const toml::table* place = element.as_table();
    if (place == nullptr)
      return Fail(element.source(), what + ": each a place { x, z, facing }");
    if (!Known(*place, kHeadKeys, "a head of " + group))
      return false;
    junction::file::HeadPlace head;
    // x and z lie within plus or minus kFarthestHead; facing takes 0 to 360 with both ends, as 360
    // is not refused here the way an arm heading is.
    for (const auto& [key, member, lowest, highest, unit] :
         {std::tuple{"x", &junction::file::HeadPlace::x, -junction::file::kFarthestHead,
                     junction::file::kFarthestHead, "m"},
          std::tuple{"z", &junction::file::HeadPlace::z, -junction::file::kFarthestHead,
                     junction::file::kFarthestHead, "m"},
          std::tuple{"facing", &junction::file::HeadPlace::facing, 0.0, 360.0, "degrees"}}) {
      const toml::node* value = Needed(*place, key, "a head of " + group);
      if (value == nullptr || !NumberIn(*value, std::string(key) + " of a head of " + group, lowest,
                                        highest, unit, head.*member)) {
        return false;
      }
    }
    // All three values of a place are required, so each head pushed is complete.
    out.heads.push_back(head);
  }
  return true;
}

bool Reader::Group(const toml::table& table, Junction& out) {
  junction::file::Group group;
  if (!IdOf(table, "group", groups_, group.id))
    return false;
  const std::string where = "group " + Quoted(group.id);
  if (!Known(table, kGroupKeys, where))
    return false;
  // The label falls back to the id when none is given.
  group.label = group.id;
  if (const toml::node* label = table.get("label")) {
    const std::string* text = Text(*label, "label of " + where);
    if (text == nullptr)
      return false;
    if (!IsName(*text) || text->size() > kLongestLabel) {
      return Fail(label->source(), "label " + Quoted(*text) + " of " + where + ": 1 to " +
                                       std::to_string(kLongestLabel) +
                                       " printable ASCII characters");
    }
    group.label = *text;
  }
  const toml::node* stream = Needed(table, "stream", where);
  std::size_t streamIndex = 0;
  if (stream == nullptr || !Word(*stream, "stream of " + where, kStreams, streamIndex))
    return false;
  group.stream = static_cast<junction::file::GroupStream>(streamIndex);
  // A group of one stream may not carry the other stream's key at all, even as an empty list: a
  // vehicles group with crosswalks = [] is refused.
  const bool vehicles = group.stream == junction::file::GroupStream::vehicles;
  const char* wrong = vehicles ? "crosswalks" : "lanes";
  if (const toml::node* node = table.get(wrong)) {
    return Fail(node->source(), where + " is for " + kStreams[streamIndex] + ": it controls " +
                                    (vehicles ? "lanes" : "crosswalks") + ", not " + wrong);
  }
  // After the test above, at most one of the two keys is present, so one call does the work and
  // the other returns at once.
  if (!Controlled(table, "lanes", group.id, "lane", lanes_, laneGroups_, group.lanes) ||
      !Controlled(table, "crosswalks", group.id, "crosswalk", crosswalks_, crosswalkGroups_,
                  group.crosswalks)) {
    return false;
  }
  if (group.lanes.empty() && group.crosswalks.empty())
    return Fail(table.source(), where + " controls nothing");
  // Read after stream because Heads refuses placement words for pedestrian groups.
  if (const toml::node* heads = table.get("heads");
      heads != nullptr && !Heads(*heads, where, group))
    return false;
  // The group id becomes referable by conditional pairs only once the whole group has passed.
  groups_.push_back(group.id);
  out.groups.push_back(std::move(group));
  return true;
}

// Every lane and crosswalk has its group: traffic here obeys signals, and a road user whom no
// signal governs would be one the rules cannot check.
bool Reader::EveryPlaceSignalled() {
  // Run only after all groups are read, since a lane or crosswalk may be listed by any group in
  // the file.
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    if (laneGroups_[i].empty())
      return Fail(laneSources_[i], "lane " + Quoted(lanes_[i]) + " is in no group");
  }
  for (std::size_t i = 0; i < crosswalks_.size(); ++i) {
    if (crosswalkGroups_[i].empty())
      return Fail(crosswalkSources_[i], "crosswalk " + Quoted(crosswalks_[i]) + " is in no group");
  }
  return true;
}

bool Reader::Buildable(const Junction& out) {
  // The geometry checks come from junction::FindGeometryFault; this only maps the fault's part and
  // index to the saved regions so the error points at the table at fault.
  const std::optional<junction::GeometryFault> fault = junction::FindGeometryFault(out);
  if (!fault)
    return true;
  using Part = junction::GeometryFault::Part;
  switch (fault->part) {
    case Part::arm:
      return Fail(armSources_[fault->index], fault->what);
    case Part::lane:
      return Fail(laneSources_[fault->index], fault->what);
    case Part::crosswalk:
      return Fail(crosswalkSources_[fault->index], fault->what);
    case Part::file:
      break;
  }
  // A fault of the file as a whole has no place, so an empty region gives an error without a line.
  return Fail(toml::source_region{}, fault->what);
}

bool Reader::Conditional(const toml::table& table, Junction& out) {
  const std::string where = "a [[conditional]] pair";
  if (!Known(table, kConditionalKeys, where))
    return false;
  const toml::node* groups = Needed(table, "groups", where);
  if (groups == nullptr)
    return false;
  const toml::array* pair = groups->as_array();
  if (pair == nullptr || pair->size() != 2)
    return Fail(groups->source(), "groups of " + where + ": a list of two group ids");
  junction::file::ConditionalPair conditional;
  if (!Reference(*pair->get(0), "groups of " + where, "group", groups_, conditional.first) ||
      !Reference(*pair->get(1), "groups of " + where, "group", groups_, conditional.second)) {
    return false;
  }
  if (conditional.first == conditional.second)
    return Fail(groups->source(), "groups of " + where + ": two different groups");
  for (const junction::file::ConditionalPair& other : out.conditional) {
    // Pairs are unordered: comparing the smaller and the larger index makes ["a", "b"] and ["b",
    // "a"] the same pair.
    if (std::min(other.first, other.second) == std::min(conditional.first, conditional.second) &&
        std::max(other.first, other.second) == std::max(conditional.first, conditional.second)) {
      return Fail(groups->source(), "groups " + Quoted(groups_[conditional.first]) + " and " +
                                        Quoted(groups_[conditional.second]) + " are paired twice");
    }
  }
  const toml::node* yields = Needed(table, "yields", where);
  if (yields == nullptr ||
      !Reference(*yields, "yields of " + where, "group", groups_, conditional.yielding)) {
    return false;
  }
  // The yielding group must be one of the two just paired.
  if (conditional.yielding != conditional.first && conditional.yielding != conditional.second) {
    return Fail(yields->source(), "yields of " + where + ": " +
                                      Quoted(groups_[conditional.yielding]) +
                                      " is not one of the pair");
  }
  out.conditional.push_back(conditional);
  return true;
}

bool Reader::Detector(const toml::table& table, Junction& out) {
  junction::file::Detector detector;
  if (!IdOf(table, "detector", detectors_, detector.id))
    return false;
  const std::string where = "detector " + Quoted(detector.id);
  if (!Known(table, kDetectorKeys, where))
    return false;
  const toml::node* kind = Needed(table, "kind", where);
  std::size_t kindIndex = 0;
  if (kind == nullptr || !Word(*kind, "kind of " + where, kDetectorKinds, kindIndex))
    return false;
  detector.kind = static_cast<junction::file::DetectorKind>(kindIndex);
  const bool loop = detector.kind == junction::file::DetectorKind::loop;
  constexpr const char* kNotOfLoops[] = {"crosswalk"};
  constexpr const char* kNotOfButtons[] = {"lane", "distance"};
  // Keys of the other kind are refused before the place is read: a loop with a crosswalk key, or a
  // button with lane or distance, fails here.
  for (const char* wrong : loop ? std::span<const char* const>(kNotOfLoops)
                                : std::span<const char* const>(kNotOfButtons)) {
    if (const toml::node* node = table.get(wrong)) {
      return Fail(node->source(),
                  where + " is a " + kDetectorKinds[kindIndex] + ": it has no " + wrong);
    }
  }
  const char* placeKey = loop ? "lane" : "crosswalk";
  const toml::node* place = Needed(table, placeKey, where);
  // detector.place indexes lanes_ for a loop and crosswalks_ for a button, so its meaning follows
  // the kind.
  if (place == nullptr || !Reference(*place, std::string(placeKey) + " of " + where, placeKey,
                                     loop ? lanes_ : crosswalks_, detector.place)) {
    return false;
  }
  // Only loops have a distance, and for them it is required.
  if (loop) {
    const toml::node* distance = Needed(table, "distance", where);
    if (distance == nullptr || !NumberIn(*distance, "distance of " + where, 0.0,
                                         junction::file::kFarthestLoop, "m", detector.distance)) {
      return false;
    }
  }
  detectors_.push_back(detector.id);
  out.detectors.push_back(std::move(detector));
  return true;
}

bool Reader::Top(const toml::table& root, Junction& out) {
  // The parts are read in an order where each may refer only to parts before it: arms, then
  // crosswalks, groups, conditional pairs and detectors.
  if (!Known(root, kTopKeys, "the file"))
    return false;
  // A name in the file replaces the one ParseJunction took from its caller.
  if (const toml::node* name = root.get("name")) {
    const std::string* text = Text(*name, "name");
    if (text == nullptr)
      return false;
    if (!IsName(*text)) {
      return Fail(name->source(), "name " + Quoted(*text) + ": 1 to " +
                                      std::to_string(kLongestName) + " printable ASCII characters");
    }
    out.name = *text;
  }
  const toml::node* speed = root.get("speed_limit");
  // speed_limit is required; its absence has no place in the file, so the error has no line.
  if (speed == nullptr)
    return Fail(toml::source_region{}, "the file has no speed_limit (km/h)");
  if (!NumberIn(*speed, "speed_limit", kLowestSpeedLimit, kHighestSpeedLimit, "km/h",
                out.speedLimit)) {
    return false;
  }
  if (const toml::node* radius = root.get("kerb_radius");
      radius != nullptr && !NumberIn(*radius, "kerb_radius", 0.0,
                                     junction::file::kLargestKerbRadius, "m", out.kerbRadius)) {
    return false;
  }
  if (const toml::node* ground = root.get("ground_centre");
      ground != nullptr && !GroundCentre(*ground, out)) {
    return false;
  }
  const toml::node* arms = root.get("arms");
  if (arms == nullptr)
    return Fail(toml::source_region{}, "the file has no arms: [[arms]]");
  std::vector<const toml::table*> armTables;
  if (!ArmTables(*arms, armTables))
    return false;
  for (const toml::table* arm : armTables) {
    if (!Arm(*arm, out))
      return false;
  }
  // Arm spacing and the mid-block shape need all arms read, so they come after the loop.
  if (!ArmsApart(armTables, out) || !MidBlock(armTables, out))
    return false;
  // Only presence is tested here; Tables then requires at least one crosswalk table.
  if (out.MidBlock() && root.get("crosswalks") == nullptr) {
    return Fail(armTables[0]->source(),
                "a junction of 2 arms is a crossing mid-block: it needs a crosswalk");
  }
  // Each later part names its key, its largest table count and the member that reads one of its
  // tables.
  struct Part {
    const char* key;
    std::size_t most;
    bool (Reader::*read)(const toml::table&, Junction&);
  };
  const Part parts[] = {{"crosswalks", junction::file::kMostCrosswalks, &Reader::Crosswalk},
                        {"groups", junction::file::kMostGroups, &Reader::Group},
                        {"conditional", junction::file::kMostGroups * junction::file::kMostGroups,
                         &Reader::Conditional},
                        {"detectors", junction::file::kMostDetectors, &Reader::Detector}};
  for (const Part& part : parts) {
    const toml::node* node = root.get(part.key);
    if (node == nullptr) {
      // Of these parts only groups is required.
      if (part.read == &Reader::Group)
        return Fail(toml::source_region{}, "the file has no groups: [[groups]]");
      continue;
    }
    std::vector<const toml::table*> tables;
    if (!Tables(*node, part.key, 1, part.most, tables))
      return false;
    for (const toml::table* table : tables) {
      if (!(this->*part.read)(*table, out))
        return false;
    }
    // Checked straight after groups, before pairs and detectors, so an unsignalled place is
    // reported before any later fault.
    if (part.read == &Reader::Group && !EveryPlaceSignalled())
      return false;
  }
  // Ground geometry is judged last, on a junction whose every table has passed.
  return Buildable(out);
}

}  // namespace

std::optional<Junction> ParseJunction(std::string_view text, const std::string& source,
                                      const std::string& name, std::string& error) {
  // toml++ parses Defused(text), not the text as given; a parse error is placed by line and
  // column, its description limited to kDescriptionBytes through Printable.
  const std::string defused = Defused(text);
  const toml::parse_result parsed = toml::parse(defused, source);
  if (!parsed) {
    const toml::source_position at = parsed.error().source().begin;
    error = Located(source, at.line, at.column,
                    Printable(parsed.error().description(), kDescriptionBytes));
    return std::nullopt;
  }
  Junction out;
  // The name from the caller stands unless the file gives its own.
  out.name = name;
  Reader reader(source, error);
  // The reader has already written the error through its reference.
  if (!reader.Top(parsed.table(), out))
    return std::nullopt;
  return out;
}

std::optional<Junction> ReadJunction(const std::string& path, std::string& error) {
  std::string text;
  std::string why;
  // Reading is bounded by kMostJunctionBytes; a failure is reported with the path in front of the
  // reason.
  if (!files::ReadBounded(path, kMostJunctionBytes, text, why)) {
    error = path + ": " + why;
    return std::nullopt;
  }
  // The default name comes from the path through NameOf, and the path also serves as the source
  // name in every error.
  return ParseJunction(text, path, NameOf(path), error);
}

}  // namespace programs
