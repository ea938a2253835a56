// The search for the program's data folder.
#include "app/data_folder.h"

#include <filesystem>
#include <ostream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Where DataPlaces puts the working directory.
constexpr std::size_t kWorkingDirectoryPlace = 2;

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
      {option, "--data"},
      {environment != nullptr ? environment : "", "KREUZVIA_DATA"},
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

std::optional<std::size_t> FindData(const std::vector<DataPlace>& places, std::ostream& err) {
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (HoldsData(places[i].folder))
      return i;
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
