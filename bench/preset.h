// The presets shipped in presets/, read from the repository as the program reads them, for the
// benchmark programs.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "programs/ProgramFile.h"

// The preset `name`; none, with a line on standard error naming `program`, when it cannot be read.
inline std::optional<programs::SignalProgram> ShippedPreset(const char* program,
                                                            const std::string& name) {
  std::string error;
  std::optional<programs::SignalProgram> preset =
      programs::ReadProgram(std::string(KZ_SOURCE_ROOT) + "/presets/" + name + ".toml", error);
  if (!preset)
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
  return preset;
}
