// The generator, run into a fresh folder, remakes exactly the committed asset files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>

#include "scenegen/assetgen.h"
#include "tests/assets/asset_files.h"

namespace assets_test {
namespace {

namespace fs = std::filesystem;

// Generation runs once per suite into a new temporary folder, and every test reads that same
// folder through the static members.
class AssetGenerator : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "kz_assets_XXXXXX").string();
    // mkdtemp overwrites the trailing XXXXXX in place, so after this call pattern holds the
    // created folder's path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::string error;
    generated_ = scenegen::WriteAssets(root_, error);
    ASSERT_TRUE(generated_) << error;
  }

  static void TearDownTestSuite() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing during teardown.
    fs::remove_all(root_, ec);
  }

  // An ASSERT failing in SetUpTestSuite only leaves that function, so each test checks generated_
  // itself to stop early.
  void SetUp() override { ASSERT_TRUE(generated_); }

  static inline std::string root_;
  static inline bool generated_ = false;
};

TEST_F(AssetGenerator, WritesExactlyTheFilesTheProgramOpens) {
  std::set<std::string> written;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    if (entry.is_regular_file()) {
      // Paths are relative to root_ with forward slashes, so they compare directly with the listed
      // names; set equality fails on extra and on missing files alike.
      written.insert(fs::relative(entry.path(), root_).generic_string());
    }
  }
  std::set<std::string> expected(kMeshFiles.begin(), kMeshFiles.end());
  expected.insert(kTextureFiles.begin(), kTextureFiles.end());
  EXPECT_EQ(written, expected);
}

// Mesh text uses a fixed number format, so any change in the generator shows up here.
TEST_F(AssetGenerator, RemakesTheCommittedMeshesByteForByte) {
  for (const char* file : kMeshFiles) {
    std::string made;
    std::string committed;
    ASSERT_TRUE(ReadAsset(root_, file, made));
    ASSERT_TRUE(ReadAsset(SourceRoot(), file, committed));
    // Comparing with == keeps a mismatch's message to the file name and hint instead of printing
    // both whole files.
    EXPECT_TRUE(made == committed) << file << " differs from the generator's output; run "
                                   << "kz_assetgen <repository> and commit the result";
  }
}

// JPEG encoders may round differently between library versions, so pixels get a small tolerance.
TEST_F(AssetGenerator, RemakesTheCommittedTexturesWithinTolerance) {
  for (const char* file : kTextureFiles) {
    image::Image made;
    image::Image committed;
    ASSERT_TRUE(LoadImage(file, made, root_));
    ASSERT_TRUE(LoadImage(file, committed));
    ASSERT_EQ(made.width, committed.width) << file;
    ASSERT_EQ(made.height, committed.height) << file;
    ASSERT_EQ(made.rgba.size(), committed.rgba.size()) << file;
    int worst = 0;
    double total = 0.0;
    for (std::size_t i = 0; i < made.rgba.size(); ++i) {
      // Widening to int lets the difference go negative before abs.
      const int diff = std::abs(int{made.rgba[i]} - int{committed.rgba[i]});
      worst = std::max(worst, diff);
      total += diff;
    }
    // Every channel, alpha included, may differ by at most 24, but the mean over all bytes must
    // stay within 1, e.g. a total of at most 4096 over 4096 bytes.
    EXPECT_LE(worst, 24) << file;
    EXPECT_LE(total / static_cast<double>(made.rgba.size()), 1.0) << file;
  }
}

}  // namespace
}  // namespace assets_test
