#pragma once
#include <cstdint>

namespace pelka::platform {

// A colour as the system stores it: red in the lowest byte, then green, then blue.
using Colour = uint32_t;

constexpr Colour MakeColour(uint8_t r, uint8_t g, uint8_t b) {
  return Colour(r) | (Colour(g) << 8) | (Colour(b) << 16);
}

// A read-only view of 32-bit pixels in the system's colour format. `pitch` counts pixels per row.
struct PixelView {
  const Colour* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};

}  // namespace pelka::platform
