// Reading a signal program file with toml++: the file's tables walked against the format's field
// tables, every key the format does not know and every value out of range refused with its place.
#include "programs/ProgramFile.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "files/BoundedFile.h"
#include "junction/Junction.h"
#include "programs/Norms.h"
#include "programs/Stages.h"
#include "programs/TomlText.h"

namespace programs {
namespace {

// How far the double read for a decimal of whole milliseconds may lie from them, in ms: far
// below a millisecond, far above the rounding of any decimal up to the longest duration.
constexpr double kMillisSlack = 1e-6;
// How much of the parser's description an error quotes.
constexpr std::size_t kDescriptionBytes = 200;

// One duration of a group: its key, whether 0 s is allowed (a phase that may be left out), where
// it goes, and what it means.
template <typename Part>
struct Field {
  const char* key = "";
  bool mayBeZero = false;
  Millis Part::*member = nullptr;
  const char* meaning = "";
};

// Fields of [crossing.cars], each one required by GroupOf; only red_amber and all_red may be 0, so
// a norm without red-amber can still be met.
constexpr Field<CrossingTiming> kCrossingCars[] = {
    {"min_green", false, &CrossingTiming::carsMinGreen,
     "seconds of the cars' green before a request can end it"},
    {"request_check", false, &CrossingTiming::carsRequestCheck,
     "after that, every how many seconds the controller looks for a request"},
    {"amber", false, &CrossingTiming::carsAmber, "seconds of amber"},
    {"red_amber", true, &CrossingTiming::carsRedAmber,
     "seconds of red-amber before green; 0 where the norm has none"},
    {"all_red", true, &CrossingTiming::carsAllRed,
     "seconds of the cars' red before the pedestrians' green"},
};

// Fields of [crossing.pedestrians]; clearance may be 0, green may not.
constexpr Field<CrossingTiming> kCrossingPedestrians[] = {
    {"green", false, &CrossingTiming::pedGreen, "seconds of the pedestrians' green"},
    {"clearance", true, &CrossingTiming::pedClearance,
     "seconds of the pedestrians' red before the cars' red-amber (or green)"},
};

// Shared by cars_ew and cars_ns, so both directions must give the same four keys; Describe lists
// the pair once because both groups point at this one array.
constexpr Field<DirectionTiming> kDirectionCars[] = {
    {"red_amber", true, &DirectionTiming::carsRedAmber,
     "seconds of red-amber at the start of the direction's turn; 0 where the norm has none"},
    {"green", false, &DirectionTiming::carsGreen, "seconds of green"},
    {"amber", false, &DirectionTiming::carsAmber, "seconds of amber"},
    {"all_red", true, &DirectionTiming::carsAllRed,
     "seconds of red for all before the other direction's turn starts"},
};

// The only field of a crossroads pedestrian group; after both directions are read,
// PedestriansWithinTurn bounds it by that direction's cars' red-amber plus green.
constexpr Field<DirectionTiming> kDirectionPedestrians[] = {
    {"green", false, &DirectionTiming::pedGreen,
     "seconds of green from the start of the direction's turn, at most the cars' red-amber and "
     "green"},
};

// A stage's green, an intergreen given for a pair of groups, and the transition figures a program
// of stages may give instead of taking them from its norm.
constexpr Field<StageText> kStageGreen = {
    "green", false, &StageText::green, "seconds during which every group of the stage shows green"};

// The figures of an actuated stage, read before they are put into the stage.
struct ActuatedTimes {
  // Scratch figures Duration writes into; Actuated copies them into the stage only after min_green
  // ≤ max_green holds.
  Millis minGreen{0};
  Millis maxGreen{0};
  // Preset to kDefaultExtension before reading, so an absent extension keeps that value.
  Millis extension{0};
};

// Order matters: Actuated treats the first entry as the one that must be present (min_green), and
// Stage has already seen max_green before calling Actuated, so only extension may be missing.
constexpr Field<ActuatedTimes> kActuatedFields[] = {
    {"min_green", false, &ActuatedTimes::minGreen,
     "an actuated stage's shortest green, in seconds (with max_green)"},
    {"max_green", false, &ActuatedTimes::maxGreen,
     "makes the stage actuated: its longest green, in seconds, in place of green"},
    {"extension", false, &ActuatedTimes::extension,
     "an actuated stage's unit extension: seconds of green a loop's vehicle still keeps "
     "(optional; 3)"},
};

// The position of each word is the Recall value it stands for (Actuated casts the index), so
// reordering this list changes what a file's recall means.
constexpr const char* kRecalls[] = {"none", "min", "ped"};

// An intergreen of 0 s is accepted: the entering group may start as the clearing one ends.
constexpr Field<IntergreenText> kIntergreenTime = {
    "intergreen", true, &IntergreenText::time,
    "seconds from the end of the first group's green to the start of the second's"};

// Holds a [transitions] figure only long enough for Duration to write it through its member
// pointer; Transitions then copies it into the program.
struct TransitionTimes {
  Millis amber{0};
  Millis redAmber{0};
};

// The first entry must stay amber: Transitions picks program.amber or program.redAmber by whether
// the field is the address of the first entry.
constexpr Field<TransitionTimes> kTransitionFields[] = {
    {"amber", false, &TransitionTimes::amber,
     "seconds of amber of every traffic group whose green ends (optional; the norm's)"},
    {"red_amber", true, &TransitionTimes::redAmber,
     "seconds of red-amber before every traffic group's green, 0 for none (optional; the "
     "norm's)"},
};

// The group of one head in a junction's section: which fields it has and which part of the
// section's timing they set.
template <typename Whole, typename Part>
struct Group {
  // Key of the group's table inside its section; it must also be a head id of the built-in
  // junction, as Section checks.
  const char* head = "";
  std::span<const Field<Part>> fields;
  // Maps the whole timing of a section to the part this group's fields set; both crossing groups
  // map to the same struct, each crossroads group to one direction.
  Part& (*part)(Whole& whole) = nullptr;
};

// The crossing keeps cars and pedestrians in one timing, so both of its groups write into the
// whole.
CrossingTiming& WholeCrossing(CrossingTiming& timing) {
  return timing;
}
DirectionTiming& EastWest(CrossroadsTiming& timing) {
  return timing.eastWest;
}
DirectionTiming& NorthSouth(CrossroadsTiming& timing) {
  return timing.northSouth;
}

constexpr Group<CrossingTiming, CrossingTiming> kCrossingGroups[] = {
    {"cars", kCrossingCars, WholeCrossing},
    {"pedestrians", kCrossingPedestrians, WholeCrossing},
};

// East-west takes the first turn.
constexpr Group<CrossroadsTiming, DirectionTiming> kCrossroadsGroups[] = {
    {"cars_ew", kDirectionCars, EastWest},
    {"pedestrians_ew", kDirectionPedestrians, EastWest},
    {"cars_ns", kDirectionCars, NorthSouth},
    {"pedestrians_ns", kDirectionPedestrians, NorthSouth},
};

// The keys of the file's top level that are no section.
struct TopField {
  // Key at the top level of the file; Top accepts it beside the section keys.
  const char* key = "";
  const char* meaning = "";
};

// Used three ways: to accept top-level keys, to list them in the unknown-key error, and as the
// first entries of DescribeProgramFields.
constexpr TopField kTopFields[] = {
    {"name",
     "the program's name, up to 64 printable ASCII characters (optional; the file's name without "
     ".toml)"},
    {"norm", "the norm the program claims to follow: de, uk, us or none"},
    {"speed_limit", "the speed limit in km/h (10 to 130) the clearance times are for"},
};

// The word a file writes for no norm; NormOf stores it as an empty program.norm, not as this text.
constexpr const char* kNoNorm = "none";

// The name of each of `items`, listed.
template <typename Items, typename Name>
std::string ListedBy(const Items& items, Name name) {
  // Builds one name per item and joins them with Listed, e.g. three keys give "a, b and c".
  std::vector<std::string> names;
  for (const auto& item : items)
    names.emplace_back(name(item));
  return programs::Listed(names);
}

// Walks a parsed TOML table into a SignalProgram; every method returns false after writing exactly
// one located error into error_, and each caller returns at once, so only the first problem is
// reported.
class Reader {
 public:
  Reader(const std::string& source, std::string& error) : source_(source), error_(error) {}

  bool Top(const toml::table& root, SignalProgram& program);

 private:
  // Always false: the error at `where` (none when it has no line).
  bool Fail(const toml::source_region& where, const std::string& what) {
    error_ = Located(source_, where.begin.line, where.begin.column, what);
    return false;
  }
  // For errors that belong to no node, such as a missing top-level key; an empty region carries no
  // line.
  bool Fail(const std::string& what) { return Fail(toml::source_region{}, what); }

  // The string `node` holds, or null after the error that `key` must be one.
  const std::string* Text(const toml::node& node, const char* key);
  bool Name(const toml::node& node, SignalProgram& program);
  bool NormOf(const toml::node& node, SignalProgram& program);
  bool SpeedLimit(const toml::node& node, SignalProgram& program);
  // A number, integer or decimal, finite; `what` names it in errors.
  bool NumberOf(const toml::node& node, const std::string& what, double& value);
  template <typename Part>
  bool Duration(const toml::node& node, const Field<Part>& field, const std::string& group,
                Part& part);
  template <typename Whole, typename Part>
  bool Section(const toml::node& node, const char* section, junction::Kind kind,
               std::span<const Group<Whole, Part>> groups, Whole& whole);
  template <typename Whole, typename Part>
  bool GroupOf(const toml::table& table, const std::string& name, const Group<Whole, Part>& group,
               Whole& whole);
  bool PedestriansWithinTurn(const toml::table& section, const CrossroadsTiming& timing);
  // The keys of `table` are all among `keys`, or the error naming the first that is not.
  bool KnownKeys(const toml::table& table, const std::string& name,
                 std::initializer_list<const char*> keys);
  // The group id `node` holds, with its place; `what` names it in errors.
  bool GroupId(const toml::node& node, const std::string& what, GroupName& name);
  bool Stages(const toml::node& node, StageProgram& program);
  bool Stage(const toml::node& node, const std::string& name, StageText& stage);
  bool Actuated(const toml::table& table, const std::string& name, StageText& stage);
  bool Rest(const toml::node& node, StageProgram& program);
  bool Transitions(const toml::node& node, StageProgram& program);
  bool IntergreenOf(const toml::node& node, const std::string& name, IntergreenText& intergreen);

  // The file's name as used in errors, copied in so it stays valid; Top also copies it into
  // StageProgram.source.
  std::string source_;
  // Refers to the caller's string, so the Reader must not outlive it.
  std::string& error_;
};

// TOML integers are turned into doubles, so "3" and "3.0" are read alike; isfinite rejects the inf
// and nan values TOML allows among floats.
bool Reader::NumberOf(const toml::node& node, const std::string& what, double& value) {
  if (const auto* integer = node.as_integer()) {
    value = static_cast<double>(integer->get());
  } else if (const auto* floating = node.as_floating_point()) {
    value = floating->get();
  } else {
    return Fail(node.source(), what + " must be a number");
  }
  if (!std::isfinite(value))
    return Fail(node.source(), what + " = " + Number(value) + " is no number");
  return true;
}

// Points into the parsed node, so the pointer is only good while the parse result lives; on a
// non-string the error is already written when null comes back.
const std::string* Reader::Text(const toml::node& node, const char* key) {
  const auto* text = node.as_string();
  if (text == nullptr) {
    Fail(node.source(), std::string(key) + " must be a string");
    return nullptr;
  }
  return &text->get();
}

// Replaces the name ParseProgram took from the file's name; IsName decides what is acceptable, and
// the message gives the bound from kLongestName.
bool Reader::Name(const toml::node& node, SignalProgram& program) {
  const std::string* text = Text(node, "name");
  if (text == nullptr)
    return false;
  const std::string& name = *text;
  if (!IsName(name)) {
    return Fail(node.source(), "name " + Quoted(name) + ": 1 to " + std::to_string(kLongestName) +
                                   " printable ASCII characters");
  }
  program.name = name;
  return true;
}

// Only an id FindNorm knows, or the word for none, is taken; the error lists every id from
// NormIds.
bool Reader::NormOf(const toml::node& node, SignalProgram& program) {
  const std::string* text = Text(node, "norm");
  if (text == nullptr)
    return false;
  const std::string& norm = *text;
  if (norm == kNoNorm) {
    program.norm.clear();
    return true;
  }
  if (FindNorm(norm) == nullptr) {
    return Fail(node.source(), "unknown norm " + Quoted(norm) + ": the norms are " + NormIds(", ") +
                                   " and " + kNoNorm);
  }
  program.norm = norm;
  return true;
}

// Both bounds are inclusive: 10 and 130 are accepted, 9.9 is not.
bool Reader::SpeedLimit(const toml::node& node, SignalProgram& program) {
  double speed = 0.0;
  if (!NumberOf(node, "speed_limit", speed))
    return false;
  if (speed < kLowestSpeedLimit || speed > kHighestSpeedLimit) {
    return Fail(node.source(), "speed_limit = " + Number(speed) + ": out of the range " +
                                   Number(kLowestSpeedLimit) + " to " + Number(kHighestSpeedLimit) +
                                   " km/h");
  }
  program.speedLimit = speed;
  return true;
}

// Checks run in this order: number, not negative, not 0 unless allowed, not above
// kLongestDuration, not below 1 ms, whole milliseconds. E.g. 2.5 gives 2500 ms; 0.0004 rounds to 0
// and is refused as too short; 1.0005 gives 1000.5, rounds to 1001, and lies 0.5 ms away, so it is
// refused.
template <typename Part>
bool Reader::Duration(const toml::node& node, const Field<Part>& field, const std::string& group,
                      Part& part) {
  // The key and group name the value before it is known to be a number; `stated` below adds the
  // value once it is.
  const std::string what = std::string(field.key) + " in " + group;
  double seconds = 0.0;
  if (!NumberOf(node, what, seconds))
    return false;
  const std::string stated = std::string(field.key) + " = " + Number(seconds) + " in " + group;
  if (seconds < 0.0)
    return Fail(node.source(), stated + ": a duration cannot be negative");
  if (seconds == 0.0 && !field.mayBeZero)
    return Fail(node.source(), stated + ": this phase must last longer than 0 s");
  if (seconds > Seconds(kLongestDuration)) {
    return Fail(node.source(),
                stated + ": longer than " + Number(Seconds(kLongestDuration)) + " s (10 minutes)");
  }
  // A decimal such as 0.1 times 1000 does not come out exactly 100, so the comparison below allows
  // kMillisSlack of difference instead of asking for equality.
  const double millis = seconds * 1000.0;
  const double whole = std::round(millis);
  if (seconds > 0.0 && whole == 0.0)
    return Fail(node.source(), stated + ": shorter than 0.001 s, the shortest a phase can last");
  if (std::abs(millis - whole) > kMillisSlack)
    return Fail(node.source(), stated + ": not a whole number of milliseconds");
  part.*field.member = Millis{static_cast<Millis::rep>(whole)};
  return true;
}

// Two passes: the first refuses any key the group does not know, the second asks for every field,
// so no field of a section's group is optional. A failure part way leaves the part half written;
// Top then drops the whole timing.
template <typename Whole, typename Part>
bool Reader::GroupOf(const toml::table& table, const std::string& name,
                     const Group<Whole, Part>& group, Whole& whole) {
  for (auto&& [key, value] : table) {
    bool known = false;
    for (const Field<Part>& field : group.fields)
      known = known || key.str() == field.key;
    if (!known) {
      return Fail(key.source(),
                  "unknown key " + Quoted(key.str()) + " in " + name + ": its keys are " +
                      ListedBy(group.fields, [](const Field<Part>& f) { return f.key; }));
    }
  }
  // Resolved once, since every field of a group writes into the same part.
  Part& part = group.part(whole);
  for (const Field<Part>& field : group.fields) {
    const toml::node* value = table.get(field.key);
    if (value == nullptr)
      return Fail(table.source(), name + " has no " + field.key);
    if (!Duration(*value, field, name, part))
      return false;
  }
  return true;
}

// The keys of the section must be head ids of the built-in junction of `kind`, then each group in
// `groups` must be present and a table; an error in the first pass names every head of that
// junction.
template <typename Whole, typename Part>
bool Reader::Section(const toml::node& node, const char* section, junction::Kind kind,
                     std::span<const Group<Whole, Part>> groups, Whole& whole) {
  const toml::table* table = node.as_table();
  if (table == nullptr)
    return Fail(node.source(), std::string(section) + " must be a table: [" + section + "]");
  const junction::Description& junction = junction::Describe(kind);
  for (auto&& [key, value] : *table) {
    const std::string head(key.str());
    // A key holding a NUL byte would reach HeadIndex shortened at the NUL and could match a real
    // head, so a key whose length differs from its C string's is refused too.
    if (junction.HeadIndex(head.c_str()) >= junction.HeadCount() ||
        head.size() != std::strlen(head.c_str())) {
      return Fail(key.source(),
                  "the " + std::string(junction.title) + " has no head " + Quoted(key.str()) +
                      ": its heads are " +
                      ListedBy(junction.heads, [](const junction::Head& h) { return h.id; }));
    }
  }
  for (const Group<Whole, Part>& group : groups) {
    const std::string name = "[" + std::string(section) + "." + group.head + "]";
    const toml::node* value = table->get(group.head);
    if (value == nullptr)
      return Fail(table->source(), "[" + std::string(section) + "] has no group " + name);
    if (!value->is_table())
      return Fail(value->source(), name + " must be a table");
    if (!GroupOf(*value->as_table(), name, group, whole))
      return false;
  }
  return true;
}

// At the crossroads the pedestrians walk within their cars' red-amber and green: walking on into
// the cars' amber and red would let them walk while the other direction starts.
bool Reader::PedestriansWithinTurn(const toml::table& section, const CrossroadsTiming& timing) {
  for (const auto& [head, direction] : {std::pair{"pedestrians_ew", &timing.eastWest},
                                        std::pair{"pedestrians_ns", &timing.northSouth}}) {
    const Millis limit = direction->carsRedAmber + direction->carsGreen;
    if (direction->pedGreen <= limit)
      continue;
    const toml::node* green = section.at_path(std::string(head) + ".green").node();
    return Fail(green != nullptr ? green->source() : section.source(),
                "green = " + Number(Seconds(direction->pedGreen)) + " in [crossroads." + head +
                    "]: longer than the cars' red-amber and green (" +
                    Number(Seconds(direction->carsRedAmber)) + " + " +
                    Number(Seconds(direction->carsGreen)) + " = " + Number(Seconds(limit)) + " s)");
  }
  return true;
}

// The line and column of a node's start, kept with the parsed stage text so later checks can place
// their errors in the file.
Place PlaceOf(const toml::node& node) {
  return Place{node.source().begin.line, node.source().begin.column};
}

bool Reader::KnownKeys(const toml::table& table, const std::string& name,
                       std::initializer_list<const char*> keys) {
  for (auto&& [key, value] : table) {
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key.str() == k; })) {
      return Fail(key.source(), "unknown key " + Quoted(key.str()) + " in " + name +
                                    ": its keys are " +
                                    ListedBy(keys, [](const char* k) { return k; }));
    }
  }
  return true;
}

// Only the form of the id is checked here, by IsName; whether a junction has such a group is not
// decided in this file.
bool Reader::GroupId(const toml::node& node, const std::string& what, GroupName& name) {
  const auto* text = node.as_string();
  if (text == nullptr)
    return Fail(node.source(), what + " must be a group's id, a string");
  if (!IsName(text->get()))
    return Fail(node.source(), what + " " + Quoted(text->get()) + " is no group's id");
  name = GroupName{text->get(), PlaceOf(node)};
  return true;
}

// Unknown keys are refused first, then groups (1 to kMaxHeads ids, kept in the file's order with
// duplicates not refused here), then max_green decides between an actuated stage and a fixed one
// with green.
bool Reader::Stage(const toml::node& node, const std::string& name, StageText& stage) {
  const toml::table* table = node.as_table();
  if (table == nullptr)
    return Fail(node.source(), name + " must be a table");
  if (!KnownKeys(*table, name,
                 {"groups", kStageGreen.key, "min_green", "max_green", "extension", "recall"})) {
    return false;
  }
  stage.place = PlaceOf(node);
  const toml::node* groups = table->get("groups");
  if (groups == nullptr)
    return Fail(table->source(), name + " has no groups");
  const toml::array* list = groups->as_array();
  if (list == nullptr || list->empty() || list->size() > junction::kMaxHeads) {
    return Fail(groups->source(), "groups in " + name + " must be a list of 1 to " +
                                      std::to_string(junction::kMaxHeads) + " group ids");
  }
  for (const toml::node& group : *list) {
    GroupName id;
    if (!GroupId(group, "a group in " + name, id))
      return false;
    stage.groups.push_back(std::move(id));
  }
  // Looked up before the branch so the conflict error can point at the green key itself.
  const toml::node* green = table->get(kStageGreen.key);
  if (table->get("max_green") != nullptr) {
    if (green != nullptr) {
      return Fail(green->source(), name + " has max_green: an actuated stage has no green, a " +
                                       "fixed one no max_green");
    }
    return Actuated(*table, name, stage);
  }
  // A fixed stage may not carry any of the actuated-only keys; the first one found is named.
  for (const char* key : {"min_green", "extension", "recall"}) {
    if (const toml::node* value = table->get(key)) {
      return Fail(value->source(), std::string(key) + " in " + name +
                                       " is for an actuated stage, which has a max_green");
    }
  }
  if (green == nullptr)
    return Fail(table->source(), name + " has no green");
  return Duration(*green, kStageGreen, name, stage);
}

// Example: min_green 10 with max_green 8 is refused; min_green equal to max_green is allowed, and
// an absent extension stays at kDefaultExtension.
bool Reader::Actuated(const toml::table& table, const std::string& name, StageText& stage) {
  ActuatedTimes times;
  times.extension = kDefaultExtension;
  for (const Field<ActuatedTimes>& field : kActuatedFields) {
    const toml::node* value = table.get(field.key);
    if (value == nullptr && &field == &kActuatedFields[0])
      return Fail(table.source(), name + " has max_green but no min_green");
    if (value != nullptr && !Duration(*value, field, name, times))
      return false;
  }
  if (times.minGreen > times.maxGreen) {
    // Cannot be null: the loop above has already refused a stage without min_green.
    return Fail(table.get("min_green")->source(),
                "min_green = " + Number(Seconds(times.minGreen)) + " in " + name +
                    ": longer than its max_green (" + Number(Seconds(times.maxGreen)) + " s)");
  }
  stage.minGreen = times.minGreen;
  stage.maxGreen = times.maxGreen;
  stage.extension = times.extension;
  // Optional; a value that is no string gets the same error as an unknown word.
  if (const toml::node* recall = table.get("recall")) {
    const auto* text = recall->as_string();
    const auto* known = text == nullptr ? std::end(kRecalls)
                                        : std::find(std::begin(kRecalls), std::end(kRecalls),
                                                    std::string_view(text->get()));
    if (known == std::end(kRecalls)) {
      return Fail(recall->source(),
                  "recall in " + name + " must be one of " +
                      ListedBy(kRecalls, [](const char* word) { return Quoted(word); }));
    }
    stage.recall = static_cast<Recall>(known - std::begin(kRecalls));
    stage.recallPlace = PlaceOf(*recall);
  }
  return true;
}

// Must run after Stages, since it reads the stages to see if any is actuated. The number counts
// from 1 and is stored from 0: rest = 2 with three stages gives index 1. A decimal such as 2.0 is
// refused, as it is no integer.
bool Reader::Rest(const toml::node& node, StageProgram& program) {
  const auto* number = node.as_integer();
  const bool actuated = std::any_of(program.stages.begin(), program.stages.end(),
                                    [](const StageText& stage) { return stage.Actuated(); });
  if (!actuated)
    return Fail(node.source(), "rest is for a program with an actuated stage (one with max_green)");
  if (number == nullptr || number->get() < 1 ||
      number->get() > static_cast<std::int64_t>(program.stages.size())) {
    return Fail(node.source(), "rest must be the number of one of the " +
                                   std::to_string(program.stages.size()) + " stages, from 1");
  }
  program.rest = static_cast<std::size_t>(number->get() - 1);
  program.restPlace = PlaceOf(node);
  return true;
}

// The error for too many stages is placed at the first extra one; each stage is named "[[stages]]
// k" with k counting from 1, as errors quote it.
bool Reader::Stages(const toml::node& node, StageProgram& program) {
  const toml::array* stages = node.as_array();
  if (stages == nullptr || stages->empty() || !stages->is_array_of_tables())
    return Fail(node.source(), "stages must be a list of tables: [[stages]]");
  if (stages->size() > kMostStages) {
    return Fail(stages->get(kMostStages)->source(),
                "more than " + std::to_string(kMostStages) + " stages");
  }
  // The program's place is that of its first stage, for errors about the program as a whole.
  program.place = PlaceOf(*stages->get(0));
  for (std::size_t k = 0; k < stages->size(); ++k) {
    StageText stage;
    if (!Stage(*stages->get(k), "[[stages]] " + std::to_string(k + 1), stage))
      return false;
    program.stages.push_back(std::move(stage));
  }
  return true;
}

// Both from and to must be present and group ids; an intergreen of 0 is allowed, as its field
// says.
bool Reader::IntergreenOf(const toml::node& node, const std::string& name,
                          IntergreenText& intergreen) {
  const toml::table* table = node.as_table();
  if (table == nullptr)
    return Fail(node.source(), name + " must be a table");
  if (!KnownKeys(*table, name, {"from", "to", kIntergreenTime.key}))
    return false;
  for (const auto& [key, id] :
       {std::pair{"from", &intergreen.clearing}, std::pair{"to", &intergreen.entering}}) {
    const toml::node* value = table->get(key);
    if (value == nullptr)
      return Fail(table->source(), name + " has no " + key);
    if (!GroupId(*value, std::string(key) + " in " + name, *id))
      return false;
  }
  const toml::node* time = table->get(kIntergreenTime.key);
  if (time == nullptr)
    return Fail(table->source(), name + " has no intergreen");
  return Duration(*time, kIntergreenTime, name, intergreen);
}

// amber and red_amber are optional and only written when present, so an absent one leaves the
// program's own value untouched.
bool Reader::Transitions(const toml::node& node, StageProgram& program) {
  const toml::table* table = node.as_table();
  if (table == nullptr)
    return Fail(node.source(), "transitions must be a table: [transitions]");
  if (!KnownKeys(*table, "[transitions]", {"amber", "red_amber", "intergreens"}))
    return false;
  TransitionTimes times;
  for (const Field<TransitionTimes>& field : kTransitionFields) {
    const toml::node* value = table->get(field.key);
    if (value == nullptr)
      continue;
    if (!Duration(*value, field, "[transitions]", times))
      return false;
    (&field == &kTransitionFields[0] ? program.amber : program.redAmber) = times.*field.member;
  }
  const toml::node* intergreens = table->get("intergreens");
  if (intergreens == nullptr)
    return true;
  const toml::array* list = intergreens->as_array();
  // The number of ordered pairs of distinct groups: with 4 heads, 4 × 3 = 12 intergreens at most.
  // Repeated pairs are not refused here.
  const std::size_t most = junction::kMaxHeads * (junction::kMaxHeads - 1);
  if (list == nullptr || !list->is_array_of_tables() || list->size() > most) {
    return Fail(intergreens->source(), "intergreens in [transitions] must be a list of up to " +
                                           std::to_string(most) + " tables");
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    IntergreenText intergreen;
    if (!IntergreenOf(*list->get(i), "intergreen " + std::to_string(i + 1) + " in [transitions]",
                      intergreen)) {
      return false;
    }
    program.intergreens.push_back(std::move(intergreen));
  }
  return true;
}

// Unknown keys are refused across the whole root before any value is read; then norm and
// speed_limit are required, name is optional, and transitions and rest need [[stages]]. Stages are
// read before transitions and rest, since Rest looks at them. A file may hold several sections,
// and each is read into its own member of the program.
bool Reader::Top(const toml::table& root, SignalProgram& program) {
  for (auto&& [key, value] : root) {
    // Section keys are matched by their bare names, because they are tables and not kTopFields
    // entries; the error lists them in bracket form.
    bool known = key.str() == "crossing" || key.str() == "crossroads" || key.str() == "stages" ||
                 key.str() == "transitions" || key.str() == "rest";
    for (const TopField& field : kTopFields)
      known = known || key.str() == field.key;
    if (!known) {
      std::vector<std::string> keys;
      for (const TopField& field : kTopFields)
        keys.push_back(field.key);
      keys.insert(keys.end(),
                  {"rest", "[crossing]", "[crossroads]", "[[stages]]", "[transitions]"});
      return Fail(key.source(),
                  "unknown key " + Quoted(key.str()) + ": the keys are " + programs::Listed(keys));
    }
  }
  if (const toml::node* name = root.get("name"); name != nullptr && !Name(*name, program))
    return false;
  const toml::node* norm = root.get("norm");
  if (norm == nullptr)
    return Fail("the file has no norm (de, uk, us or none)");
  if (!NormOf(*norm, program))
    return false;
  const toml::node* speed = root.get("speed_limit");
  if (speed == nullptr)
    return Fail("the file has no speed_limit (km/h)");
  if (!SpeedLimit(*speed, program))
    return false;
  const toml::node* crossing = root.get("crossing");
  const toml::node* crossroads = root.get("crossroads");
  const toml::node* stages = root.get("stages");
  const toml::node* transitions = root.get("transitions");
  const toml::node* rest = root.get("rest");
  if (transitions != nullptr && stages == nullptr)
    return Fail(transitions->source(), "[transitions] without [[stages]]");
  if (rest != nullptr && stages == nullptr)
    return Fail(rest->source(), "rest without [[stages]]");
  if (crossing == nullptr && crossroads == nullptr && stages == nullptr)
    return Fail("the file has neither [crossing], [crossroads] nor [[stages]]");
  if (stages != nullptr) {
    StageProgram staged;
    // Copied so the stage program can place its own later errors in this file.
    staged.source = source_;
    if (!Stages(*stages, staged))
      return false;
    if (transitions != nullptr && !Transitions(*transitions, staged))
      return false;
    if (rest != nullptr && !Rest(*rest, staged))
      return false;
    program.stages = std::move(staged);
  }
  if (crossing != nullptr) {
    CrossingTiming timing;
    if (!Section<CrossingTiming, CrossingTiming>(*crossing, "crossing", junction::Kind::crossing,
                                                 kCrossingGroups, timing)) {
      return false;
    }
    program.crossing = timing;
  }
  if (crossroads != nullptr) {
    CrossroadsTiming timing;
    if (!Section<CrossroadsTiming, DirectionTiming>(
            *crossroads, "crossroads", junction::Kind::crossroads, kCrossroadsGroups, timing) ||
        !PedestriansWithinTurn(*crossroads->as_table(), timing)) {
      return false;
    }
    program.crossroads = timing;
  }
  return true;
}

// Groups whose field arrays share one data pointer are gathered under the first of them. E.g. at
// the crossroads, cars_ew (g = 0) and cars_ns (g = 2) share fields: at g = 0 both names go into
// one entry; at g = 2, other = 0 < 2 makes `first` false, so nothing is repeated.
template <typename Whole, typename Part>
void Describe(std::span<const Group<Whole, Part>> groups, const char* section,
              std::vector<ProgramField>& out) {
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // Groups that share their fields are listed together, at the first of them.
    std::string names;
    bool first = true;
    for (std::size_t other = 0; other < groups.size(); ++other) {
      if (groups[other].fields.data() != groups[g].fields.data())
        continue;
      first = first && other >= g;
      names.append(names.empty() ? "[" : ", [").append(section).append(".");
      names.append(groups[other].head).append("]");
    }
    if (!first)
      continue;
    for (const Field<Part>& field : groups[g].fields)
      out.push_back({names + " " + field.key, field.meaning});
  }
}

}  // namespace

// A parse error is placed at toml++'s position, with its description cut to kDescriptionBytes by
// Printable; otherwise the name passed in stands unless the file's name key replaces it.
std::optional<SignalProgram> ParseProgram(std::string_view text, const std::string& source,
                                          const std::string& name, std::string& error) {
  const std::string defused = Defused(text);
  const toml::parse_result parsed = toml::parse(defused, source);
  // Made before the check so it shares `error`; Top writes into it on failure.
  Reader reader(source, error);
  if (!parsed) {
    const toml::source_position at = parsed.error().source().begin;
    error = Located(source, at.line, at.column,
                    Printable(parsed.error().description(), kDescriptionBytes));
    return std::nullopt;
  }
  SignalProgram program;
  program.name = name;
  if (!reader.Top(parsed.table(), program))
    return std::nullopt;
  return program;
}

// Reads at most kMostProgramBytes; a read error is prefixed with the path, and the program's
// default name is NameOf(path).
std::optional<SignalProgram> ReadProgram(const std::string& path, std::string& error) {
  std::string text;
  std::string why;
  if (!files::ReadBounded(path, kMostProgramBytes, text, why)) {
    error = path + ": " + why;
    return std::nullopt;
  }
  return ParseProgram(text, path, NameOf(path), error);
}

// Joins with commas and "and" before the last: {"a", "b", "c"} gives "a, b and c", one name gives
// it alone, none gives "".
std::string Listed(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i)
    out.append(i == 0 ? "" : i + 1 == names.size() ? " and " : ", ").append(names[i]);
  return out;
}

// Lists every key of the format with its meaning: the top-level keys, then both sections from
// their group tables, then the stage, rest and transition keys in the order a file gives them.
std::vector<ProgramField> DescribeProgramFields() {
  std::vector<ProgramField> fields;
  for (const TopField& field : kTopFields)
    fields.push_back({field.key, field.meaning});
  Describe<CrossingTiming, CrossingTiming>(kCrossingGroups, "crossing", fields);
  Describe<CrossroadsTiming, DirectionTiming>(kCrossroadsGroups, "crossroads", fields);
  fields.push_back({"[[stages]] groups",
                    "the signal groups of a junction file that show green together, by id; the "
                    "stages follow in the file's order, the last followed by the first"});
  fields.push_back({"[[stages]] " + std::string(kStageGreen.key), kStageGreen.meaning});
  for (const Field<ActuatedTimes>& field : kActuatedFields)
    fields.push_back({"[[stages]] " + std::string(field.key), field.meaning});
  fields.push_back({"[[stages]] recall",
                    "what calls an actuated stage every cycle: none, min (its vehicle groups) or "
                    "ped (its pedestrian groups) (optional; none)"});
  fields.push_back({"rest",
                    "the number of the stage (from 1) an actuated program rests in "
                    "without demand (optional; 1)"});
  for (const Field<TransitionTimes>& field : kTransitionFields)
    fields.push_back({"[transitions] " + std::string(field.key), field.meaning});
  fields.push_back({"[[transitions.intergreens]] from, to",
                    "the group whose green ends and the group whose green starts"});
  fields.push_back({"[[transitions.intergreens]] " + std::string(kIntergreenTime.key),
                    std::string(kIntergreenTime.meaning) +
                        " (optional per pair; the norm's, from the junction's geometry)"});
  return fields;
}

}  // namespace programs
