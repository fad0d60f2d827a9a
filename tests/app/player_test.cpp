/*
 * Tests the player in-process on the headless backend: each test builds a Player over that
 * backend, a console logging to a temporary file, and headless options, runs it, then inspects the
 * log, the boot state, the virtual clock, the recorded message boxes and launches, and the window.
 * The fixture opens the log in its constructor, before any Run, so every line the boot writes
 * reaches the file that ReadLines reads back. Each call of Run makes a new Player, so a test reads
 * player state only after its own Run.
 */
#include "app/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/file_system.h"
#include "platform/headless/headless_backend.h"

namespace pelka::app {
namespace {

// Lines come back without their newline; a file that cannot be opened gives an empty vector.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() {
    std::string error;
    log_path = ::testing::TempDir() + "player_test.log";
    // A log that fails to open is reported, but the test goes on and its log checks then fail on
    // an empty file.
    EXPECT_TRUE(console.OpenLog(log_path, error)) << error;
  }

  // Runs the player on a system folder (a POSIX path), by default the one the build assembled.
  int Run(long frames, const std::string& folder = PELKA_BINARY_DIR) {
    Options options;
    options.headless = true;
    options.frames = frames;
    // The folder is stored in the player's inside form, so tests can build expected paths such as
    // system_dir + "\\Usr" from it.
    system_dir = platform::FileSystem::ToInsidePath(folder);
    player = std::make_unique<Player>(backend, console, options, system_dir);
    return player->Run();
  }

  platform::HeadlessBackend backend;
  AppConsole console{backend.message_box()};
  std::unique_ptr<Player> player;
  std::string log_path;
  std::string system_dir;
};

TEST_F(PlayerTest, BootLogRunsFromTheWelcomeLineToReady) {
  EXPECT_EQ(Run(5), kExitNormal);
  std::vector<std::string> lines = ReadLines(log_path);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Welcome to Pelka System Ver 1.08");
  // "Ready" ends the kernel's part; the start page is opened after it.
  const auto ready = std::find(lines.begin(), lines.end(), "Ready");
  ASSERT_NE(ready, lines.end());
  // Keeps everything up to and including "Ready", dropping what the start page writes after it.
  lines.erase(ready + 1, lines.end());
  // Compiling the kernel writes one line per class, and its fingerprint one line per file read:
  // the classes and the kernel resource file. The steps stand around them.
  std::vector<std::string> steps;
  size_t compiled = 0;
  size_t hashed = 0;
  for (const std::string& line : lines) {
    if (line.rfind("Compiling kernel\\", 0) == 0) {
      ++compiled;
    } else if (line.rfind("hashCode ..", 0) == 0) {
      ++hashed;
    } else {
      steps.push_back(line);
    }
  }
  EXPECT_GT(compiled, 20u);
  // One fingerprint line per compiled class, plus one for the kernel resource file.
  EXPECT_EQ(hashed, compiled + 1);
  ASSERT_GE(steps.size(), 7u);
  // Only the last seven plain lines are the boot steps; earlier ones, such as the welcome line,
  // are dropped. With nine steps, for example, the first two go.
  steps.erase(steps.begin(), steps.end() - 7);
  std::vector<std::string> expected = {"",
                                       "Starting System..",
                                       "Loading Enviroment Values",
                                       "Loading Kernel Resources..",
                                       "Compiling Kernel Resources..",
                                       "Setting Native Interfaces..",
                                       "Ready"};
  EXPECT_EQ(steps, expected);
  // The boot state records exactly one kernel file per fingerprint line in the log.
  EXPECT_EQ(player->boot_state().kernel_files.size(), hashed);
  EXPECT_NE(player->boot_state().kernel_id, 0u);
}

TEST_F(PlayerTest, FrameLimitCountsPassesAfterTheSplash) {
  EXPECT_EQ(Run(5), kExitNormal);
  const BootState& boot = player->boot_state();
  EXPECT_TRUE(boot.booted);
  EXPECT_FALSE(boot.booting);
  EXPECT_EQ(player->page_dir(), system_dir + "\\Usr") << "the start page's folder";
  EXPECT_TRUE(player->frame_loop().check_exec());
  EXPECT_FALSE(backend.headless_window().splash_visible());
  // The splash shows for 2000 ms, its timer ticking every 100 ms; then 5 passes of 17 ms.
  double expected_end = 2000 + 5 * 17;
  // The run cannot end before 2000 + 5 × 17 = 2085 ms. The upper bound allows one extra 17 ms pass
  // and one splash timer tick of slack.
  EXPECT_GE(backend.clock().NowMs(), expected_end);
  EXPECT_LT(backend.clock().NowMs(), expected_end + 17 + Splash::kTimerIntervalMs);
}

TEST_F(PlayerTest, ZeroFramesEndsWhenTheSplashHides) {
  EXPECT_EQ(Run(0), kExitNormal);
  EXPECT_TRUE(player->frame_loop().check_exec());
  // With no frames the run ends right after the splash hides, within one pass and one timer tick
  // of 2000 ms.
  EXPECT_LT(backend.clock().NowMs(), 2000 + 17 + Splash::kTimerIntervalMs);
}

TEST_F(PlayerTest, BootFindsTheKernelClassesAndLists) {
  EXPECT_EQ(Run(1), kExitNormal);
  const resource::KernelResources& kernel = player->game().kernel();
  EXPECT_NE(kernel.class_object, nullptr);
  EXPECT_NE(kernel.class_string, nullptr);
  EXPECT_NE(kernel.class_array, nullptr);
  EXPECT_NE(kernel.user_globals, nullptr);
  EXPECT_NE(kernel.patterns, nullptr);
}

TEST_F(PlayerTest, MissingKernelEndsAHeadlessBootWithStatusOne) {
  std::string empty_system = ::testing::TempDir() + "player_test_no_kernel";
  std::filesystem::create_directories(empty_system);
  // The empty folder has no kernel\resource.pelkares, so the boot fails before the frame loop
  // starts executing.
  EXPECT_EQ(Run(-1, empty_system), kExitBootFailed);
  EXPECT_TRUE(player->boot_state().failed);
  EXPECT_TRUE(player->boot_state().booting) << "a failed boot stays in its booting state";
  EXPECT_FALSE(player->boot_state().booted);
  EXPECT_FALSE(player->frame_loop().check_exec());
  const std::vector<std::string>& boxes = backend.recorded_message_box().shown();
  ASSERT_FALSE(boxes.empty());
  // Message box text is kept in CP932 and is converted to UTF-8 before searching for the Japanese
  // message.
  EXPECT_NE(platform::Cp932ToUtf8(boxes[0]).find("\\kernel\\resource.pelkaresが見つかりません"),
            std::string::npos)
      << platform::Cp932ToUtf8(boxes[0]);
  std::vector<std::string> lines = ReadLines(log_path);
  // The failure's message box is also the last line written to the log.
  EXPECT_EQ(lines.back().rfind("[message box] ", 0), 0u) << lines.back();
}

TEST_F(PlayerTest, ClosingTheWindowEndsTheRun) {
  // The close event is queued before Run starts, so the run ends on it rather than on a frame
  // limit.
  backend.queued_events().Push({platform::EventKind::kClose});
  EXPECT_EQ(Run(-1), kExitNormal);
}

// The main window's menu acts on the running player: the sound switch, the drawing method, the
// installed documentation, the information window and the main window itself.
TEST_F(PlayerTest, TheMenuActsOnTheRunningPlayer) {
  EXPECT_EQ(Run(3), kExitNormal);
  MainMenu& menu = player->menu().menu();
  EXPECT_TRUE(menu.IsChecked(MainMenu::Item::kSound));
  menu.Perform(MainMenu::Item::kSound);
  EXPECT_FALSE(player->sound().sound_enabled());
  EXPECT_FALSE(menu.IsChecked(MainMenu::Item::kSound));

  menu.Perform(MainMenu::Item::kDrawC);
  EXPECT_EQ(player->screen_shell().screen().method(), graphics::DrawingMethod::kC);

  // The build installs the authors' documentation beside the player.
  menu.Perform(MainMenu::Item::kHelp);
  ASSERT_EQ(backend.recorded_launcher().opened().size(), 1u);
  EXPECT_EQ(backend.recorded_launcher().opened()[0],
            std::string(PELKA_BINARY_DIR) + "/docs/kernel.md");

  EXPECT_FALSE(player->menu().about().visible());
  menu.Perform(MainMenu::Item::kAbout);
  EXPECT_TRUE(player->menu().about().visible());

  // 終了 ends the next run at once, as the window's close box does.
  menu.Perform(MainMenu::Item::kExit);
  // After 終了, a second Run on the same player ends at once with the normal status.
  EXPECT_EQ(player->Run(), kExitNormal);
}

// Without the documentation, help opens the online help.
TEST_F(PlayerTest, HelpWithoutTheDocumentationOpensTheOnlineHelp) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / "player_menu_no_docs";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  Options options;
  options.headless = true;
  options.frames = 0;
  player = std::make_unique<Player>(backend, console, options,
                                    platform::FileSystem::ToInsidePath(folder.string()));
  // Help is performed on a player that has never run, in a folder with no docs/kernel.md.
  player->menu().menu().Perform(MainMenu::Item::kHelp);
  EXPECT_EQ(backend.recorded_launcher().opened(), (std::vector<std::string>{kHelpPageAddress}));
}

TEST_F(PlayerTest, BootClearsTheScreenToWhiteAndCaptionsTheWindow) {
  EXPECT_EQ(Run(0), kExitNormal);
  const platform::HeadlessWindow& window = backend.headless_window();
  EXPECT_EQ(window.caption(), "Pelka System");
  ASSERT_EQ(window.last_width(), 560);
  ASSERT_EQ(window.last_height(), 384);
  // The first and last pixels (index 0 and 560 × 384 − 1 = 215039) are both white.
  EXPECT_EQ(window.last_frame()[0], platform::MakeColour(255, 255, 255));
  EXPECT_EQ(window.last_frame()[560 * 384 - 1], platform::MakeColour(255, 255, 255));
}

}  // namespace
}  // namespace pelka::app
