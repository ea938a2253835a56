// The README tells what --help tells: the same keys with the same actions, the same exit statuses,
// and every option of the command line and no other.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "app/usage.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// The text of the README's section under "## <heading>", up to the next heading of that level.
std::string Section(const std::string& heading) {
  std::ifstream in(std::string(KZ_SOURCE_ROOT) + "/README.md");
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  const std::size_t start = text.find("\n## " + heading + "\n");
  if (start == std::string::npos)
    return {};
  const std::size_t end = text.find("\n## ", start + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The two cells of each body row ("| a | b |") of the section's first table.
Rows TableRows(const std::string& section) {
  Rows rows;
  std::istringstream lines(section);
  bool header = true;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t middle = line.find(" | ");
    if (line.rfind("| ", 0) != 0 || line.size() < 4 ||
        line.compare(line.size() - 2, 2, " |") != 0 || middle == std::string::npos ||
        line.rfind("|---", 0) == 0) {
      continue;
    }
    if (!header)
      rows.emplace_back(line.substr(2, middle - 2),
                        line.substr(middle + 3, line.size() - 2 - (middle + 3)));
    header = false;
  }
  return rows;
}

// Every "`--name" in `text`.
std::set<std::string> OptionNames(const std::string& text) {
  std::set<std::string> names;
  for (std::size_t at = text.find("`--"); at != std::string::npos; at = text.find("`--", at + 1)) {
    const std::size_t end = text.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 3);
    names.insert(text.substr(at + 1, end - at - 1));
  }
  return names;
}

TEST(Readme, ListsTheKeysOfTheHelp) {
  Rows expected;
  for (const usage::Key& key : usage::kKeys)
    expected.emplace_back(key.key, key.action);
  EXPECT_EQ(TableRows(Section("Keys")), expected);
}

TEST(Readme, ListsTheExitStatusesOfTheHelp) {
  Rows expected;
  for (const usage::ExitStatus& exit : usage::kExitStatuses)
    expected.emplace_back(std::to_string(exit.status), exit.meaning);
  EXPECT_EQ(TableRows(Section("Exit status")), expected);
}

TEST(Readme, ListsEveryOptionAndNoOther) {
  std::set<std::string> declared;
  for (const OptionHelp& option : DescribeOptions()) {
    const std::size_t dashes = option.names.rfind("--");
    declared.insert(option.names.substr(dashes));
  }
  std::set<std::string> documented;
  for (const auto& [option, effect] : TableRows(Section("Options"))) {
    const std::set<std::string> names = OptionNames(option);
    documented.insert(names.begin(), names.end());
  }
  EXPECT_EQ(documented, declared);
}

}  // namespace
