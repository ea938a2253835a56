// The search for the program's data folder.
#include "app/data_folder.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "programs/JunctionFile.h"
#include "programs/ProgramFile.h"

namespace fs = std::filesystem;

namespace {

// Where DataPlaces puts the working directory.
constexpr std::size_t kWorkingDirectoryPlace = 2;

// The shipped files: signal programs in presets/, junctions in junctions/, each a TOML file.
constexpr const char* kPresetFolder = "presets";
constexpr const char* kJunctionFolder = "junctions";
constexpr std::string_view kProgramSuffix = ".toml";

// The folder the running program was started from; empty when the system does not say.
fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : program.parent_path();
}

bool Inside(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

// The source tree, for a program that runs from the build tree made from it: an installed program
// does not depend on a checkout that may still lie about on the machine it was built on.
std::string SourceTreeFor(const fs::path& programFolder) {
#if defined(KZ_SOURCE_DIR) && defined(KZ_BUILD_DIR)
  if (!programFolder.empty() && Inside(programFolder, fs::path(KZ_BUILD_DIR)))
    return KZ_SOURCE_DIR;
#else
  (void)programFolder;
#endif
  return {};
}

std::string InstalledFor(const fs::path& programFolder) {
#ifdef KZ_DATA_FROM_PROGRAM
  if (!programFolder.empty())
    return (programFolder / KZ_DATA_FROM_PROGRAM).lexically_normal().string();
#else
  (void)programFolder;
#endif
  return {};
}

std::string WorkingDirectory() {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  return ec ? std::string(".") : cwd.string();
}

}  // namespace

std::vector<DataPlace> DataPlaces(const std::string& option, const char* environment) {
  const fs::path programFolder = ProgramFolder();
  return {
      {option, "--data", true},
      {environment != nullptr ? environment : "", "KREUZVIA_DATA", true},
      {WorkingDirectory(), "the working directory"},
      {SourceTreeFor(programFolder), "the source tree"},
      {InstalledFor(programFolder), "the installed data"},
  };
}

bool HoldsData(const std::string& folder) {
  std::error_code ec;
  return !folder.empty() && fs::is_directory(fs::path(folder) / "models", ec) &&
         fs::is_directory(fs::path(folder) / "textures", ec);
}

namespace {

// What `folder` lacks of the data, e.g. "has no textures/"; empty when it holds both.
std::string Lacking(const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    return "is no folder";
  const bool models = fs::is_directory(fs::path(folder) / "models", ec);
  const bool textures = fs::is_directory(fs::path(folder) / "textures", ec);
  if (models && textures)
    return {};
  if (!models && !textures)
    return "has no models/ and no textures/";
  return models ? "has no textures/" : "has no models/";
}

}  // namespace

std::optional<std::size_t> FindData(const std::vector<DataPlace>& places, std::ostream& err) {
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (HoldsData(places[i].folder))
      return i;
    if (places[i].named && !places[i].folder.empty()) {
      err << "kreuzvia: " << places[i].what << " \"" << places[i].folder << "\" "
          << Lacking(places[i].folder) << "; looking further\n";
    }
  }
  err << "kreuzvia: no models/ and textures/ found; looked in";
  const char* separator = " ";
  for (const DataPlace& place : places) {
    if (place.folder.empty())
      continue;
    err << separator << place.folder << " (" << place.what << ")";
    separator = ", ";
  }
  err << '\n';
  return std::nullopt;
}

std::string ChooseAssetFolder(const std::string& option, const char* environment,
                              std::ostream& err) {
  const std::vector<DataPlace> places = DataPlaces(option, environment);
  const std::optional<std::size_t> found = FindData(places, err);
  if (!found || *found == kWorkingDirectoryPlace)
    return {};
  return places[*found].folder;
}

bool IsPresetName(const std::string& argument) {
  return argument.find('/') == std::string::npos && !argument.ends_with(kProgramSuffix);
}

namespace {

// The shipped files in `folder`, by name, e.g. "classic, de-50, uk and us-50".
std::string ShippedIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (file.size() > kProgramSuffix.size() && file.ends_with(kProgramSuffix))
      names.push_back(file.substr(0, file.size() - kProgramSuffix.size()));
  }
  std::sort(names.begin(), names.end());
  return names.empty() ? "none" : programs::Listed(names);
}

// The file of the shipped `what` (e.g. "preset") `name` in `subfolder` of the data folder, or
// nothing with the reason in `error`.
std::optional<std::string> ShippedFile(const char* what, const char* subfolder,
                                       const std::string& name,
                                       const std::vector<DataPlace>& places, std::string& error) {
  const auto data = std::find_if(places.begin(), places.end(),
                                 [](const DataPlace& place) { return HoldsData(place.folder); });
  const std::string quoted = std::string("no ") + what + " \"" + name + "\"";
  if (data == places.end()) {
    error = quoted + ": no data folder (models/ and textures/) was found";
    return std::nullopt;
  }
  const fs::path folder = fs::path(data->folder) / subfolder;
  const fs::path file = folder / (name + std::string(kProgramSuffix));
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    error = quoted + " in " + folder.string() + ": the " + what + "s are " + ShippedIn(folder);
    return std::nullopt;
  }
  return file.string();
}

// The file `argument` names: itself, or the shipped file of that name.
std::optional<std::string> NamedFile(const char* what, const char* subfolder,
                                     const std::string& argument,
                                     const std::vector<DataPlace>& places, std::string& error) {
  if (!IsPresetName(argument))
    return argument;
  return ShippedFile(what, subfolder, argument, places, error);
}

}  // namespace

std::optional<programs::SignalProgram> LoadProgram(const std::string& argument,
                                                   const std::vector<DataPlace>& places,
                                                   std::string& error) {
  const std::optional<std::string> file =
      NamedFile("preset", kPresetFolder, argument, places, error);
  if (!file)
    return std::nullopt;
  return programs::ReadProgram(*file, error);
}

std::optional<junction::file::Junction> LoadJunction(const std::string& argument,
                                                     const std::vector<DataPlace>& places,
                                                     std::string& error) {
  const std::optional<std::string> file =
      NamedFile("junction", kJunctionFolder, argument, places, error);
  if (!file)
    return std::nullopt;
  return programs::ReadJunction(*file, error);
}
