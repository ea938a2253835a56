// The options of this run, handed over by the entry before WinMain and read by the parts they
// concern (the graphics setup, the renderer). Until then, and in tests that set none, they are
// the defaults: the plain program.
#pragma once

#include "app/options.h"

// Makes `options` the options of this run.
void SetRunOptions(const ProgramOptions& options);
// The options of this run.
const ProgramOptions& RunOptions();
