// The signal programs shipped in presets/, read from the repository as the program reads them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "programs/ProgramFile.h"

namespace shipped {

// Every preset in presets/, by name, in the order of their names.
inline std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(KZ_SOURCE_ROOT) + "/presets")) {
    if (entry.path().extension() == ".toml")
      names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The preset `name`; a failed expectation and an empty program when it cannot be read.
inline programs::SignalProgram Read(const std::string& name) {
  std::string error;
  std::optional<programs::SignalProgram> program =
      programs::ReadProgram(std::string(KZ_SOURCE_ROOT) + "/presets/" + name + ".toml", error);
  EXPECT_TRUE(program) << error;
  return program.value_or(programs::SignalProgram{});
}

}  // namespace shipped
