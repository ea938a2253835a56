// The signal programs shipped in presets/, read from the repository as the program reads them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "programs/ProgramFile.h"

namespace shipped {

// Every preset, by name.
inline constexpr const char* kNames[] = {"classic", "de-50", "uk", "us-50"};

// The preset `name`; a failed expectation and an empty program when it cannot be read.
inline programs::SignalProgram Read(const std::string& name) {
  std::string error;
  std::optional<programs::SignalProgram> program =
      programs::ReadProgram(std::string(KZ_SOURCE_ROOT) + "/presets/" + name + ".toml", error);
  EXPECT_TRUE(program) << error;
  return program.value_or(programs::SignalProgram{});
}

}  // namespace shipped
