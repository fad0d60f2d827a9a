#pragma once
#include <algorithm>
#include <cstdint>

namespace pelka::graphics {

// A rectangle (left, top, right, bottom), right and bottom exclusive.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool operator==(const Rect&) const = default;
};

struct Size {
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const Size&) const = default;
};

// Sprite geometry is computed in 64 bits and stored in 32: coordinates beyond the range stick to
// its ends instead of wrapping around.
constexpr int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace pelka::graphics
