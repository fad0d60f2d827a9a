// The bundled game, examples/invaders, played by the built player from a copy of its folder with
// the scripted input kept in tests/examples/invaders: the cannon moves and fires, shoots aliens
// down, is hit, reaches the game-over page, plays again (only on a fresh press of the space bar)
// and scores in the new game. The lines it prints and its last frame must be the ones kept there.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 320;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ReadPng(const fs::path& path, std::vector<unsigned char>& rgb, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

// The lines after "Ready" without the fingerprint lines, the game's folder written as GAME.
std::string GameLines(const std::string& log, const fs::path& folder) {
  std::string inside = folder.string();
  std::replace(inside.begin(), inside.end(), '/', '\\');
  std::istringstream lines(log);
  std::string line;
  std::string result;
  bool ready = false;
  while (std::getline(lines, line)) {
    if (!ready) {
      ready = line == "Ready";
      continue;
    }
    if (line.rfind("hashCode ..", 0) == 0) continue;
    for (size_t at = line.find(inside); at != std::string::npos; at = line.find(inside, at))
      line.replace(at, inside.size(), "GAME");
    result += line + "\n";
  }
  return result;
}

TEST(ExampleGameTest, PlaysToGameOverAndAgain) {
  const fs::path kept = fs::path(PELKA_SOURCE_DIR) / "tests" / "examples" / "invaders";
  const fs::path folder = fs::path(::testing::TempDir()) / "example_invaders";
  const fs::path shot = fs::path(::testing::TempDir()) / "example_invaders.png";
  fs::remove_all(folder);
  fs::remove(shot);
  fs::copy(fs::path(PELKA_SOURCE_DIR) / "examples" / "invaders", folder,
           fs::copy_options::recursive);

  const std::string command = std::string(PELKA_BINARY_DIR) + "/pelka --headless --frames " +
                              std::to_string(kFrames) + " --log - --input '" +
                              (kept / "input").string() + "' --screenshot '" + shot.string() +
                              "' '" + folder.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string log;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    log.append(buffer, n);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
  EXPECT_EQ(GameLines(log, folder), ReadFile(kept / "expected.log")) << log;

  std::vector<unsigned char> expected, actual;
  int expected_width = 0, expected_height = 0, width = 0, height = 0;
  ASSERT_TRUE(ReadPng(kept / "expected.png", expected, expected_width, expected_height));
  ASSERT_TRUE(ReadPng(shot, actual, width, height));
  ASSERT_EQ(width, expected_width);
  ASSERT_EQ(height, expected_height);
  const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin()).first;
  if (mismatch != actual.end()) {
    const long pixel = (mismatch - actual.begin()) / 3;
    ADD_FAILURE() << "first different pixel at (" << pixel % width << ", " << pixel / width << ")";
  }
}

}  // namespace
