// Signal program files: a small TOML file with the program's name, the norm it claims to follow,
// the speed limit its clearance times are for, and a section for each junction it times, with a
// group of fields per signal head. The file is hostile input: it is read within a size limit,
// never from a FIFO or a device, and every rule it breaks is one line naming the place.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/SignalProgram.h"

namespace programs {

// A program is a few hundred bytes; a file beyond this is not one.
inline constexpr std::size_t kMostProgramBytes = 64 * 1024;
// Every duration lies in [0, this] and is a whole number of milliseconds: 0.001 s is the shortest
// phase a program can have.
inline constexpr Millis kLongestDuration{600'000};
// The speed limits a program may be for, km/h.
inline constexpr double kLowestSpeedLimit = 10.0;
inline constexpr double kHighestSpeedLimit = 130.0;

// Reads the program file at `path`; its name defaults to the file's name without ".toml". On
// failure returns nothing and puts one line into `error`: "PATH:LINE:COLUMN: what is wrong", or
// "PATH: what is wrong" where there is no place in the file.
std::optional<SignalProgram> ReadProgram(const std::string& path, std::string& error);

// The same for the text of a file: `source` names it in errors, `name` is the program's name
// unless the text gives one.
std::optional<SignalProgram> ParseProgram(std::string_view text, const std::string& source,
                                          const std::string& name, std::string& error);

// `names` as the errors list them: "a, b and c".
std::string Listed(const std::vector<std::string>& names);

// One key of the format as the manual page lists it, e.g. "[crossing.cars] amber".
struct ProgramField {
  std::string key;
  std::string meaning;
};

// Every key of the format, in the order of a complete file.
std::vector<ProgramField> DescribeProgramFields();

}  // namespace programs
