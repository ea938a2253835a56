// The options of this run.
#include "app/run_options.h"

#include <utility>

namespace {

ProgramOptions& Stored() {
  // Each store is a function-local static built on first use, so a read before any set returns the
  // defaults.
  static ProgramOptions options;
  return options;
}

std::optional<programs::SignalProgram>& StoredProgram() {
  static std::optional<programs::SignalProgram> program;
  return program;
}

std::vector<junction::Kind>& StoredJunctions() {
  static std::vector<junction::Kind> junctions;
  return junctions;
}

std::vector<RunJunction>& StoredFiles() {
  static std::vector<RunJunction> files;
  return files;
}

}  // namespace

void SetRunJunctions(std::vector<RunJunction> junctions) {
  // The kinds are kept as a separate contiguous list, rebuilt on every call, so RunJunctions can
  // hand out a span over them.
  StoredFiles() = std::move(junctions);
  StoredJunctions().clear();
  for (const RunJunction& junction : StoredFiles())
    StoredJunctions().push_back(junction.kind);
}

const std::vector<junction::Kind>& RunGivenJunctions() {
  return StoredJunctions();
}

std::span<const junction::Kind> RunJunctions() {
  const std::vector<junction::Kind>& junctions = StoredJunctions();
  // With none set, the span points at the built-in junction::kKinds. Otherwise it points into
  // stored data and stays valid only until the next SetRunJunctions.
  if (junctions.empty())
    return junction::kKinds;
  return junctions;
}

junction::Kind RunStart() {
  const std::vector<junction::Kind>& junctions = StoredJunctions();
  // With no junctions set, the start comes from the --system option.
  return junctions.empty() ? RunOptions().system : junctions.front();
}

void SetRunOptions(const ProgramOptions& options) {
  Stored() = options;
}

const ProgramOptions& RunOptions() {
  return Stored();
}

void SetRunProgram(std::optional<programs::SignalProgram> program) {
  StoredProgram() = std::move(program);
}

const programs::SignalProgram* RunProgram() {
  const std::optional<programs::SignalProgram>& program = StoredProgram();
  return program ? &*program : nullptr;
}

// A linear search. A kind not read from a file gets RunProgram(), which may be null, and the
// returned pointer lasts only until the next SetRunJunctions.
const programs::SignalProgram* RunProgramFor(junction::Kind kind) {
  for (const RunJunction& junction : StoredFiles()) {
    if (junction.kind == kind)
      return &junction.program;
  }
  return RunProgram();
}
