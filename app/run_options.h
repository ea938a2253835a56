// The options of this run and the signal program they name, handed over by the entry before
// WinMain and read by the parts they concern (the graphics setup, the renderer). Until then, and in
// tests that set none, they are the defaults: the plain program.
#pragma once

#include <optional>

#include "app/options.h"
#include "control/SignalProgram.h"

// Makes `options` the options of this run.
void SetRunOptions(const ProgramOptions& options);
// The options of this run.
const ProgramOptions& RunOptions();

// Makes `program` the signal program of this run (none: the classic timing).
void SetRunProgram(std::optional<programs::SignalProgram> program);
// The signal program of this run, or null.
const programs::SignalProgram* RunProgram();
