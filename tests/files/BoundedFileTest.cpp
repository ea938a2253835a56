// Reading files as hostile input: only regular files within the limit are read, and
// everything else is refused from what fstat says, without blocking and without reading it.
#include "files/BoundedFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class BoundedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kz_bounded_file." + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(BoundedFile, ReadsARegularFileUpToTheLimitAndRefusesOneByteMore) {
  const std::string content("\0\xff\r\n\x1a binary", 12);
  const std::string path = Write("data.bin", content);
  for (const std::size_t limit : {std::size_t{12}, std::size_t{1000}}) {
    std::string out = "stale", error;
    EXPECT_TRUE(files::ReadBounded(path, limit, out, error)) << error;
    EXPECT_EQ(out, content);
  }
  std::string out = "stale", error;
  EXPECT_FALSE(files::ReadBounded(path, 11, out, error));
  EXPECT_EQ(error, "too large: 12 bytes, at most 11 are read");
  EXPECT_TRUE(out.empty());
}

// Each of these would block, never end or fill the memory if it were read like a file.
TEST_F(BoundedFile, RefusesWhatIsNotARegularFileWithoutReadingIt) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_directory(Path("directory"));
  fs::create_symlink("/dev/zero", Path("zero.x"));
  struct Case {
    std::string path;
    std::string error;
  };
  const std::vector<Case> cases = {
      {Path("fifo"), "refused: a FIFO, not a regular file"},
      {Path("directory"), "refused: a directory, not a regular file"},
      {Path("zero.x"), "refused: a character device, not a regular file"},
      {"/dev/zero", "refused: a character device, not a regular file"},
      {Path("missing.jpg"), "cannot open: No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string out = "stale", error;
    EXPECT_FALSE(files::ReadBounded(c.path, 1 << 20, out, error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_TRUE(out.empty()) << c.path;
  }
}

// A file whose size fstat does not know (here one of /proc, size 0) is read only up to the limit
// plus the one byte that shows it is larger.
TEST_F(BoundedFile, StopsOneBytePastTheLimitWhenTheFileIsLargerThanItsStatedSize) {
  std::string out, error;
  ASSERT_TRUE(files::ReadBounded("/proc/self/status", 1 << 20, out, error)) << error;
  ASSERT_GT(out.size(), 64u);
  EXPECT_FALSE(files::ReadBounded("/proc/self/status", 64, out, error));
  EXPECT_EQ(error, "too large: more than 64 bytes, at most 64 are read");
  EXPECT_TRUE(out.empty());
}

}  // namespace
