/*
 * Draws each kind of sprite on a surface and gives its bounds for the hit test. Pattern sprites
 * look up their pattern in the shared pattern list at draw time, set the set's colour key and blit
 * centred on their position. Scaled sprites go through BlitRotated, and text, line, rectangle and
 * map sprites use the matching surface calls. Coordinates are computed in 64 bits and saturated to
 * 32 so large values do not wrap.
 */
#include "graphics/sprites.h"

#include <algorithm>
#include <cmath>

namespace pelka::graphics {

// The base sprite draws nothing and has empty bounds.
void TfSprite::Draw(Surface&) {}

Rect TfSprite::GetBounds(Surface&) {
  return {};
}

namespace {

Rect PatternRect(const TPatElem& e) {
  return {e.Left, e.Top, e.Right, e.Bottom};
}

}  // namespace

void TGrpSprite::Draw(Surface& surface) {
  // A negative pattern number, or one beyond all sets, draws nothing.
  if (Pattern < 0) return;
  TPatternList::Found found = patterns_.Lookup(Pattern);
  if (found.element == nullptr) return;
  found.set->UseColorKey(*found.element);
  int32_t w = found.element->Right - found.element->Left;
  int32_t h = found.element->Bottom - found.element->Top;
  // The pattern is centred: a 10 by 7 pattern at (100, 50) is blitted at (95, 47), since w / 2 and
  // h / 2 truncate.
  surface.Blit(Saturate(int64_t{X} - w / 2), Saturate(int64_t{Y} - h / 2),
               PatternRect(*found.element), found.set->Surface, true, Mirrored);
}

Rect TGrpSprite::GetBounds(Surface&) {
  Size size = Pattern < 0 ? Size{} : patterns_.PatternSize(Pattern);
  // A missing pattern still gets a 1 by 1 box at the position, so the sprite can be hit.
  if (Pattern < 0 || patterns_.Lookup(Pattern).element == nullptr) {
    return {X, Y, Saturate(int64_t{X} + 1), Saturate(int64_t{Y} + 1)};
  }
  // The same centring as Draw makes the box cover the drawn pixels.
  int64_t left = int64_t{X} - size.width / 2;
  int64_t top = int64_t{Y} - size.height / 2;
  return {Saturate(left), Saturate(top), Saturate(left + size.width), Saturate(top + size.height)};
}

int32_t TDxGrpSprite::AngleIn256ths(int32_t degrees) {
  // Negative remainders are moved into 0..359 before scaling to 0..255. Example: -90 becomes 270,
  // then 270 * 256 / 360 = 192.
  int64_t a = int64_t{degrees} % 360;
  if (a < 0) a += 360;
  return static_cast<int32_t>(a * 256 / 360);
}

int32_t TDxGrpSprite::ScaledSize(int32_t size, double scale) {
  double scaled = size * scale;
  // A NaN product gives 0, and infinities and large values clamp to the int32 range.
  if (std::isnan(scaled)) return 0;
  return static_cast<int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

void TDxGrpSprite::Draw(Surface& surface) {
  if (Pattern < 0) return;
  TPatternList::Found found = patterns_.Lookup(Pattern);
  if (found.element == nullptr) return;
  found.set->UseColorKey(*found.element);
  int32_t w = found.element->Right - found.element->Left;
  int32_t h = found.element->Bottom - found.element->Top;
  // A mirrored pattern is passed on with a negative width.
  if (Mirrored) w = -w;
  // The centre fractions 0.5, 0.5 place the pattern's middle at (X, Y).
  surface.BlitRotated(X, Y, ScaledSize(w, ScaleX), ScaledSize(h, ScaleY),
                      PatternRect(*found.element), found.set->Surface, 0.5, 0.5, true,
                      AngleIn256ths(Angle), Alpha);
}

void TTxtSprite::Draw(Surface& surface) {
  surface.TextOut(X, Y, Text, FontName, FontSize, FontStyle, Color);
}

Rect TTxtSprite::GetBounds(Surface& surface) {
  Size extent = surface.TextExtent(Text, FontSize);
  // The box starts at the text's top-left, and the extent is measured on the surface passed in.
  return {X, Y, Saturate(int64_t{X} + extent.width), Saturate(int64_t{Y} + extent.height)};
}

void TLineSprite::Draw(Surface& surface) {
  surface.Line(X, Y, X2, Y2, Color);
}

Rect TLineSprite::GetBounds(Surface&) {
  // The bounds span the two end points in either order.
  return {std::min(X, X2), std::min(Y, Y2), std::max(X, X2), std::max(Y, Y2)};
}

// A rectangle given by its right or bottom corner first fills the same area as when given the
// other way round, the area its hit test covers.
void TRectSprite::Draw(Surface& surface) {
  surface.FillRect({std::min(X, X2), std::min(Y, Y2), std::max(X, X2), std::max(Y, Y2)}, Color);
}

void TMapSprite::Draw(Surface& surface) {
  if (Source == nullptr) return;
  // c and f are the parts of the view that fit before the source ends, counted from the scroll
  // position, and the rest wraps to the source's start. Example: SourceWidth 100, ScrollX 80 and
  // ViewWidth 50 give c = 20, so columns 80..100 go at X and columns 0..30 at X + 20.
  int64_t c = std::min<int64_t>(int64_t{SourceWidth} - ScrollX, ViewWidth);
  int64_t f = std::min<int64_t>(int64_t{SourceHeight} - ScrollY, ViewHeight);
  auto piece = [&](int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t x, int64_t y) {
    Rect source_rect{Saturate(left), Saturate(top), Saturate(right), Saturate(bottom)};
    // A fully opaque map uses the keyed blit, while a lower alpha blends into a destination of the
    // piece's size.
    if (Alpha >= 255) {
      surface.Blit(Saturate(x), Saturate(y), source_rect, *Source, true, false);
    } else {
      Rect dest{Saturate(x), Saturate(y), Saturate(x + (right - left)),
                Saturate(y + (bottom - top))};
      surface.BlitAlpha(dest, source_rect, *Source, true, Alpha);
    }
  };
  piece(ScrollX, ScrollY, ScrollX + c, ScrollY + f, X, Y);
  // Wrapping down takes the bottom strip from the source's top rows. The next two pieces cover the
  // right strip and the corner when the view also wraps across.
  if (f < ViewHeight) piece(ScrollX, 0, ScrollX + c, ViewHeight - f, X, Y + f);
  if (c < ViewWidth) piece(0, ScrollY, ViewWidth - c, ScrollY + f, X + c, Y);
  if (f < ViewHeight && c < ViewWidth) piece(0, 0, ViewWidth - c, ViewHeight - f, X + c, Y + f);
}

}  // namespace pelka::graphics
