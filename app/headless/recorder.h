// The recorder (kreuzvia --headless): runs a light system on the simulated clock through the
// program's own frame logic with a fixed frame time, presses the keys of --keys, and writes the
// trace, the signal plan and pictures of the scene.
#pragma once

#include <array>

#include "app/options.h"
#include "sim/Junctions.h"

namespace headless {

// Runs the recorder as `options` ask, with the run's signal program and, per junction, the
// controller `makers` makes in place of the real one where given. Returns the exit status:
// 0 when the run kept every safety rule, 3 when it broke one (each reported on standard error as
// the program reports it), 1 when an output could not be written or the off-screen graphics could
// not be set up (with a line on standard error). SIGINT, SIGTERM and SIGHUP stop the run between
// two frames, with a line on standard error; its outputs are written for the time it ran and the
// status is as for a run that was that long. On a terminal, a long run shows its progress on
// standard error.
int RunRecorder(const ProgramOptions& options, const sim::ControllerMakers& makers = {});

}  // namespace headless
