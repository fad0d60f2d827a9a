#pragma once
// Sprites: the small drawing records that scripts put into the display list during the drawing
// step of a frame. Each kind draws itself on a surface and tells the rectangle the hit test uses.
// A sprite is complete when constructed and never changes afterwards.
#include <cstdint>
#include <string>

#include "graphics/font_style.h"
#include "graphics/pattern_list.h"
#include "graphics/rect.h"
#include "graphics/surface.h"

namespace pelka::graphics {

// The script object that made a sprite, as the machine identifies it; kNoOwner for none. The
// display list does not keep the object alive.
using OwnerId = uint32_t;
constexpr OwnerId kNoOwner = 0;

class TfSprite {
 public:
  TfSprite(OwnerId owner, int32_t x, int32_t y, int32_t depth)
      : Owner(owner), X(x), Y(y), Depth(depth) {}
  virtual ~TfSprite() = default;

  virtual void Draw(Surface& surface);
  // The surface is the one on which text extents are measured.
  virtual Rect GetBounds(Surface& surface);

  const OwnerId Owner;
  const int32_t X;
  const int32_t Y;
  // Larger depths are drawn first, that is further back.
  const int32_t Depth;
};

// A pattern centred at (X, Y), keyed, mirrored left to right when asked.
class TGrpSprite : public TfSprite {
 public:
  TGrpSprite(const TPatternList& patterns, OwnerId owner, int32_t x, int32_t y, int32_t pattern,
             bool mirrored, int32_t depth)
      : TfSprite(owner, x, y, depth), Pattern(pattern), Mirrored(mirrored), patterns_(patterns) {}

  void Draw(Surface& surface) override;
  Rect GetBounds(Surface& surface) override;

  const int32_t Pattern;
  const bool Mirrored;

 protected:
  const TPatternList& patterns_;
};

// A pattern centred at (X, Y), scaled, turned by `Angle` degrees clockwise and blended.
class TDxGrpSprite : public TGrpSprite {
 public:
  TDxGrpSprite(const TPatternList& patterns, OwnerId owner, int32_t x, int32_t y, int32_t pattern,
               bool mirrored, int32_t depth, double scale_x = 1.0, double scale_y = 1.0,
               int32_t alpha = 255, int32_t angle = 0)
      : TGrpSprite(patterns, owner, x, y, pattern, mirrored, depth),
        ScaleX(scale_x),
        ScaleY(scale_y),
        Alpha(alpha),
        Angle(angle) {}

  void Draw(Surface& surface) override;

  // `Angle` in 256ths of a full turn: 90 degrees give 64, -90 give 192, 720 give 0.
  static int32_t AngleIn256ths(int32_t degrees);
  // `size` times `scale`, truncated toward zero and held within 32 bits.
  static int32_t ScaledSize(int32_t size, double scale);

  const double ScaleX;
  const double ScaleY;
  const int32_t Alpha;
  const int32_t Angle;
};

// A text whose first character cell has its top-left corner at (X, Y).
class TTxtSprite : public TfSprite {
 public:
  TTxtSprite(OwnerId owner, int32_t x, int32_t y, std::string text, Colour color, int32_t font_size,
             int32_t depth, std::string font_name, graphics::FontStyle font_style)
      : TfSprite(owner, x, y, depth),
        FontName(std::move(font_name)),
        FontStyle(font_style),
        Color(color),
        FontSize(font_size),
        Text(std::move(text)) {}

  void Draw(Surface& surface) override;
  Rect GetBounds(Surface& surface) override;

  const std::string FontName;
  const graphics::FontStyle FontStyle;
  const Colour Color;
  const int32_t FontSize;
  const std::string Text;
};

// A line from (X, Y) toward (X2, Y2), the end point not plotted.
class TLineSprite : public TfSprite {
 public:
  TLineSprite(OwnerId owner, int32_t x, int32_t y, int32_t x2, int32_t y2, Colour color,
              int32_t depth)
      : TfSprite(owner, x, y, depth), X2(x2), Y2(y2), Color(color) {}

  void Draw(Surface& surface) override;
  Rect GetBounds(Surface& surface) override;

  const int32_t X2;
  const int32_t Y2;
  const Colour Color;
};

// A filled rectangle with corners (X, Y) and (X2, Y2); the second corner lies just outside it.
class TRectSprite : public TLineSprite {
 public:
  using TLineSprite::TLineSprite;

  void Draw(Surface& surface) override;
};

// A ViewWidth by ViewHeight view of a SourceWidth by SourceHeight picture that wraps around at
// its edges, starting at (ScrollX, ScrollY), shown with its top-left corner at (X, Y).
class TMapSprite : public TfSprite {
 public:
  TMapSprite(OwnerId owner, int32_t x, int32_t y, const Surface* source, int32_t source_width,
             int32_t source_height, int32_t scroll_x, int32_t scroll_y, int32_t view_width,
             int32_t view_height, int32_t alpha, int32_t depth)
      : TfSprite(owner, x, y, depth),
        Source(source),
        SourceWidth(source_width),
        SourceHeight(source_height),
        ScrollX(scroll_x),
        ScrollY(scroll_y),
        ViewWidth(view_width),
        ViewHeight(view_height),
        Alpha(alpha) {}

  void Draw(Surface& surface) override;

  const Surface* const Source;
  const int32_t SourceWidth;
  const int32_t SourceHeight;
  const int32_t ScrollX;
  const int32_t ScrollY;
  const int32_t ViewWidth;
  const int32_t ViewHeight;
  const int32_t Alpha;
};

}  // namespace pelka::graphics
