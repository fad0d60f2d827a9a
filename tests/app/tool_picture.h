#pragma once
// Pictures of the player's own windows compared pixel for pixel with reference pictures kept in
// tests/app/pictures/. The picture taken is written to the build folder's tool_pictures/, where
// it can be looked at when it differs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/pixels.h"
#include "platform/png_writer.h"
#include "player_run.h"

namespace pelka::app::testing {

inline void ExpectToolPicture(const std::vector<platform::Colour>& pixels, int width, int height,
                              const std::string& name) {
  ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height);
  const fs::path folder = fs::path(PELKA_BINARY_DIR) / "tool_pictures";
  fs::create_directories(folder);
  const fs::path shot = folder / (name + ".png");
  std::string error;
  ASSERT_TRUE(platform::WritePng(shot.string(), {pixels.data(), width, height, width}, error))
      << error;
  ExpectSamePicture(shot, fs::path(PELKA_SOURCE_DIR) / "tests/app/pictures" / (name + ".png"));
}

}  // namespace pelka::app::testing
