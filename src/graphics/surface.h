#pragma once
// A drawing surface: a software picture of 32-bit pixels in the system's colour format (red in
// the lowest byte, then green, then blue; the highest byte is always 0). Every operation clips to
// the surfaces involved, so no coordinates, however large or negative, write outside a picture.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/font_style.h"
#include "graphics/rect.h"
#include "platform/error.h"
#include "platform/pixels.h"

namespace pelka::graphics {

using platform::Colour;

// The platform's invalid colour, what a point outside the picture reads as (-1 on Windows).
constexpr Colour kInvalidColour = 0xFFFFFFFFu;

class SurfaceError : public platform::Error {
 public:
  using Error::Error;
};

class Surface {
 public:
  // The largest picture a surface holds; a bitmap file that claims more is refused rather than
  // allocated.
  static constexpr int32_t kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t{1} << 24;

  Surface() = default;
  // CreateSurface: a width or height of 0 or less gives an empty surface on which drawing does
  // nothing. Throws SurfaceError for a picture larger than the limits above. The new picture is
  // black.
  Surface(int32_t width, int32_t height);

  int32_t SurfaceWidth() const { return width_; }
  int32_t SurfaceHeight() const { return height_; }
  bool empty() const { return width_ == 0; }

  Colour* row(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const Colour* row(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  platform::PixelView view() const { return {pixels_.data(), width_, height_, width_}; }

  // The stored pixel value, or kInvalidColour outside the picture.
  Colour RawPixel(int32_t x, int32_t y) const;
  // The colour at (x, y) as a 24-bit colour, or kInvalidColour outside the picture.
  Colour Pixel(int32_t x, int32_t y) const { return RawPixel(x, y); }
  // Writes one pixel when it lies inside the picture.
  void SetPixel(int32_t x, int32_t y, Colour colour);

  // Pixels equal to the key are skipped by keyed copies from this surface. Without a key, keyed
  // copies copy every pixel.
  void SetColorKey(Colour key);
  void ClearColorKey() { has_key_ = false; }
  bool has_color_key() const { return has_key_; }
  Colour color_key() const { return key_; }

  // Fills the rectangle; one whose right is not beyond its left, or bottom beyond its top, is
  // empty.
  void FillRect(const Rect& rect, Colour colour);
  // A one-pixel line from the start point toward the end point; the end point is not plotted.
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour);

  // Copies `source_rect` of `source` unscaled so that its top-left lands at (x, y). Destination
  // pixel (x + i, y + j) shows source pixel (left + i, top + j), or (right - 1 - i, top + j) when
  // mirrored; it is drawn when both pixels exist, and when keyed not where the source pixel
  // equals the source's colour key.
  void Blit(int32_t x, int32_t y, const Rect& source_rect, const Surface& source, bool keyed,
            bool mirrored);
  // Blends `source_rect` into `dest_rect`, stretched to its size by nearest pixels, with opacity
  // alpha out of 255 (0 or less draws nothing, 255 or more copies).
  void BlitAlpha(const Rect& dest_rect, const Rect& source_rect, const Surface& source, bool keyed,
                 int32_t alpha);
  // Draws `source_rect` scaled to width by height pixels (a negative width mirrors left to right,
  // a negative height upside down), turned clockwise by `angle` 256ths of a full turn, so that
  // the point at fractions (centre_x, centre_y) of the scaled picture lies at (x, y); blended as
  // BlitAlpha does. A width or height of 0 draws nothing.
  void BlitRotated(int32_t x, int32_t y, int32_t width, int32_t height, const Rect& source_rect,
                   const Surface& source, double centre_x, double centre_y, bool keyed,
                   int32_t angle, int32_t alpha);

  // Text (CP932) with a transparent background, the top-left corner of the first character cell
  // at (x, y). `size` is in points; an empty font name keeps the face last used on this surface.
  void TextOut(int32_t x, int32_t y, std::string_view text, const std::string& font_name,
               int32_t size, FontStyle style, Colour colour);
  // Width and height in pixels of the text at that size, in the face and style last used here.
  Size TextExtent(std::string_view text, int32_t size) const;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<Colour> pixels_;
  bool has_key_ = false;
  Colour key_ = 0;
  std::string font_name_;
  FontStyle font_style_;
};

// Opacity blend of one source over one destination colour, alpha 0 to 255: each channel is
// (source * alpha + dest * (255 - alpha)) / 255, truncated. The three channels are worked in
// 16-bit lanes of one 64-bit number; (x + 1 + (x >> 8)) >> 8 is x / 255 for every x up to
// 255 * 255.
inline Colour BlendColour(Colour source, Colour dest, uint32_t alpha) {
  auto spread = [](Colour c) {
    return (uint64_t{c} & 0xFF) | ((uint64_t{c} & 0xFF00) << 8) | ((uint64_t{c} & 0xFF0000) << 16);
  };
  uint64_t x = spread(source) * alpha + spread(dest) * (255 - alpha);
  uint64_t q = ((x + 0x000100010001 + ((x >> 8) & 0x00FF00FF00FF)) >> 8) & 0x00FF00FF00FF;
  return static_cast<Colour>((q & 0xFF) | ((q >> 8) & 0xFF00) | ((q >> 16) & 0xFF0000));
}

}  // namespace pelka::graphics
