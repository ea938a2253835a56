// The options of this run and the signal program they name, handed over by the entry before
// WinMain and read by the parts they concern (the graphics setup, the renderer). Until then, and in
// tests that set none, they are the defaults: the plain program.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "app/options.h"
#include "control/SignalProgram.h"
#include "junction/Junction.h"

// Makes `options` the options of this run.
void SetRunOptions(const ProgramOptions& options);
// The options of this run.
const ProgramOptions& RunOptions();

// A junction read from a file for this run, with the program of stages it runs.
struct RunJunction {
  junction::Kind kind = junction::Kind::file;
  programs::SignalProgram program;
};

// Makes `junctions` the junctions of this run, in the order S switches among them (empty: the
// built-in two).
void SetRunJunctions(std::vector<RunJunction> junctions);
// The junctions set (empty: none).
const std::vector<junction::Kind>& RunGivenJunctions();
// The junctions of this run in that order: the ones set, or the built-in two.
std::span<const junction::Kind> RunJunctions();
// The junction the run starts with: the first one set, or the one --system chose.
junction::Kind RunStart();

// Makes `program` the signal program of this run (none: the classic timing).
void SetRunProgram(std::optional<programs::SignalProgram> program);
// The signal program of this run, or null.
const programs::SignalProgram* RunProgram();
// The program that times junction `kind` in this run: a file junction's own, else RunProgram().
const programs::SignalProgram* RunProgramFor(junction::Kind kind);
