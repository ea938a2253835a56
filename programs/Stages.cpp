// Resolving a program of stages against its junction, and the default program of a junction.
#include "programs/Stages.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "programs/Norms.h"
#include "programs/ProgramFile.h"
#include "programs/TomlText.h"

namespace programs {
namespace {

// Resolves one stage text against one junction. It holds the text, the junction and the caller's
// error line by reference, so it must not outlive them. ResolveStages runs Stages, then
// Intergreens, on one plan; each returns false at the first broken rule with that line in the
// error.
class Resolver {
 public:
  Resolver(const StageProgram& text, const junction::Description& junction, std::string& error)
      : text_(text), junction_(junction), error_(error) {}

  bool Stages(StagePlan& plan);
  bool Intergreens(const Norm& norm, double speedLimit, StagePlan& plan);

 private:
  // The figures of actuated `stage` into `resolved`, once its heads are known.
  bool Actuated(const StageText& stage, const std::string& where, StagePlan::Stage& resolved);
  // Always false: the error at `place`.
  bool Fail(const Place& place, const std::string& what) {
    error_ = Located(text_.source, place.line, place.column, what);
    return false;
  }
  // The head `name` names, or HeadCount() after the error that there is none.
  std::size_t Head(const GroupName& name, const std::string& where);
  std::string Label(std::size_t head) const { return Quoted(junction_.heads[head].id); }

  const StageProgram& text_;
  const junction::Description& junction_;
  std::string& error_;
};

// The lookup is handed the name as a C string. So a name is taken only when the lookup finds a
// head and the name holds no NUL byte; any other name fails, and the error lists every group of
// the junction in its order.
std::size_t Resolver::Head(const GroupName& name, const std::string& where) {
  const std::size_t head = junction_.HeadIndex(name.id.c_str());
  if (head < junction_.HeadCount() && name.id.find('\0') == std::string::npos)
    return head;
  std::vector<std::string> ids;
  for (const junction::Head& h : junction_.heads)
    ids.emplace_back(h.id);
  Fail(name.place, where + " names group " + Quoted(name.id) + ", which the junction " +
                       Quoted(junction_.id) + " does not have: its groups are " + Listed(ids));
  // HeadCount() stands for no head: callers test for an index at or past it and return false with
  // the error already set.
  return junction_.HeadCount();
}

// Reads *stage.minGreen and *stage.maxGreen without a check, so it relies on both being set. It
// must also run after resolved.heads is filled, since the recall and detector checks look only at
// those heads.
bool Resolver::Actuated(const StageText& stage, const std::string& where,
                        StagePlan::Stage& resolved) {
  resolved.actuated = true;
  resolved.minGreen = *stage.minGreen;
  resolved.maxGreen = *stage.maxGreen;
  resolved.extension = stage.extension.value_or(kDefaultExtension);
  resolved.recall = stage.recall;
  const auto has = [&](junction::Stream stream) {
    return std::any_of(resolved.heads.begin(), resolved.heads.end(),
                       [&](std::size_t head) { return junction_.heads[head].stream == stream; });
  };
  if (stage.recall == Recall::min && !has(junction::Stream::vehicles))
    return Fail(stage.recallPlace, where + ": recall = \"min\" needs a vehicle group in it");
  if (stage.recall == Recall::ped && !has(junction::Stream::pedestrians))
    return Fail(stage.recallPlace, where + ": recall = \"ped\" needs a pedestrian group in it");
  // A stage counts as detected when any detector of the junction sits on one of its heads.
  const bool detected = std::any_of(
      junction_.detectors.begin(), junction_.detectors.end(), [&](const junction::Detector& d) {
        return std::find(resolved.heads.begin(), resolved.heads.end(), d.head) !=
               resolved.heads.end();
      });
  if (stage.recall == Recall::none && !detected) {
    return Fail(stage.place, where +
                                 " is actuated, but none of its groups has a detector in the "
                                 "junction " +
                                 Quoted(junction_.id) +
                                 ": nothing could call it; give it a recall");
  }
  return true;
}

bool Resolver::Stages(StagePlan& plan) {
  // Marks each head that some stage turns green. It is checked only after every stage, so an error
  // inside a stage is reported before a group that is green nowhere.
  std::vector<bool> green(junction_.HeadCount(), false);
  for (std::size_t k = 0; k < text_.stages.size(); ++k) {
    const StageText& stage = text_.stages[k];
    const std::string where = "stage " + std::to_string(k + 1);
    StagePlan::Stage resolved;
    // An actuated stage's green is its maxGreen; a stage without one keeps the file's green.
    resolved.green = stage.maxGreen.value_or(stage.green);
    for (const GroupName& name : stage.groups) {
      const std::size_t head = Head(name, where);
      if (head >= junction_.HeadCount())
        return false;
      // Each new head is compared with every head already in the stage, duplicates first, so a
      // head is never tested for conflict with itself. E.g. groups a, b, a fails at the second a,
      // as named twice.
      for (const std::size_t other : resolved.heads) {
        if (other == head)
          return Fail(name.place, where + " names group " + Label(head) + " twice");
        if (junction::Conflicting(junction_, other, head)) {
          return Fail(name.place, where + ": groups " + Label(other) + " and " + Label(head) +
                                      " cannot be green together: their paths cross");
        }
      }
      resolved.heads.push_back(head);
      green[head] = true;
    }
    // Sorted only after the checks, so errors follow the file's order while the plan holds each
    // stage's heads in ascending order.
    std::sort(resolved.heads.begin(), resolved.heads.end());
    if (stage.Actuated() && !Actuated(stage, where, resolved))
      return false;
    plan.actuated = plan.actuated || resolved.actuated;
    plan.stages.push_back(std::move(resolved));
  }
  plan.rest = text_.rest.value_or(0);
  // Heads are checked in index order, so the error names the lowest head that is green in no
  // stage, and it points at the program as a whole.
  for (std::size_t head = 0; head < junction_.HeadCount(); ++head) {
    if (!green[head])
      return Fail(text_.place, "group " + Label(head) + " is green in no stage");
  }
  return true;
}

bool Resolver::Intergreens(const Norm& norm, double speedLimit, StagePlan& plan) {
  // Marks each ordered pair (clearing, entering) that the file sets. A pair given twice is
  // refused, and the figures computed below never overwrite the file's.
  std::vector<std::vector<bool>> given(junction_.HeadCount(),
                                       std::vector<bool>(junction_.HeadCount(), false));
  for (const IntergreenText& intergreen : text_.intergreens) {
    const std::size_t clearing = Head(intergreen.clearing, "an intergreen");
    if (clearing >= junction_.HeadCount())
      return false;
    const std::size_t entering = Head(intergreen.entering, "an intergreen");
    if (entering >= junction_.HeadCount())
      return false;
    if (clearing == entering) {
      return Fail(intergreen.entering.place,
                  "an intergreen from group " + Label(clearing) + " to itself");
    }
    if (given[clearing][entering]) {
      return Fail(intergreen.entering.place, "the intergreen from " + Label(clearing) + " to " +
                                                 Label(entering) + " is given twice");
    }
    given[clearing][entering] = true;
    // A given intergreen is stored whether or not the two paths cross.
    plan.intergreens[clearing][entering] = intergreen.time;
  }
  // Every ordered pair of distinct, crossing heads that the file left out takes the norm's
  // required figure. Direction counts: a file giving only a to b still gets b to a computed. Pairs
  // that neither cross nor were given stay as the plan had them.
  for (std::size_t clearing = 0; clearing < junction_.HeadCount(); ++clearing) {
    for (std::size_t entering = 0; entering < junction_.HeadCount(); ++entering) {
      if (clearing == entering || given[clearing][entering] ||
          !junction::Conflicting(junction_, clearing, entering)) {
        continue;
      }
      plan.intergreens[clearing][entering] =
          RequiredIntergreen(junction_, norm, speedLimit, clearing, entering).required;
    }
  }
  return true;
}

}  // namespace

bool ResolveStages(SignalProgram& program, const junction::Description& junction,
                   std::string& error) {
  if (!program.stages) {
    error = program.name + ": the program has no stages";
    return false;
  }
  const StageProgram& text = *program.stages;
  const Norm* norm = FindNorm(program.norm.empty() ? kStagesFallbackNorm : program.norm);
  auto plan = std::make_shared<StagePlan>();
  plan->junction = &junction;
  std::string why;
  // The norm's amber is computed even when the file gives one, since value_or evaluates its
  // argument before choosing.
  plan->amber = text.amber.value_or(RequiredAmber(*norm, program.speedLimit, why));
  plan->redAmber = text.redAmber.value_or(RequiredRedAmber(*norm));
  Resolver resolver(text, junction, error);
  // Intergreens runs only when every stage resolved; on either failure program.stagePlan is left
  // as it was.
  if (!resolver.Stages(*plan) || !resolver.Intergreens(*norm, program.speedLimit, *plan))
    return false;
  program.stagePlan = std::move(plan);
  return true;
}

// Packs heads first-fit. E.g. with three heads where 0 and 1 cross and 2 crosses neither: head 0
// opens stage 1, head 1 opens stage 2, and head 2 joins stage 1, giving stages {0, 2} and {1}.
SignalProgram DefaultStageProgram(const junction::Description& junction, double speedLimit) {
  const Norm& norm = *FindNorm(kStagesFallbackNorm);
  SignalProgram program;
  program.name = "default";
  program.norm = norm.id;
  program.speedLimit = speedLimit;
  StageProgram stages;
  std::vector<std::vector<std::size_t>> packed;
  for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
    auto free = std::find_if(packed.begin(), packed.end(), [&](const auto& heads) {
      return std::none_of(heads.begin(), heads.end(), [&](std::size_t other) {
        return junction::Conflicting(junction, other, head);
      });
    });
    if (free == packed.end())
      free = packed.insert(packed.end(), std::vector<std::size_t>{});
    free->push_back(head);
  }
  for (const std::vector<std::size_t>& heads : packed) {
    StageText stage;
    stage.green = kDefaultStageGreen;
    for (const std::size_t head : heads) {
      stage.groups.push_back(GroupName{junction.heads[head].id, Place{}});
      stage.green = std::max(stage.green, RequiredGreen(junction, norm, head));
    }
    stages.stages.push_back(std::move(stage));
  }
  stages.source = program.name;
  program.stages = std::move(stages);
  std::string error;
  ResolveStages(program, junction, error);
  return program;
}

}  // namespace programs
