// Junction files on the command line: each run in the order given and S switching among them, the
// check of each under its program of stages, and every way --junction can be wrong refused with
// its one line and status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/headless/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

// The heads a trace names in the rows from `from` to `to` seconds.
std::vector<std::string> HeadsBetween(const std::string& trace, double from, double to) {
  std::vector<std::string> heads;
  std::istringstream rows(trace);
  std::string row;
  std::getline(rows, row);
  while (std::getline(rows, row)) {
    const std::size_t comma = row.find(',');
    const double time = std::stod(row.substr(0, comma));
    const std::string head = row.substr(comma + 1, row.find(',', comma + 1) - comma - 1);
    if (time >= from && time < to && head != "key")
      heads.push_back(head);
  }
  return heads;
}

bool Has(const std::vector<std::string>& heads, const std::string& head) {
  return std::find(heads.begin(), heads.end(), head) != heads.end();
}

TEST(JunctionRun, SSwitchesAmongTheJunctionsInTheOrderGivenAndBackToTheFirst) {
  test_support::Folder folder;
  const std::string trace = folder / "trace.csv";
  ASSERT_EQ(run::Program("--headless --junction t-junction --junction skewed --seconds 90 "
                         "--keys S@30,S@60 --trace " +
                         trace),
            0);
  const std::string rows = Read(trace);
  const std::vector<std::string> first = HeadsBetween(rows, 0, 30);
  const std::vector<std::string> second = HeadsBetween(rows, 30, 60);
  const std::vector<std::string> third = HeadsBetween(rows, 60, 90);
  EXPECT_TRUE(Has(first, "left_e")) << rows;
  EXPECT_FALSE(Has(first, "cars_ns"));
  EXPECT_TRUE(Has(second, "cars_ns")) << rows;
  EXPECT_FALSE(Has(second, "left_e"));
  EXPECT_TRUE(Has(third, "left_e")) << rows;
}

TEST(JunctionRun, EachShippedJunctionKeepsEveryRuleWithTrafficUnderItsDefaultProgram) {
  for (const char* junction : {"t-junction", "skewed", "crossroads"}) {
    test_support::Folder folder;
    std::string err;
    EXPECT_EQ(run::Program(std::string("--headless --junction ") + junction +
                               " --traffic --cars 600 --seconds 600 --speed 10 --summary " +
                               (folder / "s.json"),
                           "", &err),
              0)
        << junction << ": " << err;
    EXPECT_NE(Read(folder / "s.json").find("\"program\": \"default\""), std::string::npos);
  }
}

struct Refusal {
  const char* arguments;
  const char* says;
};

TEST(JunctionRun, EveryWrongJunctionIsRefusedWithItsLineAndStatus2) {
  test_support::Folder folder;
  Write(folder / "stages.toml",
        "name = \"mine\"\nnorm = \"de\"\nspeed_limit = 50\n\n[[stages]]\ngroups = [\"main_w\", "
        "\"nobody\"]\ngreen = 10\n");
  Write(folder / "broken.toml", "name = \"x\"\nspeed_limit = 50\narms = 3\n");
  const std::string stages = "--program " + (folder / "stages.toml");
  const std::string broken = folder / "broken.toml";
  const Refusal refusals[] = {
      {"--verify --junction nowhere", "no junction \"nowhere\" in "},
      {"--verify --junction /nonexistent/j.toml", "/nonexistent/j.toml"},
      {"--verify --junction t-junction --system crossing", "excludes"},
      {"--verify --junction ''", "the junction's file or name is empty"},
  };
  for (const Refusal& refusal : refusals) {
    std::string err;
    EXPECT_EQ(run::Program(refusal.arguments, "", &err), 2) << refusal.arguments;
    EXPECT_NE(err.find(refusal.says), std::string::npos) << refusal.arguments << ": " << err;
  }
  std::string err;
  EXPECT_EQ(run::Program("--verify --junction t-junction " + stages, "", &err), 2);
  EXPECT_NE(err.find("stages.toml:6:"), std::string::npos) << err;
  EXPECT_NE(err.find("nobody"), std::string::npos) << err;
  EXPECT_EQ(run::Program("--headless --junction " + broken, "", &err), 2);
  EXPECT_NE(err.find("broken.toml:3:"), std::string::npos) << err;
}

TEST(JunctionRun, AProgramWithoutStagesLeavesTheJunctionItsDefaultAndSaysSo) {
  std::string err;
  EXPECT_EQ(run::Program("--verify --junction t-junction --program de-50", "", &err), 0) << err;
  EXPECT_NE(err.find("the program \"de-50\" has no stages: the T-junction runs its default "
                     "program of stages"),
            std::string::npos)
      << err;
}

}  // namespace
