// The junctions a run reads from files (--junction): each read, built, registered as a junction of
// its own kind, and given the program of stages it runs.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/data_folder.h"
#include "app/run_options.h"
#include "control/SignalProgram.h"

// The junctions `arguments` name (files, or shipped junctions looked for in `places`), in order,
// each with `program` resolved against it where the program has stages, else with the junction's
// default program of stages. Nothing, after one line on `err`, when one of them cannot be read or
// the program names what a junction does not have.
std::optional<std::vector<RunJunction>> LoadRunJunctions(const std::vector<std::string>& arguments,
                                                         const programs::SignalProgram* program,
                                                         const std::vector<DataPlace>& places,
                                                         std::ostream& err);
