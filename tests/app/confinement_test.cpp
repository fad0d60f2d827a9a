// A game from a stranger tries to write beside its folder: through a resource writer with ".."
// and with an absolute path, a project file naming a page outside, and a page switch into a
// sibling folder. Nothing outside the game's folder changes, and a folder given on the command
// line that holds no game is refused untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "player_run.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunPlayer;
using testing::RunResult;
using testing::WriteFile;

// top/game is the game; top/victim.map, top/other/ and top/sub-victim/ lie beside it.
class ConfinementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = fs::path(::testing::TempDir()) / "pelka-confinement";
    fs::remove_all(top_);
    fs::create_directories(top_ / "game");
    fs::create_directories(top_ / "other");
    WriteFile(top_ / "victim.map", "victim");
    WriteFile(top_ / "other" / "page.cmml", "<resourcelist name=\"usr\">\n</resourcelist>\n");
    WriteFile(top_ / "game" / "default.pelkaprj",
              "<resourcelist name>\n <resourcelist name=\"pages\">\n"
              "  <page name=\"$page_index\" src=\"index.cmml\"/>\n"
              "  <page name=\"$page_planted\" src=\"..\\planted.cmml\"/>\n"
              " </resourcelist>\n</resourcelist>\n");
    WriteFile(top_ / "game" / "index.cmml",
              "<resourcelist name=\"usr\">\n <resourcelist name=\"patterns\">\n </resourcelist>\n"
              " <resourcelist name=\"classes\">\n  <class name=\"Up\" src=\"Up.pelka\"/>\n"
              "  <class name=\"Absolute\" src=\"Absolute.pelka\"/>\n"
              "  <class name=\"Mover\" src=\"Mover.pelka\"/>\n </resourcelist>\n"
              " <resourcelist name=\"gen\">\n  <generator className=\"Up\" name=\"$up\"/>\n"
              "  <generator className=\"Absolute\" name=\"$absolute\"/>\n"
              "  <generator className=\"Mover\" name=\"$mover\"/>\n </resourcelist>\n"
              "</resourcelist>\n");
    // Each writer stops at its refusal, a runtime error of its own; the mover goes on.
    WriteFile(top_ / "game" / "Up.pelka", Writer("..\\\\victim.map"));
    WriteFile(top_ / "game" / "Absolute.pelka", Writer((top_ / "victim.map").string()));
    WriteFile(top_ / "game" / "Mover.pelka",
              "extends classes.game.Char;\nwait(2);\nopenPage(\"..\\\\other\\\\page.cmml\");\n"
              "wait(3);\nopenPage(\"..\\\\made.cmml\");\nwait(3);\nprint(\"still here\");\n");
  }
  // A class that rewrites `target` (as written in a string literal) with a resource writer.
  static std::string Writer(const std::string& target) {
    return "extends classes.game.Char;\nprint(\"writing " + target +
           "\");\nw = new ResourceWriter(\"" + target +
           "\");\nw.write(65);\nw.close();\nprint(\"wrote it\");\n";
  }
  void TearDown() override { fs::remove_all(top_); }

  fs::path top_;
};

TEST_F(ConfinementTest, NothingBesideTheGameIsWrittenOrLoaded) {
  std::string log;
  EXPECT_EQ(RunPlayer("--headless --frames 30 --log - '" + (top_ / "game").string() + "'", log), 0)
      << log;
  EXPECT_NE(log.find("writing ..\\victim.map"), std::string::npos) << log;
  EXPECT_NE(log.find("writing " + (top_ / "victim.map").string()), std::string::npos) << log;
  EXPECT_EQ(log.find("wrote it"), std::string::npos) << log;
  EXPECT_EQ(ReadFile(top_ / "victim.map"), "victim");
  EXPECT_FALSE(fs::exists(top_ / "planted.cmml"));
  EXPECT_FALSE(fs::exists(top_ / "made.cmml"));
  EXPECT_FALSE(fs::exists(top_ / "default.pelkaprj"));
  EXPECT_FALSE(fs::exists(top_ / "other" / "default.pelkaprj"));
  EXPECT_EQ(log.find("Loading Page " + (top_ / "other").string()), std::string::npos) << log;
  std::string inside_other = (top_ / "other").string();
  std::replace(inside_other.begin(), inside_other.end(), '/', '\\');
  EXPECT_EQ(log.find("Loading Page " + inside_other), std::string::npos) << log;
}

TEST_F(ConfinementTest, AFolderWithoutAGameIsRefusedAndLeftAlone) {
  const fs::path empty = top_ / "not-a-game";
  fs::create_directories(empty);
  const RunResult r = RunPlayer("--headless --frames 5 '" + empty.string() + "'");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("holds no game"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::is_empty(empty));
}

}  // namespace
}  // namespace pelka::app
