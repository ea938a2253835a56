// Reading the run's junction files and choosing each one's program.
#include "app/run_junctions.h"

#include <memory>
#include <ostream>
#include <utility>

#include "junction/FileJunction.h"
#include "junction/Registry.h"
#include "programs/Stages.h"

namespace {

// The junction file `argument` names, built; null after one line on `err`.
std::shared_ptr<const junction::FileJunction> Build(const std::string& argument,
                                                    const std::vector<DataPlace>& places,
                                                    std::ostream& err) {
  std::string error;
  // On failure LoadJunction leaves its reason in `error`, and that reason becomes the one reported
  // line.
  const std::optional<junction::file::Junction> file = LoadJunction(argument, places, error);
  if (!file) {
    err << "kreuzvia: " << error << '\n';
    return nullptr;
  }
  std::shared_ptr<const junction::FileJunction> built = junction::FileJunction::Build(*file);
  if (built == nullptr) {
    // The file loaded but cannot be built. FindGeometryFault supplies the reason when it finds
    // one, otherwise a generic sentence is printed, both after the argument.
    const std::optional<junction::GeometryFault> fault = junction::FindGeometryFault(*file);
    err << "kreuzvia: " << argument << ": "
        << (fault ? fault->what : std::string("the junction cannot be built")) << '\n';
  }
  return built;
}

// The program junction `kind` runs: `program` resolved against it where it has stages, else the
// junction's default one.
std::optional<programs::SignalProgram> ProgramOf(junction::Kind kind,
                                                 const programs::SignalProgram* program,
                                                 std::ostream& err) {
  const junction::Description& junction = junction::Describe(kind);
  // A missing program, or one without stages, falls back to the junction's default program, built
  // with the speed limit of the registered file. The notice is printed only when a program was
  // actually given, and the run still goes on.
  if (program == nullptr || !program->stages) {
    const double speedLimit = junction::RegisteredFile(kind)->File().speedLimit;
    if (program != nullptr) {
      err << "kreuzvia: the program \"" << program->name << "\" has no stages: the "
          << junction.title << " runs its default program of stages\n";
    }
    return programs::DefaultStageProgram(junction, speedLimit);
  }
  // The resolution runs on a copy, so the caller's program stays unresolved for the next junction
  // and each junction gets its own resolved stages.
  programs::SignalProgram own = *program;
  std::string error;
  if (!programs::ResolveStages(own, junction, error)) {
    err << "kreuzvia: " << error << '\n';
    return std::nullopt;
  }
  return own;
}

}  // namespace

std::optional<std::vector<RunJunction>> LoadRunJunctions(const std::vector<std::string>& arguments,
                                                         const programs::SignalProgram* program,
                                                         const std::vector<DataPlace>& places,
                                                         std::ostream& err) {
  std::vector<RunJunction> junctions;
  // Empty `arguments` yields an empty vector, not nothing. The first failure stops the loop, and
  // the junctions registered before it are not unregistered here.
  for (const std::string& argument : arguments) {
    std::shared_ptr<const junction::FileJunction> built = Build(argument, places, err);
    if (built == nullptr)
      return std::nullopt;
    const std::optional<junction::Kind> kind = junction::Register(std::move(built));
    // Register returns nothing once kMostRegistered junctions are in, as the message states.
    if (!kind) {
      err << "kreuzvia: --junction: at most " << junction::kMostRegistered
          << " junctions in one run\n";
      return std::nullopt;
    }
    std::optional<programs::SignalProgram> own = ProgramOf(*kind, program, err);
    if (!own)
      return std::nullopt;
    junctions.push_back({*kind, std::move(*own)});
  }
  return junctions;
}
