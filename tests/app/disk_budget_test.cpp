// A game that writes without end: sixteen-megabyte texts into one new file after another. The
// writes past what a game may add to its folder in one run fail with the system's file error, the
// writing object stops there, the folder keeps within the budget and the rest of the game goes on.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "one_page_game.h"
#include "platform/file_system.h"
#include "player_run.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::RunPlayer;
using testing::WriteFile;
using testing::WriteOnePageGame;

TEST(DiskBudgetTest, WritesPastTheBudgetFailAndTheGameGoesOn) {
  const fs::path game = fs::path(::testing::TempDir()) / "pelka-disk-budget";
  fs::remove_all(game);
  WriteOnePageGame(game,
                   " <resourcelist name=\"classes\">\n"
                   "  <class name=\"Filler\" src=\"Filler.pelka\"/>\n"
                   "  <class name=\"Waiter\" src=\"Waiter.pelka\"/>\n </resourcelist>\n"
                   " <resourcelist name=\"gen\">\n"
                   "  <generator className=\"Filler\" name=\"$filler\"/>\n"
                   "  <generator className=\"Waiter\" name=\"$waiter\"/>\n </resourcelist>\n");
  WriteFile(
      game / "Filler.pelka",
      "extends classes.game.Char;\ns = \"x\";\ni = 0;\n"
      "while (i < 24) {\n  s = s + s;\n  i = i + 1;\n}\n"
      "i = 0;\nwhile (i < 100) {\n  w = new FileWriter(\"big\" + i + \".txt\");\n"
      "  w.writeLn(s);\n  w.close();\n  print(\"wrote \" + i);\n  i = i + 1;\n  update();\n}\n");
  WriteFile(game / "Waiter.pelka",
            "extends classes.game.Char;\nwait(40);\nprint(\"still running\");\n");
  std::string log;
  ASSERT_EQ(RunPlayer("--headless --frames 60 --log - '" + game.string() + "'", log), 0) << log;
  EXPECT_NE(log.find("Disk quota exceeded"), std::string::npos) << log.substr(0, 4000);
  EXPECT_NE(log.find("wrote 14"), std::string::npos) << log.substr(0, 4000);
  EXPECT_EQ(log.find("wrote 16"), std::string::npos) << log.substr(0, 4000);
  EXPECT_NE(log.find("still running"), std::string::npos) << log.substr(0, 4000);
  uintmax_t added = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game / "files"))
    if (entry.is_regular_file()) added += entry.file_size();
  EXPECT_LE(added, platform::FileSystem::kGameGrowthLimit);
  fs::remove_all(game);
}

}  // namespace
}  // namespace pelka::app
