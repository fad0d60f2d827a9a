#pragma once
// Running the built player as a user would, for end-to-end tests: its log and exit status, the
// lines a game wrote, and screenshots compared pixel for pixel with reference pictures.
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

#include "run_command.h"

namespace pelka::app::testing {

namespace fs = std::filesystem;

// Writes `bytes` as the whole file, making its folder first.
inline void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `pelka ARGUMENTS` from the build folder; what it wrote (standard output and error) goes to
// `log`. The exit status, or -1 when it did not exit; a run that has not ended after five minutes
// is stopped and gives 124.
inline int RunPlayer(const std::string& arguments, std::string& log, long* peak_kib = nullptr) {
  return pelka::testing::RunCommand(
      "timeout 300 " + std::string(PELKA_BINARY_DIR) + "/pelka " + arguments, log, peak_kib);
}

struct RunResult {
  int status = -1;
  std::string output;  // standard output and standard error
};

inline RunResult RunPlayer(const std::string& arguments) {
  RunResult result;
  result.status = RunPlayer(arguments, result.output);
  return result;
}

// The lines after "Ready", without the fingerprint lines (they name every file of the project),
// with the game's folder written as GAME, both as the player writes paths (with backslashes) and as
// a POSIX path (MIDI commands and the places of errors name files so), and the system folder as
// SYSTEM.
inline std::string GameLines(const std::string& log, const fs::path& folder) {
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
    for (const std::string& path : {inside, folder.string()}) {
      for (size_t at = line.find(path); at != std::string::npos; at = line.find(path, at))
        line.replace(at, path.size(), "GAME");
    }
    // Errors in the kernel's classes name the system folder.
    const std::string system = PELKA_BINARY_DIR;
    for (size_t at = line.find(system); at != std::string::npos; at = line.find(system, at))
      line.replace(at, system.size(), "SYSTEM");
    result += line + "\n";
  }
  return result;
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

inline bool ReadPng(const fs::path& path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

// The picture in `shot` must be the one in `expected`, pixel for pixel.
inline void ExpectSamePicture(const fs::path& shot, const fs::path& expected_file) {
  Picture expected;
  Picture actual;
  ASSERT_TRUE(ReadPng(expected_file, expected)) << expected_file;
  ASSERT_TRUE(ReadPng(shot, actual)) << shot;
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

}  // namespace pelka::app::testing
