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
#include "app/run_options.h"
#include "junction/Registry.h"
#include "render/platform/device_backend.h"
#include "render/platform/gl/gl_backend.h"

namespace {

GlOptions GraphicsOptions(const ProgramOptions& options) {
  GlOptions graphics;
  graphics.fullscreenDesktop = options.display == DisplayMode::fullscreenDesktop;
  graphics.vsync = options.vsync;
  graphics.maxFps = options.maxFps;
  return graphics;
}

// The junctions --junction names, read, described and registered in the order given; nothing,
// after one line on stderr, when one of them cannot be.
std::optional<std::vector<junction::Kind>> LoadJunctions(const ProgramOptions& options,
                                                         const char* environment) {
  std::vector<junction::Kind> kinds;
  const std::vector<DataPlace> places = DataPlaces(options.dataDir, environment);
  for (const std::string& argument : options.junctions) {
    std::string error;
    const std::optional<junction::file::Junction> file = LoadJunction(argument, places, error);
    std::shared_ptr<const junction::Description> described;
    if (file)
      described = junction::Describe(*file, error);
    if (described == nullptr) {
      std::cerr << "kreuzvia: " << error << '\n';
      return std::nullopt;
    }
    const std::optional<junction::Kind> kind = junction::Register(std::move(described));
    if (!kind) {
      std::cerr << "kreuzvia: --junction: at most " << junction::kMostRegistered
                << " junctions in one run\n";
      return std::nullopt;
    }
    kinds.push_back(*kind);
  }
  return kinds;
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
  const std::optional<std::vector<junction::Kind>> junctions = LoadJunctions(options, environment);
  if (!junctions)
    return kUsageExitStatus;
  if (options.verify) {
    return headless::RunVerify(std::cout, {program ? &*program : nullptr, {}, *junctions},
                               programs::FindNorm(options.norm));
  }
  SetRunJunctions(*junctions);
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
