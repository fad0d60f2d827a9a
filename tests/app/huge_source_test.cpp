// A class source of several megabytes, one statement a line, holds more statements in one block
// than the parser repeats a rule: the player says the source is too large, with its file, rather
// than report a syntax error at a line where nothing is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "one_page_game.h"
#include "player_run.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::RunPlayer;
using testing::RunResult;
using testing::WriteFile;
using testing::WriteOnePageGame;

TEST(HugeSourceTest, IsReportedAsTooLargeNotAsASyntaxError) {
  const fs::path game = fs::path(::testing::TempDir()) / "pelka-huge-source";
  fs::remove_all(game);
  WriteOnePageGame(game,
                   " <resourcelist name=\"classes\">\n"
                   "  <class name=\"Huge\" src=\"Huge.pelka\"/>\n </resourcelist>\n");
  std::string source = "extends classes.lang.Object;\n";
  for (int i = 0; i < 130'000; ++i)
    source += "a = " + std::to_string(i) + ";\n";
  WriteFile(game / "Huge.pelka", source);
  const RunResult r = RunPlayer("--check '" + game.string() + "'");
  EXPECT_EQ(r.status, 4) << r.output.substr(0, 2000);
  EXPECT_NE(r.output.find("Huge.pelka: too large: more than 123456 statements"), std::string::npos)
      << r.output.substr(0, 2000);
  EXPECT_EQ(r.output.find("文法エラー"), std::string::npos) << r.output.substr(0, 2000);
  fs::remove_all(game);
}

}  // namespace
}  // namespace pelka::app
