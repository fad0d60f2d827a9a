// The player's start on a game folder given in place of Usr: the start page taken from the game
// folder (made when missing), the caption from the project, and a page whose class does not
// compile, which is reported while the player keeps running.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/player.h"
#include "app/root_driver.h"
#include "built_player.h"
#include "platform/cp932.h"
#include "platform/file_system.h"
#include "platform/headless/headless_backend.h"
#include "resource/scratch_folder.h"

namespace pelka::app {
namespace {

class StartPageTest : public testing::BuiltPlayerTest {
 protected:
  // The player goes before its game folder.
  ~StartPageTest() override { player.reset(); }

  void Write(const std::string& name, const std::string& content) {
    files.WriteFile(game_dir + "\\" + name, content);
  }
  // Runs the built player's system folder on the game folder.
  int Run(long frames) {
    MakePlayer(frames, game_dir);
    return player->Run();
  }
  bool BoxShown(const std::string& utf8) {
    const auto& shown = backend.recorded_message_box().shown();
    return std::find(shown.begin(), shown.end(), platform::Utf8ToCp932(utf8)) != shown.end();
  }

  platform::FileSystem files;
  resource::testing::ScratchFolder game{"pelka_start_page"};
  std::string game_dir = game.inside();
};

TEST_F(StartPageTest, AMissingStartPageIsMadeInTheGameFolder) {
  Write("default.pelkaprj",
        "<resourcelist name=\"p\"><resourcelist name=\"params\">"
        "<param name=\"title\" value=\"Quest\"/><param name=\"version\" value=\" 2\"/>"
        "</resourcelist></resourcelist>");
  EXPECT_EQ(Run(3), kExitNormal);
  EXPECT_EQ(files.ReadFile(game_dir + "\\index.cmml"),
            "<resourcelist name=\"usr\">\r\n <resourcelist name=\"patterns\">\r\n"
            " </resourcelist>\r\n <resourcelist name=\"classes\">\r\n </resourcelist>\r\n"
            " <resourcelist name=\"gen\">\r\n </resourcelist>\r\n</resourcelist>\r\n");
  EXPECT_EQ(player->page_dir(), game_dir);
  EXPECT_EQ(player->game().pages().page_path(), game_dir + "\\index.cmml");
  EXPECT_EQ(backend.headless_window().caption(), "Quest 2");
  EXPECT_EQ(player->game().project().getParam("savedVersion"), "1080");
}

// Nobody can fix the page of a headless run: it ends at once, with a status of its own.
TEST_F(StartPageTest, AClassThatDoesNotCompileIsReportedAndAHeadlessRunEnds) {
  Write("Bad.pelka", "extends classes.lang.Object;\r\nfunction f( {\r\n");
  Write("index.cmml",
        "<resourcelist name=\"usr\"><resourcelist name=\"classes\">"
        "<class name=\"Bad\" src=\"Bad.pelka\"/></resourcelist></resourcelist>");
  EXPECT_EQ(Run(30), kExitStartPageFailed);
  EXPECT_TRUE(BoxShown("初期化に失敗しました"));
  EXPECT_TRUE(player->boot_state().booted);
  EXPECT_FALSE(player->boot_state().failed);
  EXPECT_TRUE(player->boot_state().page_not_ready);
  EXPECT_FALSE(RootDriver(player->game().machine()).HasRootProcess());
  EXPECT_FALSE(player->frame_loop().check_exec()) << "the game never started";
}

TEST_F(StartPageTest, ProjectWithoutAGameFolderProjectStillStarts) {
  EXPECT_EQ(Run(1), kExitNormal);
  EXPECT_EQ(player->game().project().project_file(), game_dir + "\\default.pelkaprj")
      << "the page's folder gets its project";
  EXPECT_EQ(backend.headless_window().caption(), "Pelka System");
}

TEST_F(StartPageTest, ClosingTheMainWindowFromAPageEndsTheRunNormally) {
  MakePlayer(-1, game_dir);
  // What System's exit asks of the player: without it this run would have no end.
  player->page_host().CloseMainWindow();
  EXPECT_EQ(player->Run(), kExitNormal);
}

}  // namespace
}  // namespace pelka::app
