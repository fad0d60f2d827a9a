#pragma once
// The sprites of the drawing benchmarks: colour-keyed 32 by 32 discs at pseudo-random places, the
// same for our surfaces and for SDL's, timed in batches that take turns.
#include <cstdint>

#include "graphics/surface.h"

namespace pelka::bench {

constexpr int kSide = 32;
constexpr int kBatches = 7;
constexpr graphics::Colour kKey = 0x00FF00FF;
constexpr graphics::Colour kBackground = 0x00402010;

// xorshift32, started afresh for each batch so that every contender draws the same places.
class Xorshift {
 public:
  explicit Xorshift(int batch) : state_(2463534242u + static_cast<uint32_t>(batch)) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  uint32_t state_;
};

// Sprite k: a disc on the key colour; no sprite pixel equals the key.
inline graphics::Colour SpritePixel(int k, int x, int y) {
  const int dx = 2 * x - (kSide - 1), dy = 2 * y - (kSide - 1);
  if (dx * dx + dy * dy > (kSide - 1) * (kSide - 1)) return kKey;
  return static_cast<graphics::Colour>((40 + k * 13) | ((x * 8) << 8) | ((y * 8) << 16));
}

}  // namespace pelka::bench
