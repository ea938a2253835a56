// Where the program finds its models/ and textures/: the first of its places holding both, a line
// for each folder the user named that does not, one line naming every place when none does, and
// file names read from the folder found; and the signal program --program names, a file or a
// preset in that folder's presets/.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/data_folder.h"
#include "render/platform/device_backend.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder with the given subfolders, removed at the end.
class Folder {
 public:
  // mkdtemp replaces the XXXXXX in the writable buffer with unique characters and creates the
  // folder, then each subfolder is created inside it.
  explicit Folder(std::initializer_list<const char*> subfolders) {
    std::string pattern = (fs::temp_directory_path() / "kz_data_XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    for (const char* sub : subfolders)
      fs::create_directories(path_ / sub);
  }
  // The error_code overload keeps the destructor from throwing when removal fails.
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Copying is deleted, so two objects never remove the same folder.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string Path() const { return path_.string(); }

 private:
  fs::path path_;
};

TEST(DataFolder, AFolderHoldsTheDataOnlyWithBothSubfolders) {
  const Folder both({"models", "textures"});
  const Folder models({"models"});
  const Folder textures({"textures"});
  // Only both subfolders together count; an empty path and a path that does not exist are refused.
  EXPECT_TRUE(HoldsData(both.Path()));
  EXPECT_FALSE(HoldsData(models.Path()));
  EXPECT_FALSE(HoldsData(textures.Path()));
  EXPECT_FALSE(HoldsData(""));
  EXPECT_FALSE(HoldsData(both.Path() + "/models/none"));
}

TEST(DataFolder, TheFirstPlaceHoldingTheDataWins) {
  const Folder empty({});
  const Folder first({"models", "textures"});
  const Folder second({"models", "textures"});
  struct Row {
    std::vector<DataPlace> places;
    std::size_t found;
  };
  // In the second row the empty place and the folder without subfolders are skipped, so index 2
  // wins although index 3 also holds the data; places not marked as named by the user produce no
  // messages.
  const std::vector<Row> rows = {
      {{{first.Path(), "a"}, {second.Path(), "b"}}, 0},
      {{{"", "a"}, {empty.Path(), "b"}, {second.Path(), "c"}, {first.Path(), "d"}}, 2},
  };
  for (const Row& row : rows) {
    std::ostringstream err;
    EXPECT_EQ(FindData(row.places, err), row.found);
    EXPECT_EQ(err.str(), "");
  }
}

TEST(DataFolder, NoPlaceHoldingTheDataIsOneLineNamingThePlacesGiven) {
  const Folder empty({"models"});
  std::ostringstream err;
  EXPECT_FALSE(
      FindData({{"", "--data"}, {empty.Path(), "KREUZVIA_DATA"}, {"/x y", "elsewhere"}}, err)
          .has_value());
  // The empty place is left out of the list; every other place appears unquoted, with its label in
  // parentheses, on one line.
  EXPECT_EQ(err.str(), "kreuzvia: no models/ and textures/ found; looked in " + empty.Path() +
                           " (KREUZVIA_DATA), /x y (elsewhere)\n");
}

// A folder the user named that does not hold the data is one line saying what it lacks, and the
// search goes on; a place looked at anyway is passed over in silence.
TEST(DataFolder, ANamedFolderWithoutTheDataIsNamedBeforeTheSearchGoesOn) {
  const Folder empty({});
  const Folder models({"models"});
  const Folder textures({"textures"});
  const Folder data({"models", "textures"});
  const std::string none = empty.Path() + "/none";
  struct Row {
    std::vector<DataPlace> places;
    std::string err;
  };
  // A true third field marks a place the user named; the message says which subfolders are
  // missing, or that the path is no folder; an empty named path is silent, and a named place after
  // the one found is never looked at.
  const std::vector<Row> rows = {
      {{{empty.Path(), "--data", true}, {data.Path(), "a"}},
       "kreuzvia: --data \"" + empty.Path() +
           "\" has no models/ and no textures/; looking "
           "further\n"},
      {{{models.Path(), "--data", true},
        {textures.Path(), "KREUZVIA_DATA", true},
        {data.Path(), "a"}},
       "kreuzvia: --data \"" + models.Path() + "\" has no textures/; looking further\n" +
           "kreuzvia: KREUZVIA_DATA \"" + textures.Path() + "\" has no models/; looking further\n"},
      {{{none, "KREUZVIA_DATA", true}, {data.Path(), "a"}},
       "kreuzvia: KREUZVIA_DATA \"" + none + "\" is no folder; looking further\n"},
      {{{"", "--data", true}, {empty.Path(), "a"}, {data.Path(), "b"}}, ""},
      {{{data.Path(), "--data", true}, {empty.Path(), "KREUZVIA_DATA", true}}, ""},
  };
  for (const Row& row : rows) {
    std::ostringstream err;
    EXPECT_TRUE(FindData(row.places, err).has_value());
    EXPECT_EQ(err.str(), row.err);
  }
  // The option and the variable are places the user names.
  std::ostringstream err;
  // The option comes before the variable, so the --data line must come first and the KREUZVIA_DATA
  // line after it.
  ChooseAssetFolder(models.Path(), textures.Path().c_str(), err);
  EXPECT_EQ(err.str().rfind("kreuzvia: --data \"" + models.Path() + "\" has no textures/", 0), 0u)
      << err.str();
  EXPECT_NE(err.str().find("\nkreuzvia: KREUZVIA_DATA \"" + textures.Path() + "\" has no models/"),
            std::string::npos)
      << err.str();
}

TEST(DataFolder, ThePlacesComeInTheirOrder) {
  const std::vector<DataPlace> places = DataPlaces("/from/option", "/from/environment");
  ASSERT_EQ(places.size(), 5u);
  EXPECT_EQ(places[0].folder, "/from/option");
  EXPECT_EQ(places[1].folder, "/from/environment");
  EXPECT_EQ(places[2].folder, fs::current_path().string());
  // This test runs from the build tree, so the source tree is one of the places.
  EXPECT_TRUE(HoldsData(places[3].folder)) << places[3].folder;
  EXPECT_EQ(fs::path(places[4].folder).filename(), "kreuzvia");
  // A null environment value becomes an empty place rather than a missing one.
  EXPECT_EQ(DataPlaces("", nullptr)[1].folder, "");
}

TEST(DataFolder, TheWorkingDirectoryKeepsFileNamesAsTheyAre) {
  const Folder data({"models", "textures"});
  const fs::path before = fs::current_path();
  std::ostringstream err;
  EXPECT_EQ(ChooseAssetFolder(data.Path(), nullptr, err), data.Path());
  EXPECT_EQ(ChooseAssetFolder("", data.Path().c_str(), err), data.Path());
  // When the data is found in the working directory the folder comes back empty, so relative file
  // names are used unchanged; the old directory is restored afterwards.
  fs::current_path(data.Path());
  EXPECT_EQ(ChooseAssetFolder("", nullptr, err), "");
  fs::current_path(before);
  EXPECT_EQ(err.str(), "");
}

TEST(DataFolder, LoadersReadRelativeNamesFromTheAssetFolder) {
  struct Row {
    const char* folder;
    const char* name;
    const char* path;
  };
  // Backslashes become slashes, the folder is joined with one slash whether or not it ends in one,
  // and absolute or empty names stay as they are.
  for (const Row& row :
       {Row{"", "models\\street.x", "models/street.x"},
        Row{"/usr/share/kreuzvia", "models\\street.x", "/usr/share/kreuzvia/models/street.x"},
        Row{"/data/", "textures/a.jpg", "/data/textures/a.jpg"},
        Row{"/data", "/abs/a.jpg", "/abs/a.jpg"}, Row{"/data", "", ""}}) {
    SetAssetFolder(row.folder);
    EXPECT_EQ(AssetPath(row.name), row.path) << row.folder << " " << row.name;
  }
  // The asset folder is global; resetting it keeps later tests on the empty default.
  SetAssetFolder("");
}

TEST(DataFolder, APresetIsReadFromTheDataFolderAndAFileFromItsPath) {
  const Folder empty({});
  const Folder data({"models", "textures", "presets"});
  const std::string file = data.Path() + "/presets/mine.toml";
  // A minimal program with only a crossing, so the loaded program can be checked through its car
  // minimum green of 9 seconds.
  std::ofstream(file) << "norm = \"none\"\nspeed_limit = 30\n"
                         "[crossing.cars]\nmin_green = 9\nrequest_check = 1\namber = 3\n"
                         "red_amber = 1\nall_red = 2\n"
                         "[crossing.pedestrians]\ngreen = 8\nclearance = 8\n";
  const std::vector<DataPlace> places = {{empty.Path(), "--data"}, {data.Path(), "elsewhere"}};
  std::string error;
  // The bare name is looked up in presets/ of the first place holding the data, here the second
  // one, since the first has no subfolders; a path is read directly; either way the name is the
  // file's stem.
  for (const std::string& argument : {std::string("mine"), file}) {
    const std::optional<programs::SignalProgram> program = LoadProgram(argument, places, error);
    ASSERT_TRUE(program) << argument << ": " << error;
    EXPECT_EQ(program->name, "mine");
    EXPECT_EQ(program->crossing->carsMinGreen, std::chrono::seconds{9});
  }
  // A name with a path part or an extension is treated as a file, not a preset.
  EXPECT_TRUE(IsPresetName("de-50"));
  EXPECT_FALSE(IsPresetName("./de-50"));
  EXPECT_FALSE(IsPresetName("de-50.toml"));

  // A missing preset names the folder searched and lists the presets it holds; without any data
  // folder there is nothing to look in, and the message says so.
  EXPECT_FALSE(LoadProgram("other", places, error));
  EXPECT_EQ(error, "no preset \"other\" in " + data.Path() + "/presets: the presets are mine");
  EXPECT_FALSE(LoadProgram("mine", {{empty.Path(), "--data"}}, error));
  EXPECT_EQ(error, "no preset \"mine\": no data folder (models/ and textures/) was found");
}

}  // namespace
