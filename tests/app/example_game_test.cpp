// The bundled game, examples/invaders, played by the built player from a copy of its folder with
// the scripted input kept in tests/examples/invaders: the cannon moves and fires, shoots aliens
// down, is hit, reaches the game-over page, plays again (only on a fresh press of the space bar)
// and scores in the new game. The lines it prints and its last frame must be the ones kept there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "player_run.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::ExpectSamePicture;
using testing::GameLines;
using testing::ReadFile;
using testing::RunPlayer;

constexpr int kFrames = 320;

TEST(ExampleGameTest, PlaysToGameOverAndAgain) {
  const fs::path kept = fs::path(PELKA_SOURCE_DIR) / "tests" / "examples" / "invaders";
  const fs::path folder = fs::path(::testing::TempDir()) / "example_invaders";
  const fs::path shot = fs::path(::testing::TempDir()) / "example_invaders.png";
  fs::remove_all(folder);
  fs::remove(shot);
  fs::copy(fs::path(PELKA_SOURCE_DIR) / "examples" / "invaders", folder,
           fs::copy_options::recursive);

  std::string log;
  ASSERT_EQ(RunPlayer("--headless --frames " + std::to_string(kFrames) + " --log - --input '" +
                          (kept / "input").string() + "' --screenshot '" + shot.string() + "' '" +
                          folder.string() + "'",
                      log),
            0)
      << log;
  EXPECT_EQ(GameLines(log, folder), ReadFile(kept / "expected.log")) << log;
  ExpectSamePicture(shot, kept / "expected.png");
}

}  // namespace
}  // namespace pelka::app
