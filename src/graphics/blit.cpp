// Unscaled and stretched copies between surfaces.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/surface.h"

namespace pelka::graphics {
namespace {

using Lane = int32_t __attribute__((vector_size(16)));
// Four 32-bit colours fill one 16-byte vector.
constexpr int kLanes = 4;

// The hot path of every sprite: four pixels at a time, key-coloured ones leave the destination.
void KeyedRow(Colour* dest, const Colour* source, int64_t count, Colour key) {
  int64_t i = 0;
  const Lane keys = {static_cast<int32_t>(key), static_cast<int32_t>(key),
                     static_cast<int32_t>(key), static_cast<int32_t>(key)};
  for (; i + kLanes <= count; i += kLanes) {
    Lane s;
    Lane d;
    // Loading and storing through memcpy places no alignment demand on the rows.
    std::memcpy(&s, source + i, sizeof s);
    std::memcpy(&d, dest + i, sizeof d);
    // A vector comparison yields all ones in lanes equal to the key and zero elsewhere, so the
    // mask keeps the destination in those lanes and takes the source in the others.
    Lane transparent = s == keys;
    d = (d & transparent) | (s & ~transparent);
    std::memcpy(dest + i, &d, sizeof d);
  }
  // The last count % 4 pixels, too few for a vector, go one at a time.
  for (; i < count; ++i) {
    Colour p = source[i];
    dest[i] = p == key ? dest[i] : p;
  }
}

using HalfLane = uint16_t __attribute__((vector_size(16)));

HalfLane SplatHalf(uint32_t value) {
  uint16_t v = static_cast<uint16_t>(value);
  return HalfLane{v, v, v, v, v, v, v, v};
}

// BlendColour four pixels at a time: red with blue, and green with the empty top byte, share a
// 32-bit lane as two 16-bit halves, where no product of a channel and an opacity overflows.
void BlendedRow(Colour* dest, const Colour* source, int64_t count, uint32_t alpha, bool keyed,
                Colour key) {
  const Lane keys = {static_cast<int32_t>(key), static_cast<int32_t>(key),
                     static_cast<int32_t>(key), static_cast<int32_t>(key)};
  // Masking bytes 0 and 2, and masking again after a shift of 8, puts one channel in the low byte
  // of each 16-bit half.
  const Lane low_bytes = {0x00FF00FF, 0x00FF00FF, 0x00FF00FF, 0x00FF00FF};
  const HalfLane opacity = SplatHalf(alpha);
  const HalfLane inverse = SplatHalf(255 - alpha);
  const HalfLane one = SplatHalf(1);
  int64_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    Lane s;
    Lane d;
    std::memcpy(&s, source + i, sizeof s);
    std::memcpy(&d, dest + i, sizeof d);
    // Each half holds s * alpha + d * (255 - alpha), which is at most 255 * 255 = 65025 and so
    // fits in 16 bits.
    HalfLane x_even = (HalfLane)(s & low_bytes) * opacity + (HalfLane)(d & low_bytes) * inverse;
    HalfLane x_odd =
        (HalfLane)((s >> 8) & low_bytes) * opacity + (HalfLane)((d >> 8) & low_bytes) * inverse;
    // This replaces a division by 255 and never leaves 16 bits: x = 65025 gives (65025 + 1 + 254)
    // >> 8 = 255, and x = 0 gives 0.
    HalfLane q_even = (x_even + one + (x_even >> 8)) >> 8;
    HalfLane q_odd = (x_odd + one + (x_odd >> 8)) >> 8;
    // Each quotient is at most 255, so the even ones return to bytes 0 and 2 and the shifted odd
    // ones to bytes 1 and 3 without touching each other.
    Lane blended = (Lane)q_even | ((Lane)q_odd << 8);
    if (keyed) {
      Lane transparent = s == keys;
      // Source lanes that match the key keep the destination pixel unblended.
      blended = (d & transparent) | (blended & ~transparent);
    }
    std::memcpy(dest + i, &blended, sizeof blended);
  }
  for (; i < count; ++i) {
    Colour p = source[i];
    // The remaining tail pixels blend one at a time through BlendColour.
    if (!(keyed && p == key)) dest[i] = BlendColour(p, dest[i], alpha);
  }
}

// `source` points at the source pixel of the row's first destination pixel; it is read leftward.
void MirroredRow(Colour* dest, const Colour* source, int64_t count, bool keyed, Colour key) {
  if (keyed) {
    for (int64_t i = 0; i < count; ++i) {
      Colour p = source[-i];
      dest[i] = p == key ? dest[i] : p;
    }
  } else {
    for (int64_t i = 0; i < count; ++i)
      dest[i] = source[-i];
  }
}

// Intersection of [first, end) with [low, high).
void Narrow(int64_t& first, int64_t& end, int64_t low, int64_t high) {
  // The result may be empty (first >= end); callers test for that.
  first = std::max(first, low);
  end = std::min(end, high);
}

// The source position that destination offset i of a `dest_size` span shows, for a source span of
// `source_size` starting at `source_start`: nearest pixels, no rounding upward.
int64_t StretchedIndex(int64_t i, int64_t dest_size, int64_t source_start, int64_t source_size) {
  // Using __int128 keeps i * source_size from overflowing. With a 4-pixel destination over 2
  // source pixels, i = 0..3 read source_start + 0, 0, 1, 1.
  return source_start + static_cast<int64_t>(static_cast<__int128>(i) * source_size / dest_size);
}

}  // namespace

void Surface::Blit(int32_t x, int32_t y, const Rect& source_rect, const Surface& source, bool keyed,
                   bool mirrored) {
  if (&source == this) {
    Surface copy = source;
    Blit(x, y, source_rect, copy, keyed, mirrored);
    return;
  }
  if (empty() || source.empty()) return;
  int64_t first_col = 0;
  // Columns and rows are offsets into the source rectangle, clipped first to this surface and then
  // to the source surface.
  int64_t end_col = int64_t{source_rect.right} - source_rect.left;
  Narrow(first_col, end_col, -int64_t{x}, int64_t{width_} - x);
  if (mirrored) {
    // Mirrored offset i reads column right - 1 - i, which must lie in [0, source width): with
    // right 10 and width 8, offsets 2..9 remain, and offset 2 reads column 7.
    Narrow(first_col, end_col, int64_t{source_rect.right} - source.width_, source_rect.right);
  } else {
    Narrow(first_col, end_col, -int64_t{source_rect.left},
           int64_t{source.width_} - source_rect.left);
  }
  int64_t first_row = 0;
  int64_t end_row = int64_t{source_rect.bottom} - source_rect.top;
  Narrow(first_row, end_row, -int64_t{y}, int64_t{height_} - y);
  Narrow(first_row, end_row, -int64_t{source_rect.top}, int64_t{source.height_} - source_rect.top);
  // Nothing is drawn once either span is empty, which also covers source rectangles with right <=
  // left.
  if (first_col >= end_col || first_row >= end_row) return;

  int64_t count = end_col - first_col;
  // The colour key applies only when the source surface has one.
  bool use_key = keyed && source.has_key_;
  for (int64_t j = first_row; j < end_row; ++j) {
    Colour* dest = row(static_cast<int32_t>(y + j)) + (x + first_col);
    const Colour* source_row = source.row(static_cast<int32_t>(source_rect.top + j));
    if (mirrored) {
      // This points at the source pixel behind the first visible destination column; MirroredRow
      // reads leftward from it.
      MirroredRow(dest, source_row + (source_rect.right - 1 - first_col), count, use_key,
                  source.key_);
    } else if (use_key) {
      KeyedRow(dest, source_row + (source_rect.left + first_col), count, source.key_);
    } else {
      std::memcpy(dest, source_row + (source_rect.left + first_col), count * sizeof(Colour));
    }
  }
}

void Surface::BlitAlpha(const Rect& dest_rect, const Rect& source_rect, const Surface& source,
                        bool keyed, int32_t alpha) {
  // An alpha at or below zero draws nothing; an alpha above 255 is treated as 255.
  if (alpha <= 0) return;
  if (&source == this) {
    Surface copy = source;
    BlitAlpha(dest_rect, source_rect, copy, keyed, alpha);
    return;
  }
  if (empty() || source.empty()) return;
  int64_t dest_w = int64_t{dest_rect.right} - dest_rect.left;
  int64_t dest_h = int64_t{dest_rect.bottom} - dest_rect.top;
  int64_t source_w = int64_t{source_rect.right} - source_rect.left;
  int64_t source_h = int64_t{source_rect.bottom} - source_rect.top;
  if (dest_w <= 0 || dest_h <= 0 || source_w <= 0 || source_h <= 0) return;

  int64_t first_col = 0;
  int64_t end_col = dest_w;
  // Only the destination is clipped here; in the stretched path, source bounds are checked per
  // pixel.
  Narrow(first_col, end_col, -int64_t{dest_rect.left}, int64_t{width_} - dest_rect.left);
  int64_t first_row = 0;
  int64_t end_row = dest_h;
  Narrow(first_row, end_row, -int64_t{dest_rect.top}, int64_t{height_} - dest_rect.top);
  if (first_col >= end_col || first_row >= end_row) return;

  bool use_key = keyed && source.has_key_;
  uint32_t opacity = static_cast<uint32_t>(std::min<int32_t>(alpha, 255));
  // Unstretched, with a source pixel behind every visible destination pixel: whole rows at once.
  int64_t first_source_col = source_rect.left + first_col;
  int64_t first_source_row = source_rect.top + first_row;
  // When the size matches in both directions and every visible source pixel lies inside the source
  // surface, whole rows are copied or blended at once.
  if (dest_w == source_w && dest_h == source_h && first_source_col >= 0 &&
      source_rect.left + end_col <= source.width_ && first_source_row >= 0 &&
      source_rect.top + end_row <= source.height_) {
    for (int64_t j = first_row; j < end_row; ++j) {
      Colour* dest = row(static_cast<int32_t>(dest_rect.top + j)) + (dest_rect.left + first_col);
      const Colour* from = source.row(static_cast<int32_t>(source_rect.top + j)) + first_source_col;
      if (opacity == 255) {
        if (use_key) {
          KeyedRow(dest, from, end_col - first_col, source.key_);
        } else {
          std::memcpy(dest, from, (end_col - first_col) * sizeof(Colour));
        }
      } else {
        BlendedRow(dest, from, end_col - first_col, opacity, use_key, source.key_);
      }
    }
    return;
  }

  // Source column of each visible destination column, -1 where the source has no pixel; the
  // columns advance by whole and fractional steps instead of a division each.
  std::vector<int32_t> columns(static_cast<size_t>(end_col - first_col));
  // column and fraction hold the exact source position, first_col * source_w / dest_w, as a whole
  // part and a remainder. Each step adds source_w / dest_w and carries when the remainder reaches
  // dest_w. With source_w 3 and dest_w 2 from offset 0, the columns are left, left + 1, left + 3,
  // matching StretchedIndex.
  int64_t column = StretchedIndex(first_col, dest_w, source_rect.left, source_w);
  int64_t fraction = static_cast<int64_t>(static_cast<__int128>(first_col) * source_w % dest_w);
  int64_t whole_step = source_w / dest_w;
  int64_t fraction_step = source_w % dest_w;
  for (size_t i = 0; i < columns.size(); ++i) {
    // A value of -1 marks destination columns whose source column falls off the source surface;
    // those destination pixels are left as they are.
    columns[i] = column >= 0 && column < source.width_ ? static_cast<int32_t>(column) : -1;
    column += whole_step;
    fraction += fraction_step;
    if (fraction >= dest_w) {
      fraction -= dest_w;
      ++column;
    }
  }
  for (int64_t j = first_row; j < end_row; ++j) {
    int64_t r = StretchedIndex(j, dest_h, source_rect.top, source_h);
    // Rows that fall outside the source surface leave the destination untouched.
    if (r < 0 || r >= source.height_) continue;
    const Colour* source_row = source.row(static_cast<int32_t>(r));
    Colour* dest = row(static_cast<int32_t>(dest_rect.top + j)) + (dest_rect.left + first_col);
    for (size_t i = 0; i < columns.size(); ++i) {
      if (columns[i] < 0) continue;
      Colour p = source_row[columns[i]];
      if (use_key && p == source.key_) continue;
      // At full opacity the source pixel is stored without blending.
      dest[i] = opacity == 255 ? p : BlendColour(p, dest[i], opacity);
    }
  }
}

}  // namespace pelka::graphics
