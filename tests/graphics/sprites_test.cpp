#include "graphics/sprites.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

namespace pelka::graphics {
namespace {

constexpr Colour kKeyA = 0x0000FF;
constexpr Colour kKeyB = 0x00FF00;

// One pattern set: a 14 by 14 pattern (number 0, keyed by kKeyA), a 15 by 3 pattern (number 1,
// keyed by kKeyB) and a 50 by 2 pattern (number 2). Every pixel inside a pattern has its own
// colour, except the ones painted in the pattern's key.
class Sprites : public testing::Test {
 protected:
  void SetUp() override {
    set_.Surface = Surface(80, 40);
    Surface& s = set_.Surface;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 80; ++x)
        s.SetPixel(x, y, 0x10000 + y * 80 + x);
    }
    set_.Elements = {{1, 1, 15, 15, static_cast<int32_t>(kKeyA)},
                     {20, 1, 35, 4, static_cast<int32_t>(kKeyB)},
                     {1, 20, 51, 22, 0}};
    s.SetPixel(2, 2, kKeyA);
    s.SetPixel(21, 1, kKeyB);
    s.SetPixel(3, 3, kKeyB);  // another set's key is an ordinary colour here
    patterns_.AddPatternSet(&set_);
  }

  TPatRects set_;
  TPatternList patterns_;
};

TEST_F(Sprites, PatternCentredAndKeyed) {
  Surface dest(40, 40);
  TGrpSprite(patterns_, 1, 20, 20, 0, false, 0).Draw(dest);
  // 14 wide: X - 7 is the left edge.
  EXPECT_EQ(dest.RawPixel(13, 13), set_.Surface.RawPixel(1, 1));
  EXPECT_EQ(dest.RawPixel(26, 26), set_.Surface.RawPixel(14, 14));
  EXPECT_EQ(dest.RawPixel(12, 13), 0u);
  EXPECT_EQ(dest.RawPixel(27, 26), 0u);
  EXPECT_EQ(dest.RawPixel(14, 14), 0u);  // the key pixel at (2, 2)
  EXPECT_EQ(dest.RawPixel(15, 15), kKeyB);
  // 15 wide: 15 div 2 = 7 again, so one more column on the right.
  Surface odd(40, 10);
  TGrpSprite(patterns_, 1, 20, 5, 1, false, 0).Draw(odd);
  EXPECT_EQ(odd.RawPixel(13, 4), set_.Surface.RawPixel(20, 1));
  EXPECT_EQ(odd.RawPixel(27, 4), set_.Surface.RawPixel(34, 1));
  EXPECT_EQ(odd.RawPixel(14, 4), 0u);  // kKeyB at (21, 1)
  EXPECT_EQ(set_.CurrentKey, static_cast<int32_t>(kKeyB));
}

TEST_F(Sprites, MirroredPattern) {
  Surface dest(40, 40);
  TGrpSprite(patterns_, 1, 20, 20, 0, true, 0).Draw(dest);
  EXPECT_EQ(dest.RawPixel(13, 13), set_.Surface.RawPixel(14, 1));
  EXPECT_EQ(dest.RawPixel(26, 13), set_.Surface.RawPixel(1, 1));
  EXPECT_EQ(dest.RawPixel(25, 14), 0u);  // the key pixel, mirrored
}

TEST_F(Sprites, MissingPatternDrawsNothingAndHasOnePixelBounds) {
  for (int32_t pattern : {-1, 3, INT_MAX, INT_MIN}) {
    Surface dest(10, 10);
    TGrpSprite sprite(patterns_, 1, 5, 6, pattern, false, 0);
    sprite.Draw(dest);
    TDxGrpSprite(patterns_, 1, 5, 6, pattern, false, 0).Draw(dest);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x)
        ASSERT_EQ(dest.RawPixel(x, y), 0u) << pattern;
    }
    EXPECT_EQ(sprite.GetBounds(dest), (Rect{5, 6, 6, 7})) << pattern;
  }
}

TEST_F(Sprites, PatternBoundsAreUnscaledAndNeverMirrored) {
  Surface dest(1, 1);
  EXPECT_EQ(TGrpSprite(patterns_, 1, 100, 50, 0, true, 0).GetBounds(dest), (Rect{93, 43, 107, 57}));
  EXPECT_EQ(TDxGrpSprite(patterns_, 1, 100, 50, 1, true, 0, 3.0, 3.0, 255, 45).GetBounds(dest),
            (Rect{93, 49, 108, 52}));
  EXPECT_EQ(TGrpSprite(patterns_, 1, INT_MIN, INT_MAX, 0, false, 0).GetBounds(dest),
            (Rect{INT_MIN, INT_MAX - 7, INT_MIN + 7, INT_MAX}));
}

TEST(DxGrpSprite, AngleIn256ths) {
  struct Case {
    int32_t degrees, expected;
  };
  const Case cases[] = {{0, 0},    {90, 64}, {359, 255}, {-90, 192},    {720, 0},      {-360, 0},
                        {-1, 255}, {45, 32}, {1, 0},     {INT_MAX, 90}, {INT_MIN, 164}};
  for (const Case& c : cases) {
    EXPECT_EQ(TDxGrpSprite::AngleIn256ths(c.degrees), c.expected) << c.degrees;
  }
}

TEST(DxGrpSprite, ScaledSize) {
  struct Case {
    int32_t size;
    double scale;
    int32_t expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {{-15, 0.5, -7},     {50, 0.01, 0},       {14, 2.0, 28},
                        {14, 1.0, 14},      {3, 0.7, 2},         {14, nan, 0},
                        {14, inf, INT_MAX}, {-14, inf, INT_MIN}, {14, 0.0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(TDxGrpSprite::ScaledSize(c.size, c.scale), c.expected) << c.size << " " << c.scale;
  }
}

// Unturned, unscaled and opaque, the scalable sprite draws an even-sized pattern exactly where
// the plain one does, mirrored or not.
TEST_F(Sprites, DxSpriteAtScaleOneMatchesThePlainOne) {
  for (bool mirrored : {false, true}) {
    Surface plain(40, 40), dx(40, 40);
    TGrpSprite(patterns_, 1, 17, 21, 0, mirrored, 0).Draw(plain);
    TDxGrpSprite(patterns_, 1, 17, 21, 0, mirrored, 0).Draw(dx);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ(dx.RawPixel(x, y), plain.RawPixel(x, y)) << mirrored;
    }
  }
}

TEST_F(Sprites, DxSpriteScaledTurnedAndBlended) {
  // A width that truncates to 0 draws nothing.
  Surface nothing(80, 10);
  TDxGrpSprite(patterns_, 1, 40, 5, 2, false, 0, 0.01, 1.0).Draw(nothing);
  for (int x = 0; x < 80; ++x)
    ASSERT_EQ(nothing.RawPixel(x, 5), 0u);
  // Twice the size covers a 28 by 28 square around the centre.
  Surface twice(60, 60);
  TDxGrpSprite(patterns_, 1, 30, 30, 0, false, 0, 2.0, 2.0).Draw(twice);
  EXPECT_EQ(twice.RawPixel(16, 16), set_.Surface.RawPixel(1, 1));
  EXPECT_EQ(twice.RawPixel(17, 17), set_.Surface.RawPixel(1, 1));
  EXPECT_EQ(twice.RawPixel(43, 43), set_.Surface.RawPixel(14, 14));
  EXPECT_EQ(twice.RawPixel(15, 16), 0u);
  EXPECT_EQ(twice.RawPixel(44, 43), 0u);
  // A quarter turn clockwise: the top-left corner of the pattern goes to the top right.
  Surface turned(40, 40);
  TDxGrpSprite(patterns_, 1, 20, 20, 0, false, 0, 1.0, 1.0, 255, 90).Draw(turned);
  EXPECT_EQ(turned.RawPixel(26, 13), set_.Surface.RawPixel(1, 1));
  EXPECT_EQ(turned.RawPixel(13, 26), set_.Surface.RawPixel(14, 14));
  // Alpha 0 or less draws nothing.
  Surface faded(40, 40);
  TDxGrpSprite(patterns_, 1, 20, 20, 0, false, 0, 1.0, 1.0, 0, 0).Draw(faded);
  EXPECT_EQ(faded.RawPixel(20, 20), 0u);
}

TEST(TextSprite, BoundsAreTheTextExtent) {
  Surface s(10, 10);
  TTxtSprite sprite(7, 3, 4, "AB", 0xFFFFFF, 12, 0, "", {});
  Size extent = s.TextExtent("AB", 12);
  ASSERT_GT(extent.width, 0);
  EXPECT_EQ(sprite.GetBounds(s), (Rect{3, 4, 3 + extent.width, 4 + extent.height}));
}

TEST(LineAndRectSprites, BoundsAndDrawing) {
  Surface s(10, 10);
  TLineSprite line(1, 8, 2, 3, 6, 0xFF, 0);
  EXPECT_EQ(line.GetBounds(s), (Rect{3, 2, 8, 6}));
  TRectSprite rect(1, 2, 3, 5, 6, 0xFF, 0);
  EXPECT_EQ(rect.GetBounds(s), (Rect{2, 3, 5, 6}));
  rect.Draw(s);
  // The second corner lies just outside the filled area.
  EXPECT_EQ(s.RawPixel(2, 3), 0xFFu);
  EXPECT_EQ(s.RawPixel(4, 5), 0xFFu);
  EXPECT_EQ(s.RawPixel(5, 5), 0u);
  EXPECT_EQ(s.RawPixel(4, 6), 0u);
  // Corners given the other way round fill the same area.
  Surface swapped(10, 10);
  TRectSprite(1, 5, 6, 2, 3, 0xFF, 0).Draw(swapped);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(swapped.RawPixel(x, y), s.RawPixel(x, y));
  }
  Surface drawn(10, 10);
  TLineSprite(1, 1, 1, 4, 1, 0xAA, 0).Draw(drawn);
  EXPECT_EQ(drawn.RawPixel(3, 1), 0xAAu);
  EXPECT_EQ(drawn.RawPixel(4, 1), 0u);
}

// A source whose pixel (x, y) holds 1 + x + 1000 y, so that every pixel names its place.
Surface Numbered(int32_t width, int32_t height) {
  Surface s(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      s.SetPixel(x, y, 1 + x + 1000 * y);
  }
  s.SetColorKey(0);
  return s;
}

TEST(MapSprite, WrapsAroundTheSource) {
  Surface source = Numbered(560, 2);
  Surface dest(600, 4);
  TMapSprite(kNoOwner, 20, 1, &source, 560, 2, 100, 0, 560, 2, 255, 10).Draw(dest);
  for (int i = 0; i < 460; ++i)
    ASSERT_EQ(dest.RawPixel(20 + i, 1), Colour(101 + i)) << i;
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(dest.RawPixel(480 + i, 1), Colour(1 + i)) << i;
  EXPECT_EQ(dest.RawPixel(19, 1), 0u);
  EXPECT_EQ(dest.RawPixel(580, 1), 0u);
}

TEST(MapSprite, FourPiecesShowTheTorus) {
  Surface source = Numbered(4, 3);
  for (int scroll_x = 0; scroll_x < 4; ++scroll_x) {
    for (int scroll_y = 0; scroll_y < 3; ++scroll_y) {
      Surface opaque(12, 12), translucent(12, 12);
      TMapSprite(kNoOwner, 5, 6, &source, 4, 3, scroll_x, scroll_y, 4, 3, 255, 0).Draw(opaque);
      TMapSprite(kNoOwner, 5, 6, &source, 4, 3, scroll_x, scroll_y, 4, 3, 128, 0).Draw(translucent);
      for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
          bool inside = x >= 5 && x < 9 && y >= 6 && y < 9;
          Colour expected =
              inside ? source.RawPixel((scroll_x + x - 5) % 4, (scroll_y + y - 6) % 3) : 0;
          ASSERT_EQ(opaque.RawPixel(x, y), expected) << scroll_x << "," << scroll_y;
          // The translucent view blends the same pieces at the same places.
          ASSERT_EQ(translucent.RawPixel(x, y), BlendColour(expected, 0, 128))
              << scroll_x << "," << scroll_y;
        }
      }
    }
  }
}

TEST(MapSprite, WithoutSourceOrWithWildScrollDrawsSafely) {
  Surface dest(8, 8);
  TMapSprite(kNoOwner, 0, 0, nullptr, 8, 8, 0, 0, 8, 8, 255, 0).Draw(dest);
  EXPECT_EQ(dest.RawPixel(0, 0), 0u);
  Surface source = Numbered(4, 4);
  for (int32_t v : {INT_MIN, -5, 0, 3, 9, INT_MAX}) {
    int32_t w = Saturate(-int64_t{v});
    TMapSprite(kNoOwner, v, w, &source, v, 4, v, w, 8, v, 255, 0).Draw(dest);
    TMapSprite(kNoOwner, 0, 0, &source, 4, v, w, v, v, 8, 100, 0).Draw(dest);
  }
  EXPECT_EQ(TMapSprite(kNoOwner, 3, 3, &source, 4, 4, 0, 0, 4, 4, 255, 0).GetBounds(dest),
            (Rect{0, 0, 0, 0}));
}

}  // namespace
}  // namespace pelka::graphics
