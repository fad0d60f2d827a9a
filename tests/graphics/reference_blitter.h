/*
 * Gives slow reference versions of three copies onto a surface: a straight copy, optionally
 * mirrored; a stretched copy blended at an alpha; and a rotated, blended copy driven by a
 * RotationMapping. Each walks every destination pixel and works out which source pixel it shows,
 * in 64- or 128-bit arithmetic so that no step overflows. It then asks SourcePixel whether that
 * pixel exists and is not the key.
 */
#pragma once
// Slow, plainly correct copies: every destination pixel asks which source pixel it shows. The
// surfaces' own copies must give the same picture, pixel for pixel.
#include <cstdint>

#include "graphics/rotation_mapping.h"
#include "graphics/surface.h"

namespace pelka::graphics::reference {

// Answers false for a column or row outside the source. When keyed and the source has a key, it
// also answers false for a pixel equal to that key.
inline bool SourcePixel(const Surface& source, int64_t col, int64_t row, bool keyed,
                        Colour& pixel) {
  if (col < 0 || row < 0 || col >= source.SurfaceWidth() || row >= source.SurfaceHeight()) {
    return false;
  }
  pixel = source.RawPixel(static_cast<int32_t>(col), static_cast<int32_t>(row));
  return !(keyed && source.has_color_key() && pixel == source.color_key());
}

inline void Blit(Surface& dest, int32_t x, int32_t y, const Rect& r, const Surface& source,
                 bool keyed, bool mirrored) {
  for (int32_t py = 0; py < dest.SurfaceHeight(); ++py) {
    for (int32_t px = 0; px < dest.SurfaceWidth(); ++px) {
      int64_t i = int64_t{px} - x;
      int64_t j = int64_t{py} - y;
      if (i < 0 || j < 0 || i >= int64_t{r.right} - r.left || j >= int64_t{r.bottom} - r.top) {
        continue;
      }
      // Mirrored copies read the rectangle right to left: with r.left 2 and r.right 6, offset 0
      // reads column 5.
      int64_t col = mirrored ? int64_t{r.right} - 1 - i : r.left + i;
      Colour p;
      if (SourcePixel(source, col, r.top + j, keyed, p)) dest.SetPixel(px, py, p);
    }
  }
}

inline void BlitAlpha(Surface& dest, const Rect& d, const Rect& r, const Surface& source,
                      bool keyed, int32_t alpha) {
  int64_t dw = int64_t{d.right} - d.left, dh = int64_t{d.bottom} - d.top;
  int64_t sw = int64_t{r.right} - r.left, sh = int64_t{r.bottom} - r.top;
  // Nothing is drawn at zero or negative alpha, or for an empty destination or source rectangle;
  // alpha above 255 is clamped to 255.
  if (alpha <= 0 || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  uint32_t a = alpha > 255 ? 255 : static_cast<uint32_t>(alpha);
  for (int32_t py = 0; py < dest.SurfaceHeight(); ++py) {
    for (int32_t px = 0; px < dest.SurfaceWidth(); ++px) {
      int64_t i = int64_t{px} - d.left;
      int64_t j = int64_t{py} - d.top;
      if (i < 0 || j < 0 || i >= dw || j >= dh) continue;
      // Picks the nearest source pixel by truncation: stretching 4 columns over 8, offsets 0 and 1
      // read r.left and offset 7 reads r.left + 3. The product is taken in 128 bits because both
      // factors may pass 32 bits.
      int64_t col = r.left + static_cast<int64_t>(static_cast<__int128>(i) * sw / dw);
      int64_t row = r.top + static_cast<int64_t>(static_cast<__int128>(j) * sh / dh);
      Colour p;
      if (!SourcePixel(source, col, row, keyed, p)) continue;
      dest.SetPixel(px, py, BlendColour(p, dest.RawPixel(px, py), a));
    }
  }
}

inline void BlitRotated(Surface& dest, int32_t x, int32_t y, int32_t width, int32_t height,
                        const Rect& r, const Surface& source, double cx, double cy, bool keyed,
                        int32_t angle, int32_t alpha) {
  RotationMapping m;
  if (alpha <= 0 || !MakeRotationMapping(width, height, r, cx, cy, angle, m)) return;
  uint32_t a = alpha > 255 ? 255 : static_cast<uint32_t>(alpha);
  for (int32_t py = 0; py < dest.SurfaceHeight(); ++py) {
    for (int32_t px = 0; px < dest.SurfaceWidth(); ++px) {
      // Pixel centres are in doubled units relative to (x, y): pixel 0 is 1 and pixel 1 is 3, so
      // halves need no fractions.
      __int128 u = 2 * (__int128{px} - x) + 1;
      __int128 v = 2 * (__int128{py} - y) + 1;
      // The mapping gives source positions in 16.16 fixed point. They are checked against source_w
      // and source_h before the shift, so a point outside the mapped rectangle is skipped even
      // when the shifted value would land on a real column.
      __int128 sx = u * m.ax + v * m.bx + m.cx;
      __int128 sy = u * m.ay + v * m.by + m.cy;
      if (sx < 0 || sy < 0 || sx >= (__int128{m.source_w} << 16) ||
          sy >= (__int128{m.source_h} << 16)) {
        continue;
      }
      int64_t col = static_cast<int64_t>(sx >> 16);
      int64_t row = static_cast<int64_t>(sy >> 16);
      // Mirroring is applied after the lookup, within the rectangle's own columns and rows.
      if (m.mirror_x) col = m.source_w - 1 - col;
      if (m.mirror_y) row = m.source_h - 1 - row;
      Colour p;
      if (!SourcePixel(source, r.left + col, r.top + row, keyed, p)) continue;
      dest.SetPixel(px, py, BlendColour(p, dest.RawPixel(px, py), a));
    }
  }
}

}  // namespace pelka::graphics::reference
