// Runs the built player as a user would, on the system folder assembled in the build folder.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "player_run.h"

namespace {

using pelka::app::testing::RunPlayer;
using pelka::app::testing::RunResult;

TEST(PlayerBinaryTest, HeadlessRunPrintsTheBootLogAndEnds) {
  RunResult r = RunPlayer("--headless --frames 5 --log -");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.rfind("Welcome to Pelka System Ver 1.08\n", 0), 0u) << r.output;
  EXPECT_NE(r.output.find("\nReady\n"), std::string::npos) << r.output;
}

TEST(PlayerBinaryTest, ExitStatuses) {
  struct Case {
    const char* args;
    int status;
    const char* says;
  } cases[] = {
      {"--help", 0, "usage: pelka"},
      {"--version", 0, "1.08"},
      {"--bogus", 2, "unknown option --bogus"},
      {"--frames", 2, "usage: pelka"},
      {"--headless --frames 1 --log /nonexistent-folder/x.log", 2, "cannot write the log file"},
      {"--headless --frames 1 --system-dir " PELKA_BINARY_DIR, 0, ""},
  };
  for (const Case& c : cases) {
    RunResult r = RunPlayer(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST(PlayerBinaryTest, ScreenshotHoldsTheLastFrame) {
  std::string path = ::testing::TempDir() + "player_binary_test.png";
  std::remove(path.c_str());
  // examples/hello draws nothing on the white screen; it runs in a copy, since a game's run
  // writes into its folder.
  const std::filesystem::path hello = std::filesystem::path(::testing::TempDir()) / "shot_hello";
  std::filesystem::remove_all(hello);
  std::filesystem::copy(std::filesystem::path(PELKA_SOURCE_DIR) / "examples" / "hello", hello,
                        std::filesystem::copy_options::recursive);
  RunResult r = RunPlayer("--headless --frames 2 --screenshot " + path + " " + hello.string());
  EXPECT_EQ(r.status, 0) << r.output;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(image.width, 560u);
  EXPECT_EQ(image.height, 384u);
  // The boot clears the screen to white.
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), png_byte{255}),
            static_cast<std::ptrdiff_t>(pixels.size()));

  r = RunPlayer("--headless --frames 1 --screenshot /nonexistent-folder/x.png");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("screenshot"), std::string::npos) << r.output;
}

TEST(PlayerBinaryTest, WithoutLogTheConsoleShowsNothing) {
  RunResult r = RunPlayer("--headless --frames 3");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
}

// Without --log an author still sees in the terminal why a game does not start, and the status
// says it did not.
TEST(PlayerBinaryTest, WithoutLogMessageBoxesReachTheTerminal) {
  const std::filesystem::path game =
      std::filesystem::path(::testing::TempDir()) / "no_log_syntax_error";
  std::filesystem::remove_all(game);
  std::filesystem::copy(std::filesystem::path(PELKA_SOURCE_DIR) / "tests/games/syntax_error", game,
                        std::filesystem::copy_options::recursive);
  RunResult r = RunPlayer("--headless --frames 30 '" + game.string() + "'");
  EXPECT_EQ(r.status, pelka::app::kExitStartPageFailed) << r.output;
  const std::string place = "[message box] 文法エラー:";
  EXPECT_EQ(r.output.find("Loading Page"), std::string::npos) << "only boxes: " << r.output;
  EXPECT_NE(r.output.find(place), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("  at " + (game / "Broken.pelka").string() + ":4:5\n"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("[message box] 初期化に失敗しました\n"), std::string::npos) << r.output;
}

// Without X11 or Wayland SDL falls back to a video driver that shows nothing: a window run would
// play on unseen. It ends at once instead, telling the user to run headless.
TEST(PlayerBinaryTest, WithoutADisplayAWindowRunEndsAndSaysSo) {
  std::string output;
  const int status = pelka::testing::RunCommand(
      "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER "
      "SDL_AUDIODRIVER=dummy timeout 300 " PELKA_BINARY_DIR "/pelka --frames 5",
      output);
  EXPECT_EQ(status, 1) << output;
  // Wayland's library may complain first of the missing XDG_RUNTIME_DIR.
  EXPECT_NE(output.find("pelka: cannot open a window (no display: "), std::string::npos) << output;
  EXPECT_NE(output.find("); run with --headless\n"), std::string::npos) << output;
}

}  // namespace
