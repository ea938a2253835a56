// The options of this run.
#include "app/run_options.h"

#include <utility>

namespace {

ProgramOptions& Stored() {
  static ProgramOptions options;
  return options;
}

std::optional<programs::SignalProgram>& StoredProgram() {
  static std::optional<programs::SignalProgram> program;
  return program;
}

}  // namespace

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
