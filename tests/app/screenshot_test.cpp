// The games in tests/games that keep an expected.png, each run by the built player with
// --screenshot: the last frame drawn must equal the reference picture pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "player_run.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::ExpectSamePicture;
using testing::RunPlayer;

// Ten headless frames are run, and the last one drawn is the picture compared.
constexpr int kFrames = 10;

class ScreenshotTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ScreenshotTest, LastFrameMatchesTheReference) {
  const fs::path source = fs::path(PELKA_SOURCE_DIR) / "tests" / "games" / GetParam();
  const fs::path folder = fs::path(::testing::TempDir()) / ("shot_" + GetParam());
  const fs::path shot = fs::path(::testing::TempDir()) / ("shot_" + GetParam() + ".png");
  // The game folder and the old screenshot are cleared first, so the run works on a fresh copy and
  // a stale picture from an earlier run cannot pass.
  fs::remove_all(folder);
  fs::remove(shot);
  fs::copy(source, folder, fs::copy_options::recursive);
  std::string log;
  ASSERT_EQ(RunPlayer("--headless --frames " + std::to_string(kFrames) + " --screenshot '" +
                          shot.string() + "' '" + folder.string() + "'",
                      log),
            0)
      << log;
  // The reference is read from the source folder, not from the copy.
  ExpectSamePicture(shot, source / "expected.png");
}

// Only subfolders holding expected.png become cases, sorted so that their order does not depend on
// directory iteration.
std::vector<std::string> ShotGames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(PELKA_SOURCE_DIR) / "tests" / "games")) {
    if (fs::exists(entry.path() / "expected.png")) names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Games, ScreenshotTest, ::testing::ValuesIn(ShotGames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace pelka::app
