/*
 * These tests write small images with WritePng and read them back through libpng's simplified API,
 * checking red, green and blue order and that padding beyond the width never appears. The image is
 * given as pixels, width, height and pitch in pixels. Failures return false and fill the error
 * string.
 */
#include "platform/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace pelka::platform {
namespace {

// Reads a PNG back as 8-bit RGB through libpng's simplified reader.
std::vector<png_byte> ReadRgb(const std::string& path, int& width, int& height) {
  // libpng's simplified API needs the image zeroed and its version set before a read begins. On
  // failure an empty vector is returned and width and height are left at 0.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  // The buffer is sized after the format is set, giving 3 bytes per pixel. A row stride of 0 means
  // rows are packed with no gaps.
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

TEST(PngWriterTest, PixelsReadBackInRedGreenBlueOrder) {
  // Three columns, two rows, with a padded pitch of four.
  std::vector<Colour> pixels = {
      MakeColour(255, 0, 0), MakeColour(0, 255, 0),   MakeColour(0, 0, 255),     0xDEADBEEF,
      MakeColour(1, 2, 3),   MakeColour(250, 128, 7), MakeColour(255, 255, 255), 0xDEADBEEF,
  };
  std::string path = ::testing::TempDir() + "png_writer_test.png";
  std::string error;
  ASSERT_TRUE(WritePng(path, {pixels.data(), 3, 2, 4}, error)) << error;
  int width = 0, height = 0;
  std::vector<png_byte> rgb = ReadRgb(path, width, height);
  ASSERT_EQ(width, 3);
  ASSERT_EQ(height, 2);
  std::vector<png_byte> expected = {255, 0, 0, 0,   255, 0, 0,   0,   255,
                                    1,   2, 3, 250, 128, 7, 255, 255, 255};
  EXPECT_EQ(rgb, expected);
}

// An unwritable path gives an error naming that path. A null image of size 0 also fails, with a
// non-empty message.
TEST(PngWriterTest, FailuresAreReported) {
  Colour pixel = 0;
  std::string error;
  EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", {&pixel, 1, 1, 1}, error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(WritePng(::testing::TempDir() + "empty.png", {nullptr, 0, 0, 0}, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace pelka::platform
