#pragma once
// Pictures of the player's own windows compared pixel for pixel with reference pictures kept in
// tests/app/pictures/. The picture taken is written to the build folder's tool_pictures/, where
// it can be looked at when it differs. The windows are drawn by SDL's dummy driver with its
// software renderer, which draws the same pixels on every machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/pixels.h"
#include "platform/png_writer.h"
#include "platform/sdl/sdl_backend.h"
#include "player_run.h"

namespace pelka::app::testing {

// A back end of SDL's dummy driver; none (a failure reported) when SDL cannot start.
inline std::unique_ptr<platform::Backend> DummySdlBackend() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  std::unique_ptr<platform::Backend> backend =
      platform::MakeSdlBackend(platform::SdlOptions{}, error);
  EXPECT_NE(backend, nullptr) << error;
  return backend;
}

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
