// Where the program finds its models/ and textures/: the places it looks at, in order, and the
// first of them that holds both.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// One place the program may find its data in.
struct DataPlace {
  std::string folder;  // empty when this place is not given (no option, no variable)
  std::string what;    // how the user knows the place, e.g. "--data" or "the working directory"
};

// The places in the order they are looked at: the --data folder `option`, the KREUZVIA_DATA
// folder `environment` (null when unset), the working directory, the source tree (only for the
// program in its own build tree), and the installed data folder next to the program's bin/.
std::vector<DataPlace> DataPlaces(const std::string& option, const char* environment);

// Whether `folder` holds both a models/ and a textures/ folder.
bool HoldsData(const std::string& folder);

// The index of the first place that holds the data. When none does, writes one line to `err`
// naming every place looked at, and returns nothing.
std::optional<std::size_t> FindData(const std::vector<DataPlace>& places, std::ostream& err);

// The folder the loaders should read relative file names from, for the --data folder `option`
// and the KREUZVIA_DATA value `environment`: empty when the data is in the working directory, or
// nowhere (then the loaders look there as ever and report what is missing).
std::string ChooseAssetFolder(const std::string& option, const char* environment,
                              std::ostream& err);
