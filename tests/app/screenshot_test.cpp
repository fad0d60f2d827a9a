// The games in tests/games that keep an expected.png, each run by the built player with
// --screenshot: the last frame drawn must equal the reference picture pixel for pixel.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 10;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

bool ReadPng(const fs::path& path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

class ScreenshotTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ScreenshotTest, LastFrameMatchesTheReference) {
  const fs::path source = fs::path(PELKA_SOURCE_DIR) / "tests" / "games" / GetParam();
  const fs::path folder = fs::path(::testing::TempDir()) / ("shot_" + GetParam());
  const fs::path shot = fs::path(::testing::TempDir()) / ("shot_" + GetParam() + ".png");
  fs::remove_all(folder);
  fs::remove(shot);
  fs::copy(source, folder, fs::copy_options::recursive);
  const std::string command = std::string(PELKA_BINARY_DIR) + "/pelka --headless --frames " +
                              std::to_string(kFrames) + " --screenshot '" + shot.string() + "' '" +
                              folder.string() + "' > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

  Picture expected;
  Picture actual;
  ASSERT_TRUE(ReadPng(source / "expected.png", expected));
  ASSERT_TRUE(ReadPng(shot, actual));
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  const auto mismatch =
      std::mismatch(actual.rgb.begin(), actual.rgb.end(), expected.rgb.begin()).first;
  if (mismatch != actual.rgb.end()) {
    const long pixel = (mismatch - actual.rgb.begin()) / 3;
    ADD_FAILURE() << "first different pixel at (" << pixel % actual.width << ", "
                  << pixel / actual.width << ")";
  }
}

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
