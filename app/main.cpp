// The program: reads the command line and the signal program it names, finds the data, then runs
// the entry and frame loop on the SDL2 window backend and the OpenGL drawing backend, or the
// recorder or the exhaustive check without a screen.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CRender.h"
#include "app/WinMain.h"
#include "app/data_folder.h"
#include "app/headless/recorder.h"
#include "app/headless/verify.h"
#include "app/options.h"
#include "app/platform/sdl/sdl_window.h"
#include "app/run_junctions.h"
#include "app/run_options.h"
#include "render/platform/device_backend.h"
#include "render/platform/gl/gl_backend.h"
#include "traffic/Traffic.h"

namespace {

GlOptions GraphicsOptions(const ProgramOptions& options) {
  GlOptions graphics;
  graphics.fullscreenDesktop = options.display == DisplayMode::fullscreenDesktop;
  graphics.vsync = options.vsync;
  graphics.maxFps = options.maxFps;
  return graphics;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else, while this is the only thread: a start that only shows a message box.
  if (const std::optional<int> boxStatus = SdlWindowBackend::PrepareProcess(argc, argv))
    return *boxStatus;
  const CommandLine commandLine = ParseCommandLine(argc, argv, std::cout, std::cerr);
  if (commandLine.exitStatus)
    return *commandLine.exitStatus;
  const ProgramOptions& options = commandLine.options;
  const char* environment = std::getenv("KREUZVIA_DATA");
  std::optional<programs::SignalProgram> program;
  if (!options.program.empty()) {
    std::string error;
    program = LoadProgram(options.program, DataPlaces(options.dataDir, environment), error);
    if (!program) {
      std::cerr << "kreuzvia: " << error << '\n';
      return kUsageExitStatus;
    }
  }
  std::optional<std::vector<RunJunction>> junctions =
      LoadRunJunctions(options.junctions, program ? &*program : nullptr,
                       DataPlaces(options.dataDir, environment), std::cerr);
  if (!junctions)
    return kUsageExitStatus;
  if (options.verify) {
    headless::Explored explored{program ? &*program : nullptr, {}, {}, {}};
    for (const RunJunction& junction : *junctions) {
      explored.junctions.push_back(junction.kind);
      explored.filePrograms.push_back({junction.kind, &junction.program});
    }
    return headless::RunVerify(std::cout, explored, programs::FindNorm(options.norm));
  }
  SetRunJunctions(std::move(*junctions));
  if (options.traffic) {
    if (const std::optional<std::string> fault =
            traffic::DemandFault(options.demand, RunJunctions())) {
      std::cerr << "kreuzvia: " << *fault << '\n';
      return kUsageExitStatus;
    }
  }
  SetRunProgram(std::move(program));
  SetRunOptions(options);
  SetAssetFolder(ChooseAssetFolder(options.dataDir, environment, std::cerr));
  if (options.headless)
    return headless::RunRecorder(options);
  // Both backends outlive everything WinMain creates, including a renderer left behind by Escape.
  static GlGraphicsBackend graphics(GraphicsOptions(options));
  // The first display's files are decoded while SDL starts and WinMain makes the window and the
  // device.
  graphics.StartPrefetch(FirstDisplayLoads());
  static SdlWindowBackend window;
  window.SetMainPlusMinus(options.mainPlusMinus);
  SetWindowBackend(&window);
  SetGraphicsBackend(&graphics);
  const int code = WinMain(nullptr, nullptr, nullptr, 10);
  graphics.StopPrefetch();
  return code;
}
