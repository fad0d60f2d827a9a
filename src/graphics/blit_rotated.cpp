// Rotated, scaled and blended copies.
#include <algorithm>
#include <cmath>

#include "graphics/rotation_mapping.h"
#include "graphics/surface.h"

namespace pelka::graphics {
namespace {

constexpr double kFixedHalf = 32768.0;  // one half-pixel step in 16.16 fixed point
constexpr double kPi = 3.14159265358979323846;

// floor(a / b) for b > 0, held within [low, high] (a span of a few thousand). Each row of a copy
// needs several: a division in doubles, put right by whole steps, is much quicker than one in
// integers. Its error is below one, so the result is exact except where it is held.
int64_t FloorDivWithin(int64_t a, int64_t b, int64_t low, int64_t high) {
  double estimate = static_cast<double>(a) / static_cast<double>(b);
  if (estimate < static_cast<double>(low)) return low;
  if (estimate > static_cast<double>(high)) return high;
  int64_t q = static_cast<int64_t>(estimate);
  while (q * b > a)
    --q;
  while ((q + 1) * b <= a)
    ++q;
  return std::clamp(q, low, high);
}

// The steps k in [0, count) with low <= start + k * step < high.
void StepRange(int64_t start, int64_t step, int64_t low, int64_t high, int64_t count,
               int64_t& first, int64_t& end) {
  if (step == 0) {
    bool inside = start >= low && start < high;
    first = 0;
    end = inside ? count : 0;
    return;
  }
  int64_t n = count + 1;
  if (step > 0) {
    first = -FloorDivWithin(start - low, step, -n, 1);  // ceil((low - start) / step)
    end = -FloorDivWithin(start - high, step, -n, 1);   // ceil((high - start) / step)
  } else {
    first = FloorDivWithin(start - high, -step, -2, n) + 1;
    end = FloorDivWithin(start - low, -step, -2, n) + 1;
  }
  first = std::max<int64_t>(first, 0);
  end = std::min<int64_t>(end, count);
}

// The span of positions (in 16.16, counted from the source rectangle) whose source pixel exists
// on a surface of `size`.
void ValidSpan(int64_t start, int64_t length, int64_t size, int64_t& low, int64_t& high) {
  low = std::max<int64_t>(-start, 0) << 16;
  high = std::max<int64_t>(std::min<int64_t>(size - start, length), 0) << 16;
}

// Mirroring reads position p of [0, length << 16) at (length << 16) - 1 - p, whose whole part is
// length - 1 - (p >> 16): the mapping stays linear, with its signs turned.
void Mirror(int64_t& a, int64_t& b, int64_t& c, int64_t length) {
  a = -a;
  b = -b;
  c = (length << 16) - 1 - c;
}

}  // namespace

bool MakeRotationMapping(int32_t width, int32_t height, const Rect& source_rect, double centre_x,
                         double centre_y, int32_t angle, RotationMapping& m) {
  if (width == 0 || height == 0) return false;
  if (!std::isfinite(centre_x) || !std::isfinite(centre_y)) return false;
  int64_t source_w = int64_t{source_rect.right} - source_rect.left;
  int64_t source_h = int64_t{source_rect.bottom} - source_rect.top;
  if (source_w <= 0 || source_h <= 0 || source_w > kMaxSourceSide || source_h > kMaxSourceSide) {
    return false;
  }
  centre_x = std::clamp(centre_x, -64.0, 64.0);
  centre_y = std::clamp(centre_y, -64.0, 64.0);
  int64_t w =
      std::min<int64_t>({std::llabs(int64_t{width}), kMaxScaledSide, source_w * kMaxStretch});
  int64_t h =
      std::min<int64_t>({std::llabs(int64_t{height}), kMaxScaledSide, source_h * kMaxStretch});
  double radians = static_cast<double>(angle & 255) * (2 * kPi / 256);
  double c = std::cos(radians);
  double s = std::sin(radians);
  // Quarter turns are exact, so unturned copies map whole pixels to whole pixels.
  switch (angle & 255) {
    case 0:
      c = 1, s = 0;
      break;
    case 64:
      c = 0, s = 1;
      break;
    case 128:
      c = -1, s = 0;
      break;
    case 192:
      c = 0, s = -1;
      break;
    default:
      break;
  }
  double scale_x = static_cast<double>(source_w) / static_cast<double>(w);
  double scale_y = static_cast<double>(source_h) / static_cast<double>(h);
  // Turning the destination offset back by the angle gives the offset in the picture.
  m.ax = std::llround(c * scale_x * kFixedHalf);
  m.bx = std::llround(s * scale_x * kFixedHalf);
  m.cx = std::llround(centre_x * static_cast<double>(source_w) * 65536.0);
  m.ay = std::llround(-s * scale_y * kFixedHalf);
  m.by = std::llround(c * scale_y * kFixedHalf);
  m.cy = std::llround(centre_y * static_cast<double>(source_h) * 65536.0);
  m.source_w = source_w;
  m.source_h = source_h;
  m.mirror_x = width < 0;
  m.mirror_y = height < 0;
  m.width = static_cast<double>(w);
  m.height = static_cast<double>(h);
  m.radians = radians;
  m.centre_x = centre_x;
  m.centre_y = centre_y;
  return true;
}

void Surface::BlitRotated(int32_t x, int32_t y, int32_t width, int32_t height,
                          const Rect& source_rect, const Surface& source, double centre_x,
                          double centre_y, bool keyed, int32_t angle, int32_t alpha) {
  if (alpha <= 0) return;
  if (&source == this) {
    Surface copy = source;
    BlitRotated(x, y, width, height, source_rect, copy, centre_x, centre_y, keyed, angle, alpha);
    return;
  }
  if (empty() || source.empty()) return;
  RotationMapping m;
  if (!MakeRotationMapping(width, height, source_rect, centre_x, centre_y, angle, m)) return;

  // Bounding box of the turned picture, a pixel wider on every side, within this surface.
  double c = std::cos(m.radians);
  double s = std::sin(m.radians);
  double min_x = 1e300, max_x = -1e300, min_y = 1e300, max_y = -1e300;
  for (double u : {-m.centre_x * m.width, (1 - m.centre_x) * m.width}) {
    for (double v : {-m.centre_y * m.height, (1 - m.centre_y) * m.height}) {
      double px = x + u * c - v * s;
      double py = y + u * s + v * c;
      min_x = std::min(min_x, px), max_x = std::max(max_x, px);
      min_y = std::min(min_y, py), max_y = std::max(max_y, py);
    }
  }
  // The rounded steps of the mapping may carry the picture's edge a little beyond the true box:
  // by at most half a unit per step, which the margin covers.
  double stretch = std::max(m.width / static_cast<double>(m.source_w),
                            m.height / static_cast<double>(m.source_h));
  double margin = 2 + (m.width + m.height) * stretch / 32768;
  min_x -= margin, min_y -= margin, max_x += margin, max_y += margin;
  if (max_x < 0 || max_y < 0 || min_x > width_ || min_y > height_) return;
  int64_t x0 = static_cast<int64_t>(std::max(min_x, 0.0));
  int64_t x1 = std::min<int64_t>(width_, static_cast<int64_t>(std::min(max_x, 1.0 * width_)) + 1);
  int64_t y0 = static_cast<int64_t>(std::max(min_y, 0.0));
  int64_t y1 = std::min<int64_t>(height_, static_cast<int64_t>(std::min(max_y, 1.0 * height_)) + 1);
  if (x0 >= x1 || y0 >= y1) return;

  if (m.mirror_x) Mirror(m.ax, m.bx, m.cx, m.source_w);
  if (m.mirror_y) Mirror(m.ay, m.by, m.cy, m.source_h);
  int64_t low_x, high_x, low_y, high_y;
  ValidSpan(source_rect.left, m.source_w, source.width_, low_x, high_x);
  ValidSpan(source_rect.top, m.source_h, source.height_, low_y, high_y);
  bool use_key = keyed && source.has_key_;
  uint32_t opacity = static_cast<uint32_t>(std::min<int32_t>(alpha, 255));
  int64_t count = x1 - x0;
  int64_t u0 = 2 * (x0 - x) + 1;
  int64_t step_x = 2 * m.ax;
  int64_t step_y = 2 * m.ay;
  // Index of the source rectangle's top-left pixel, which may lie outside the surface; only
  // positions inside the surface are read.
  const Colour* pixels = source.pixels_.data();
  int64_t origin = int64_t{source_rect.top} * source.width_ + source_rect.left;
  for (int64_t py = y0; py < y1; ++py) {
    int64_t v = 2 * (py - y) + 1;
    int64_t sx = u0 * m.ax + v * m.bx + m.cx;
    int64_t sy = u0 * m.ay + v * m.by + m.cy;
    int64_t first_x, end_x, first_y, end_y;
    StepRange(sx, step_x, low_x, high_x, count, first_x, end_x);
    StepRange(sy, step_y, low_y, high_y, count, first_y, end_y);
    int64_t first = std::max(first_x, first_y);
    int64_t end = std::min(end_x, end_y);
    if (first >= end) continue;
    sx += first * step_x;
    sy += first * step_y;
    Colour* dest = row(static_cast<int32_t>(py)) + x0;
    for (int64_t k = first; k < end; ++k, sx += step_x, sy += step_y) {
      Colour p = pixels[origin + (sy >> 16) * source.width_ + (sx >> 16)];
      // A select, not a branch: keyed pixels come and go unpredictably along a row.
      Colour d = dest[k];
      Colour drawn = opacity == 255 ? p : BlendColour(p, d, opacity);
      dest[k] = use_key && p == source.key_ ? d : drawn;
    }
  }
}

}  // namespace pelka::graphics
