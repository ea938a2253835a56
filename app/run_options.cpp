// The options of this run.
#include "app/run_options.h"

namespace {

ProgramOptions& Stored() {
  static ProgramOptions options;
  return options;
}

}  // namespace

void SetRunOptions(const ProgramOptions& options) {
  Stored() = options;
}

const ProgramOptions& RunOptions() {
  return Stored();
}
