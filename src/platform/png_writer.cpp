/*
 * Writes a PixelView as an 8-bit RGB PNG with libpng, one row at a time. The low three bytes of
 * each 32-bit colour become red, green and blue in a reused row buffer. PngWriteState owns the
 * libpng structures and the FILE, so every early return, including the one after a libpng jump,
 * releases them.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace pelka::platform {

namespace {

struct PngWriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  FILE* file = nullptr;
  ~PngWriteState() {
    // Destroys the info structure with the writer; info may still be null when its creation
    // failed.
    if (png != nullptr) png_destroy_write_struct(&png, &info);
    if (file != nullptr) std::fclose(file);
  }
};

}  // namespace

bool WritePng(const std::string& path, const PixelView& image, std::string& error) {
  if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) {
    error = "there is no picture to write";
    return false;
  }
  PngWriteState state;
  state.file = std::fopen(path.c_str(), "wb");
  if (state.file == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (state.png != nullptr) state.info = png_create_info_struct(state.png);
  if (state.info == nullptr) {
    error = "cannot make a PNG writer";
    return false;
  }
  std::vector<png_byte> row(static_cast<size_t>(image.width) * 3);
  // libpng reports write failures by jumping here; only plain data lives across the jump.
  if (setjmp(png_jmpbuf(state.png))) {
    error = "cannot write " + path;
    return false;
  }
  png_init_io(state.png, state.file);
  png_set_IHDR(state.png, state.info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(state.png, state.info);
  for (int y = 0; y < image.height; ++y) {
    // Rows start `pitch` pixels apart, so a view into a wider buffer works: width 640 with pitch
    // 1024 reads pixels 0 to 639 of each 1024.
    const Colour* source = image.pixels + static_cast<size_t>(y) * image.pitch;
    for (int x = 0; x < image.width; ++x) {
      // Example: colour 0x00336699 becomes the bytes 0x99, 0x66 and 0x33, that is red 0x99, green
      // 0x66 and blue 0x33.
      row[x * 3] = static_cast<png_byte>(source[x] & 0xFF);
      row[x * 3 + 1] = static_cast<png_byte>((source[x] >> 8) & 0xFF);
      row[x * 3 + 2] = static_cast<png_byte>((source[x] >> 16) & 0xFF);
    }
    png_write_row(state.png, row.data());
  }
  png_write_end(state.png, nullptr);
  // Pushes the buffered bytes out now, so a write error such as a full disk is reported here as
  // false.
  if (std::fflush(state.file) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace pelka::platform
