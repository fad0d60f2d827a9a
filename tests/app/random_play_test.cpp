// The bundled game played by random hands: keys (F3 among them) pressed and let go and mouse
// presses, releases and moves anywhere, inside the window or not, frame after frame. Whatever
// comes, the player runs its frames and ends normally, and the game raises no error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "player_run.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::RunPlayer;

constexpr int kFrames = 600;

// An input script of random events, one every few frames.
std::string RandomInput(uint32_t seed) {
  std::mt19937 random(seed);
  const char* const keys[] = {"left", "right", "up", "down", "space", "enter", "escape", "a", "f3"};
  const char* const mouse[] = {"press", "release", "move"};
  std::string script;
  for (int frame = 0; frame < kFrames; frame += 1 + static_cast<int>(random() % 5)) {
    const uint32_t kind = random() % 10;
    if (kind < 4) {
      script += std::to_string(frame) + (random() % 3 ? " key down " : " key up ") +
                keys[random() % std::size(keys)] + "\n";
    } else if (kind < 6) {
      const char* action = mouse[random() % 3];
      script += std::to_string(frame) + " mouse " + action + " " +
                std::to_string(static_cast<int>(random() % 640) - 40) + " " +
                std::to_string(static_cast<int>(random() % 464) - 40);
      if (std::string(action) != "move" && random() % 3 == 0) script += " right";
      script += "\n";
    }
  }
  return script;
}

class RandomPlayTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RandomPlayTest, TheGameTakesAnyInput) {
  const std::string name = "random_play_" + std::to_string(GetParam());
  const fs::path folder = fs::path(::testing::TempDir()) / name;
  const fs::path input = fs::path(::testing::TempDir()) / (name + ".input");
  fs::remove_all(folder);
  fs::copy(fs::path(PELKA_SOURCE_DIR) / "examples" / "invaders", folder,
           fs::copy_options::recursive);
  std::ofstream(input) << RandomInput(GetParam());

  std::string log;
  ASSERT_EQ(RunPlayer("--headless --frames " + std::to_string(kFrames) + " --log - --input '" +
                          input.string() + "' '" + folder.string() + "'",
                      log),
            0)
      << log;
  EXPECT_NE(log.find("wave 1"), std::string::npos) << log;
  EXPECT_EQ(log.find("[message box]"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlayTest, ::testing::Values(1u, 2u, 3u, 4u, 5u));

}  // namespace
}  // namespace pelka::app
