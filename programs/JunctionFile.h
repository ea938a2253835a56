// Junction files: a TOML file describing a junction (arms, lanes, crosswalks, signal groups, and
// optionally conflict classes and detectors). The file is hostile input, read like a program file:
// within a size limit, never from a FIFO or a device, and every rule it breaks is one line naming
// the place.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "junction/JunctionFile.h"

namespace programs {

// A junction is a few kilobytes; a file beyond this is not one.
inline constexpr std::size_t kMostJunctionBytes = 64 * 1024;

// Reads the junction file at `path`; its name defaults to the file's name without ".toml". On
// failure returns nothing and puts one line into `error`: "PATH:LINE:COLUMN: what is wrong", or
// "PATH: what is wrong" where there is no place in the file.
std::optional<junction::file::Junction> ReadJunction(const std::string& path, std::string& error);

// The same for the text of a file: `source` names it in errors, `name` is the junction's name
// unless the text gives one.
std::optional<junction::file::Junction> ParseJunction(std::string_view text,
                                                      const std::string& source,
                                                      const std::string& name, std::string& error);

}  // namespace programs
