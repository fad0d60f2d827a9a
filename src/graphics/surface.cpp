/*
 * Implements the surface's pixel store and its simplest drawing: construction within the size
 * limits, one-pixel reads and writes, filled rectangles and lines. Pixels lie row after row in
 * pixels_, reached through row(y). Every write first clips against width_ and height_ and masks
 * the colour to its low 24 bits.
 */
#include "graphics/surface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pelka::graphics {

Surface::Surface(int32_t width, int32_t height) {
  // A side of 0 or less leaves width_ and height_ at 0 and pixels_ empty, so empty() holds and
  // drawing does nothing.
  if (width <= 0 || height <= 0) return;
  // The product is formed in 64 bits: 16384 by 16384 passes the side test but has 2^28 pixels,
  // above kMaxPixels of 2^24, and is refused.
  if (width > kMaxSide || height > kMaxSide || int64_t{width} * height > kMaxPixels) {
    char message[96];
    snprintf(message, sizeof message, "picture too large: %d by %d pixels", width, height);
    throw SurfaceError(message);
  }
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * height, 0);
}

Colour Surface::RawPixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kInvalidColour;
  return row(y)[x];
}

void Surface::SetPixel(int32_t x, int32_t y, Colour colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  row(y)[x] = colour & 0xFFFFFF;
}

void Surface::SetColorKey(Colour key) {
  has_key_ = true;
  key_ = key;
}

void Surface::FillRect(const Rect& rect, Colour colour) {
  // Clamps to the picture: on a surface 10 wide, left -5 and right 3 fill columns 0 to 2.
  int32_t left = std::max<int32_t>(rect.left, 0);
  int32_t top = std::max<int32_t>(rect.top, 0);
  int32_t right = std::min<int32_t>(rect.right, width_);
  int32_t bottom = std::min<int32_t>(rect.bottom, height_);
  if (left >= right || top >= bottom) return;
  colour &= 0xFFFFFF;
  for (int32_t y = top; y < bottom; ++y)
    std::fill(row(y) + left, row(y) + right, colour);
}

namespace {

// The steps i (0 <= i < n) at which start + i * sign lies in [0, size).
void StepsInside(int64_t start, int sign, int64_t size, int64_t n, int64_t& first, int64_t& end) {
  if (sign > 0) {
    // Forward, start + i is inside for -start <= i < size - start; backward, for start - size + 1
    // <= i <= start. Example: start 12, size 10, backward gives steps 3 to 12.
    first = -start;
    end = size - start;
  } else {
    first = start - size + 1;
    end = start + 1;
  }
  first = std::max<int64_t>(first, 0);
  end = std::min<int64_t>(end, n);
}

}  // namespace

void Surface::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour) {
  if (empty()) return;
  colour &= 0xFFFFFF;
  int64_t dx = int64_t{x2} - x1;
  int64_t dy = int64_t{y2} - y1;
  bool x_major = std::llabs(dx) >= std::llabs(dy);
  int64_t n = x_major ? std::llabs(dx) : std::llabs(dy);
  // Start equals end, and the end point is not plotted, so nothing is drawn.
  if (n == 0) return;
  int64_t major_start = x_major ? x1 : y1;
  int64_t minor_start = x_major ? y1 : x1;
  int64_t minor_delta = x_major ? std::llabs(dy) : std::llabs(dx);
  int major_sign = (x_major ? dx : dy) < 0 ? -1 : 1;
  int minor_sign = (x_major ? dy : dx) < 0 ? -1 : 1;
  int64_t minor_size = x_major ? height_ : width_;
  // Only the steps whose major coordinate lies on the surface are visited, so a line of any
  // length costs at most one pass across the picture.
  int64_t first = 0;
  int64_t end = 0;
  StepsInside(major_start, major_sign, x_major ? width_ : height_, n, first, end);
  for (int64_t i = first; i < end; ++i) {
    // The minor coordinate rounds i * minor_delta / n to the nearest integer, halves upward.
    __int128 numerator = static_cast<__int128>(2 * i) * minor_delta + n;
    int64_t minor = minor_start + minor_sign * static_cast<int64_t>(numerator / (2 * n));
    // A step inside along the major axis can still fall outside along the minor one.
    if (minor < 0 || minor >= minor_size) continue;
    int64_t major = major_start + major_sign * i;
    if (x_major) {
      row(static_cast<int32_t>(minor))[major] = colour;
    } else {
      row(static_cast<int32_t>(major))[minor] = colour;
    }
  }
}

}  // namespace pelka::graphics
