// --watch: an author edits a class of the running game and sees the edit without a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "player_run.h"
#include "run_command.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::WriteFile;

// The player runs headless with --watch; once the first version of the class has printed, the
// class's file is rewritten, as an editor saves it. The page reloads, and the new version prints
// and ends the game. Should the reload never come, the run is stopped after two minutes.
TEST(WatchOptionTest, AnEditedClassIsCompiledAgainAndRuns) {
  const fs::path game = fs::path(::testing::TempDir()) / "pelka_watch";
  fs::remove_all(game);
  fs::create_directories(game);
  WriteFile(game / "default.pelkaprj", "<resourcelist name=\"p\"></resourcelist>\r\n");
  WriteFile(game / "index.cmml",
            "<resourcelist name=\"usr\"><resourcelist name=\"classes\">"
            "<class name=\"Talker\" src=\"Talker.pelka\"/></resourcelist>"
            "<resourcelist name=\"gen\"><generator className=\"Talker\" name=\"$t\"/>"
            "</resourcelist></resourcelist>\r\n");
  WriteFile(game / "Talker.pelka",
            "extends classes.game.Char;\nprint(\"version 1\");\nwhile (1) update();\n");
  const fs::path log = game.string() + ".log";
  fs::remove(log);

  const std::string edit =
      "printf 'extends classes.game.Char;\\nprint(\"version 2\");\\nexitGame();\\n' > '" +
      (game / "Talker.pelka").string() + "'";
  const std::string script = "timeout 120 " + std::string(PELKA_BINARY_DIR) +
                             "/pelka --headless --watch --frames 1000000000 --log '" +
                             log.string() + "' '" + game.string() +
                             "' & pid=$!\n"
                             "for i in $(seq 1200); do grep -q 'version 1' '" +
                             log.string() + "' 2>/dev/null && break; sleep 0.1; done\n" + edit +
                             "\nwait $pid\n";
  std::string output;
  const int status = pelka::testing::RunCommand(script, output);
  const std::string lines = testing::GameLines(testing::ReadFile(log), game);

  EXPECT_EQ(status, 0) << output << lines;
  const size_t first = lines.find("version 1\n");
  const size_t reload = lines.find("Reloading GAME\\index.cmml\n");
  const size_t compiled = lines.find("Compiling Talker.pelka\n", reload);
  const size_t second = lines.find("version 2\n");
  ASSERT_NE(first, std::string::npos) << lines;
  ASSERT_NE(reload, std::string::npos) << lines;
  EXPECT_LT(first, reload) << lines;
  EXPECT_NE(compiled, std::string::npos) << lines;
  EXPECT_LT(reload, second) << lines;
  EXPECT_NE(second, std::string::npos) << lines;
}

// A game keeping its data in a memory card its page names (a file --watch looks at) does not
// make --watch reload it.
TEST(WatchOptionTest, TheGamesOwnWritesAreNotEdits) {
  const fs::path game = fs::path(::testing::TempDir()) / "pelka_watch_writes";
  fs::remove_all(game);
  fs::create_directories(game);
  fs::copy_file(fs::path(PELKA_SOURCE_DIR) / "tests/games/saved_data/save.dat", game / "save.dat");
  WriteFile(game / "default.pelkaprj", "<resourcelist name=\"p\"></resourcelist>\r\n");
  WriteFile(game / "index.cmml",
            "<resourcelist name=\"usr\"><resourcelist name=\"classes\">"
            "<class name=\"Saver\" src=\"Saver.pelka\"/></resourcelist>"
            "<MemoryCard name=\"card\" src=\"save.dat\"/>"
            "<resourcelist name=\"gen\"><generator className=\"Saver\" name=\"$s\"/>"
            "</resourcelist></resourcelist>\r\n");
  WriteFile(
      game / "Saver.pelka",
      "extends classes.game.Char;\nprint(\"started\");\ncard = _n_getResource(\"usr.card\");\n"
      "n = 0;\nwhile (n < 1000) { card.set(\"best\", n); n = n + 1; update(); }\n"
      "print(\"saved \" + card.get(\"best\"));\nexitGame();\n");
  std::string output;
  const int status = pelka::testing::RunCommand(
      "timeout 120 " + std::string(PELKA_BINARY_DIR) +
          "/pelka --headless --watch --frames 100000 --log - '" + game.string() + "'",
      output);
  const std::string lines = testing::GameLines(output, game);
  EXPECT_EQ(status, 0) << lines;
  EXPECT_NE(lines.find("saved 999\n"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("Reloading"), std::string::npos) << lines;
}

}  // namespace
}  // namespace pelka::app
