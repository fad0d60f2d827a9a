// The player's --profile option, end to end: the built player runs a bundled example headless and
// leaves the section profiler's table in a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "player_run.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunPlayer;
using testing::RunResult;

// One line of the table: passes, total ms, percent and average ms, as written.
struct Row {
  std::string passes;
  std::string total_ms;
  std::string percent;
  std::string average_ms;
};

// The table's lines by section number; a line that is not five tab-separated fields fails the
// test.
std::map<int, Row> ReadTable(const std::string& text) {
  std::map<int, Row> rows;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "No.\t通過回数\t合計ms\t%\t1回平均ms");
  int previous = -1;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');)
      fields.push_back(cell);
    if (fields.size() != 5) {
      ADD_FAILURE() << "not five fields: " << line;
      continue;
    }
    const int section = std::stoi(fields[0]);
    // Number order, each section once, and only sections passed through.
    EXPECT_GT(section, previous) << line;
    previous = section;
    EXPECT_GE(std::stol(fields[1]), 1) << line;
    rows[section] = {fields[1], fields[2], fields[3], fields[4]};
  }
  return rows;
}

// examples/hello, in a copy of its own: a game's run writes into its folder.
fs::path HelloCopy(const std::string& name) {
  const fs::path copy = fs::path(::testing::TempDir()) / name;
  fs::remove_all(copy);
  fs::copy(fs::path(PELKA_SOURCE_DIR) / "examples" / "hello", copy, fs::copy_options::recursive);
  return copy;
}

TEST(ProfileOptionTest, HeadlessRunListsTheFrameSectionsOncePerPass) {
  const fs::path hello = HelloCopy("profile_hello");
  for (long frames : {1L, 30L}) {
    const fs::path profile = fs::path(::testing::TempDir()) / "profile_option_test.txt";
    fs::remove(profile);
    RunResult r = RunPlayer("--headless --frames " + std::to_string(frames) + " --profile " +
                            profile.string() + " " + hello.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
    const std::string text = ReadFile(profile);
    ASSERT_FALSE(text.empty()) << "no profile written";
    EXPECT_EQ(text.back(), '\n');
    const std::map<int, Row> rows = ReadTable(text);

    // The measurement runs from the end of the splash to the end of the run: the virtual clock
    // moves 17 ms after each pass of the main loop, and a frame-limited run ends after `frames`
    // passes, each running the game's frame pass.
    const std::string whole = std::to_string(frames * 17);
    ASSERT_EQ(rows.count(0), 1u) << text;
    EXPECT_EQ(rows.at(0).passes, "1") << text;
    EXPECT_EQ(rows.at(0).total_ms, whole) << text;
    EXPECT_EQ(rows.at(0).percent, "100") << text;
    EXPECT_EQ(rows.at(0).average_ms, whole) << text;

    // Every pass of the frame loop runs one step (one step of 17 ms has fallen due since the
    // last), and that step draws: the frame pass, its drawing, the scripts' step, the display list,
    // showing the frame and the background each pass once per frame. Inside a pass the virtual
    // clock stands still, so their milliseconds are 0.
    for (int section : {45, 46, 47, 48, 49, 50}) {
      ASSERT_EQ(rows.count(section), 1u) << "section " << section << "\n" << text;
      const Row& row = rows.at(section);
      EXPECT_EQ(row.passes, std::to_string(frames)) << "section " << section << "\n" << text;
      EXPECT_EQ(row.total_ms, "0") << "section " << section;
      EXPECT_EQ(row.percent, "0") << "section " << section;
      EXPECT_EQ(row.average_ms, "0") << "section " << section;
    }
  }
}

TEST(ProfileOptionTest, AProfileThatCannotBeWrittenEndsWithStatusOne) {
  RunResult r = RunPlayer("--headless --frames 1 --profile /nonexistent-folder/profile.txt");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("pelka: profile: cannot write /nonexistent-folder/profile.txt"),
            std::string::npos)
      << r.output;
  r = RunPlayer("--headless --frames 1 --profile");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("--profile needs a file name"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace pelka::app
