/*
 * Checks text on a Surface and the shared FontLibrary: points to pixels, TextExtent widths, where
 * glyphs are inked and in which colours, underline, keeping a face, clipping, and mapping face
 * names to font files. SetUp pins kPinned to one font file before each test, so the expected
 * widths are fixed numbers. TextOut with empty text is used throughout to select face, size and
 * style without drawing, and TextExtent then measures with that selection. Ink finds the box
 * around the pixels of one colour.
 */
#include <gtest/gtest.h>

#include <climits>

#include "graphics/font_library.h"
#include "graphics/surface.h"

namespace pelka::graphics {
namespace {

// IPAGothic, opened from its file: half-width letters 6 and full-width ones 12 pixels wide at a
// 12-pixel (9-point) size.
constexpr const char* kPinned = "PinnedGothic";
// The tests depend on this font file being installed.
constexpr const char* kIpaGothicFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
// Its 12-pixel width at 9 points is what makes it the full-width letter of the extent cases.
const std::string kHiraganaA = "\x82\xA0";
const std::string kMsGothicJapanese = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

class Text : public testing::Test {
 protected:
  // FontLibrary::Shared is one library for the whole process, so the pin also stays in place for
  // later tests.
  void SetUp() override { FontLibrary::Shared().SetFaceFile(kPinned, kIpaGothicFile); }

  // The box holding every pixel of `colour`, or an empty rectangle.
  static Rect Ink(const Surface& s, Colour colour) {
    // The box starts inverted, so the first matching pixel sets all four sides.
    Rect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < s.SurfaceHeight(); ++y) {
      for (int x = 0; x < s.SurfaceWidth(); ++x) {
        if (s.RawPixel(x, y) != colour) continue;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
      }
    }
    // A left side still at INT_MAX means that no pixel matched.
    return box.left == INT_MAX ? Rect{} : box;
  }
};

TEST_F(Text, PointsAreMeasuredAt96DotsPerInch) {
  // At 96 dots per inch a point is 4/3 of a pixel: 9 gives 12, 12 gives 16, and 10 gives 13.33,
  // kept as 13. Zero and negative sizes give 0.
  EXPECT_EQ(FontLibrary::PixelSize(9), 12);
  EXPECT_EQ(FontLibrary::PixelSize(12), 16);
  EXPECT_EQ(FontLibrary::PixelSize(10), 13);
  EXPECT_EQ(FontLibrary::PixelSize(0), 0);
  EXPECT_EQ(FontLibrary::PixelSize(-4), 0);
}

TEST_F(Text, ExtentOfThePinnedFace) {
  struct Case {
    const char* name;
    std::string text;
    int32_t points;
    FontStyle style;
    int32_t width;
  };
  // Widths add up letter by letter. "mixed" is 6 + 12 + 6 = 24. At 12 points the pixel size is 16,
  // so two half-width letters take 8 each. Bold gives 7 + 7 = 14.
  const Case cases[] = {
      {"half width", "AB", 9, {}, 12},
      {"full width", kHiraganaA, 9, {}, 12},
      {"mixed", "A" + kHiraganaA + "1", 9, {}, 24},
      {"12 points", "AB", 12, {}, 16},
      {"bold widens each letter by one", "AB", 9, {true, false, false}, 14},
      {"italic keeps the advance", "AB", 9, {false, true, false}, 12},
      {"empty", "", 9, {}, 0},
  };
  for (const Case& c : cases) {
    Surface s(4, 4);
    // The empty text selects the face and style for the TextExtent call that follows.
    s.TextOut(0, 0, "", kPinned, c.points, c.style, 0);
    Size extent = s.TextExtent(c.text, c.points);
    EXPECT_EQ(extent.width, c.width) << c.name;
    // The face's ascender and descender add up to its em: the cell is the pixel size high.
    EXPECT_EQ(extent.height, FontLibrary::PixelSize(c.points)) << c.name;
  }
  Surface s(4, 4);
  s.TextOut(0, 0, "", kPinned, 9, {}, 0);
  // Zero points give a pixel size of 0, and so a width of 0.
  EXPECT_EQ(s.TextExtent("AB", 0).width, 0);
}

TEST_F(Text, DrawsInsideItsCell) {
  Surface s(60, 30);
  s.TextOut(5, 4, "AB" + kHiraganaA, kPinned, 9, {}, 0x00FF00);
  Size extent = s.TextExtent("AB" + kHiraganaA, 9);
  Rect ink = Ink(s, 0x00FF00);
  EXPECT_LT(ink.left, ink.right);
  // The ink stays inside the cell that starts at the drawing origin (5, 4) and is extent wide and
  // high.
  EXPECT_GE(ink.left, 5);
  EXPECT_GE(ink.top, 4);
  EXPECT_LE(ink.right, 5 + extent.width);
  EXPECT_LE(ink.bottom, 4 + extent.height);
  // Mono rendering: only the text colour and the background, no smoothed edges.
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 60; ++x) {
      Colour p = s.RawPixel(x, y);
      EXPECT_TRUE(p == 0 || p == 0x00FF00) << x << "," << y;
    }
  }
}

TEST_F(Text, UnderlineRunsUnderTheWholeText) {
  Surface plain(40, 30), underlined(40, 30);
  plain.TextOut(2, 2, "AB", kPinned, 12, {}, 1);
  underlined.TextOut(2, 2, "AB", kPinned, 12, {false, false, true}, 1);
  Size extent = underlined.TextExtent("AB", 12);
  int extra_rows = 0;
  for (int y = 0; y < 30; ++y) {
    int full = 0;
    for (int x = 2; x < 2 + extent.width; ++x) {
      // A pixel counts only where the underlined text has ink and the plain text has none.
      full += underlined.RawPixel(x, y) == 1 && plain.RawPixel(x, y) == 0;
    }
    if (full > 0) {
      ++extra_rows;
      // Each added row must span at least half the text, for example 8 of the 16 pixels of "AB" at
      // 12 points.
      EXPECT_GE(full, extent.width / 2) << "row " << y;
    }
  }
  EXPECT_GE(extra_rows, 1);
}

TEST_F(Text, AnEmptyNameKeepsTheLastFace) {
  Surface s(10, 10);
  s.TextOut(0, 0, "", kPinned, 9, {true, false, false}, 0);
  // An empty face name keeps the face, but the style given still replaces the old one, so bold is
  // dropped.
  s.TextOut(0, 0, "", "", 9, {}, 0);
  // Still the pinned face, now without bold.
  EXPECT_EQ(s.TextExtent("AB", 9).width, 12);
}

TEST_F(Text, ClippedAnywhere) {
  Surface s(20, 10);
  // All 49 pairings of these origins are drawn, the int32_t extremes included; -7 and -3 push part
  // of the text onto the surface from outside.
  const int32_t places[] = {INT_MIN, -7, -3, 0, 15, 19, INT_MAX};
  for (int32_t x : places) {
    for (int32_t y : places) {
      s.TextOut(x, y, "AB" + kHiraganaA, kPinned, 12, {true, true, true}, 5);
    }
  }
  // Text overlapping the surface from the left and the top leaves some ink inside.
  EXPECT_NE(Ink(s, 5), Rect{});
}

TEST_F(Text, WindowsFaceNamesFindTheIpaFaces) {
  FontLibrary& fonts = FontLibrary::Shared();
  std::string gothic = fonts.ResolveFile("IPAGothic");
  ASSERT_FALSE(gothic.empty());
  EXPECT_EQ(fonts.ResolveFile("MS Gothic"), gothic);
  EXPECT_EQ(fonts.ResolveFile("ms gothic"), gothic);
  // A name given in the byte form kMsGothicJapanese resolves to the same file.
  EXPECT_EQ(fonts.ResolveFile(kMsGothicJapanese), gothic);
  EXPECT_EQ(fonts.ResolveFile("MS PGothic"), fonts.ResolveFile("IPAPGothic"));
  EXPECT_EQ(fonts.ResolveFile("MS Mincho"), fonts.ResolveFile("IPAMincho"));
  // A name that matches no face still yields some file rather than an empty string.
  EXPECT_FALSE(fonts.ResolveFile("No Such Face At All").empty());
}

}  // namespace
}  // namespace pelka::graphics
