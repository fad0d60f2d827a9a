#pragma once
// Small bitmaps for pattern tests: a surface written as a 24-bit BMP file, and pictures of red
// frames on black that cut into patterns.
#include <cstdint>
#include <string>

#include "graphics/surface.h"

namespace pelka::graphics::testing {

// A 24-bit bottom-up bitmap file of the surface.
inline std::string Bmp24(const Surface& s) {
  int32_t w = s.SurfaceWidth(), h = s.SurfaceHeight();
  int32_t stride = (w * 3 + 3) / 4 * 4;
  std::string pixels;
  for (int32_t y = h - 1; y >= 0; --y) {
    std::string line(stride, '\0');
    for (int32_t x = 0; x < w; ++x) {
      Colour c = s.RawPixel(x, y);
      line[3 * x] = static_cast<char>((c >> 16) & 0xFF);
      line[3 * x + 1] = static_cast<char>((c >> 8) & 0xFF);
      line[3 * x + 2] = static_cast<char>(c & 0xFF);
    }
    pixels += line;
  }
  auto u32 = [](uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  auto u16 = [](uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
  };
  std::string header = "BM" + u32(54 + pixels.size()) + u32(0) + u32(54);
  header += u32(40) + u32(w) + u32(h) + u16(1) + u16(24) + u32(0) + u32(pixels.size()) + u32(2835) +
            u32(2835) + u32(0) + u32(0);
  return header + pixels;
}

// A black picture with `count` red frames of 10 by 10 in a row.
inline Surface Frames(int count) {
  Surface s(12 * count + 4, 16);
  for (int i = 0; i < count; ++i) {
    int left = 2 + 12 * i;
    s.FillRect({left, 2, left + 10, 12}, 0x0000FF);
    s.FillRect({left + 1, 3, left + 9, 11}, 0);
  }
  return s;
}

}  // namespace pelka::graphics::testing
