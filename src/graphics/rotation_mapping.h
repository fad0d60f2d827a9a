#pragma once
// How a rotated, scaled copy picks its source pixels. The destination pixel whose centre lies
// (u / 2, v / 2) pixels from the placement point shows the picture at the 16.16 fixed-point
// source position
//   sx = u * ax + v * bx + cx,   sy = u * ay + v * by + cy,
// counted from the source rectangle's top-left, and only when 0 <= sx < source_w << 16 and
// 0 <= sy < source_h << 16. Mirroring then reads the column (or row) from the other side. Being
// linear in whole numbers, the mapping gives the same pixels stepped along a row or computed
// point by point.
#include <cstdint>

#include "graphics/rect.h"

namespace pelka::graphics {

struct RotationMapping {
  int64_t ax = 0, bx = 0, cx = 0;
  int64_t ay = 0, by = 0, cy = 0;
  int64_t source_w = 0, source_h = 0;
  bool mirror_x = false, mirror_y = false;
  // The scaled picture's size, and the turn in radians, for the bounding box.
  double width = 0, height = 0, radians = 0, centre_x = 0, centre_y = 0;
};

// Scaled sizes beyond this many pixels cover every surface anyway and are held at it.
constexpr int64_t kMaxScaledSide = int64_t{1} << 20;
// Enlargement beyond this factor is held at it: the steps of the mapping would round to nothing.
constexpr int64_t kMaxStretch = 4096;
// Source rectangles wider or higher than this draw nothing: no surface is that large.
constexpr int64_t kMaxSourceSide = int64_t{1} << 24;

// False when the copy draws nothing: a width or height of 0, an empty or oversized source
// rectangle, or centre fractions that are not finite.
bool MakeRotationMapping(int32_t width, int32_t height, const Rect& source_rect, double centre_x,
                         double centre_y, int32_t angle, RotationMapping& mapping);

}  // namespace pelka::graphics
