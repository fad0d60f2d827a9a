// The games in tests/games, each run by the built player as a user would (with the scripted input
// kept beside it, if any): the console lines the game writes after the boot's "Ready" must be the
// lines kept beside it in expected.log. Each game runs in a copy of its folder, since running a
// game writes files (its project stamp, pages it creates).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "player_run.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::GameLines;
using testing::ReadFile;
using testing::RunPlayer;

constexpr int kFrames = 60;

// The player's log for the game in `folder`, and its exit status. A file named "input" in the
// folder is the run's scripted input.
int RunGame(const fs::path& folder, std::string& log) {
  std::string arguments = "--headless --frames " + std::to_string(kFrames) + " --log - ";
  if (fs::exists(folder / "input")) arguments += "--input '" + (folder / "input").string() + "' ";
  return RunPlayer(arguments + "'" + folder.string() + "'", log);
}

class GamesTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GamesTest, PrintsTheExpectedLines) {
  const fs::path source = fs::path(PELKA_SOURCE_DIR) / "tests" / "games" / GetParam();
  const fs::path folder = fs::path(::testing::TempDir()) / ("game_" + GetParam());
  fs::remove_all(folder);
  fs::copy(source, folder, fs::copy_options::recursive);
  std::string log;
  ASSERT_EQ(RunGame(folder, log), 0) << log;
  EXPECT_EQ(GameLines(log, folder), ReadFile(source / "expected.log")) << log;
}

std::vector<std::string> Games() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(PELKA_SOURCE_DIR) / "tests" / "games")) {
    if (fs::exists(entry.path() / "expected.log")) names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Games, GamesTest, ::testing::ValuesIn(Games()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

// The bundled example: a few lines over some frames, and a normal end.
TEST(HelloExampleTest, PrintsItsLinesAndEnds) {
  const fs::path folder = fs::path(::testing::TempDir()) / "example_hello";
  fs::remove_all(folder);
  fs::copy(fs::path(PELKA_SOURCE_DIR) / "examples" / "hello", folder, fs::copy_options::recursive);
  std::string log;
  ASSERT_EQ(RunGame(folder, log), 0) << log;
  const std::string lines = GameLines(log, folder);
  for (const char* said : {"Hello, world! (1)\n", "Hello, world! (3)\n", "Bye.\n"})
    EXPECT_NE(lines.find(said), std::string::npos) << said << "\n" << log;
  EXPECT_EQ(lines.find("[message box]"), std::string::npos) << log;
}

}  // namespace
}  // namespace pelka::app
