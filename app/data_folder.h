// Where the program finds its models/ and textures/: the places it looks at, in order, and the
// first of them that holds both; and the signal programs and junctions shipped beside them in
// presets/ and junctions/.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "control/SignalProgram.h"
#include "junction/JunctionFile.h"

// One place the program may find its data in.
struct DataPlace {
  std::string folder;  // empty when this place is not given (no option, no variable)
  std::string what;    // how the user knows the place, e.g. "--data" or "the working directory"
  bool named = false;  // named by the user (--data, KREUZVIA_DATA) rather than looked at anyway
};

// The places in the order they are looked at: the --data folder `option`, the KREUZVIA_DATA
// folder `environment` (null when unset), the working directory, the source tree (only for the
// program in its own build tree), and the installed data folder next to the program's bin/.
std::vector<DataPlace> DataPlaces(const std::string& option, const char* environment);

// Whether `folder` holds both a models/ and a textures/ folder.
bool HoldsData(const std::string& folder);

// The index of the first place that holds the data. Each place the user named that does not hold
// it gets one line on `err` saying what it lacks before the search goes on. When none does, writes
// one line to `err` naming every place looked at, and returns nothing.
std::optional<std::size_t> FindData(const std::vector<DataPlace>& places, std::ostream& err);

// The folder the loaders should read relative file names from, for the --data folder `option`
// and the KREUZVIA_DATA value `environment`: empty when the data is in the working directory, or
// nowhere (then the loaders look there as ever and report what is missing).
std::string ChooseAssetFolder(const std::string& option, const char* environment,
                              std::ostream& err);

// Whether the --program or --junction argument `argument` names a shipped file rather than a file
// of the user's: it has no '/' and does not end in ".toml".
bool IsPresetName(const std::string& argument);

// The program --program `argument` names: the file, or the preset of that name in the presets/
// folder of the first of `places` that holds the data. On failure returns nothing and puts one
// line into `error`, naming the file and what is wrong with it.
std::optional<programs::SignalProgram> LoadProgram(const std::string& argument,
                                                   const std::vector<DataPlace>& places,
                                                   std::string& error);

// The junction --junction `argument` names: the file, or the shipped junction of that name in the
// junctions/ folder of the first of `places` that holds the data. On failure as LoadProgram.
std::optional<junction::file::Junction> LoadJunction(const std::string& argument,
                                                     const std::vector<DataPlace>& places,
                                                     std::string& error);
