/*
 * Checks Surface's Blit, BlitAlpha and BlitRotated against the reference:: versions over grids of
 * places, rectangles, sizes, angles and alpha values. It then fixes exact pixels for small cases,
 * a surface copied onto itself, and copies to and from empty surfaces. Sources are seeded noise
 * with about a quarter of their pixels set to the colour key. Each comparison starts two copies of
 * the same destination, draws into one with each version, and reports the first pixel that
 * differs.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "graphics/surface.h"
#include "reference_blitter.h"

namespace pelka::graphics {
namespace {

constexpr Colour kKey = 0x00FF00FF;

// The same seed always gives the same picture; with with_key, about one pixel in four becomes kKey
// and the surface uses kKey as its colour key.
Surface Noise(int32_t width, int32_t height, uint32_t seed, bool with_key) {
  Surface s(width, height);
  std::mt19937 random(seed);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      Colour c = random() & 0xFFFFFF;
      if (with_key && random() % 4 == 0) c = kKey;
      s.SetPixel(x, y, c);
    }
  }
  if (with_key) s.SetColorKey(kKey);
  return s;
}

// Scans the expected surface's area row by row and stops at the first difference, so one failing
// case yields one message.
void ExpectSame(const Surface& actual, const Surface& expected, const std::string& what) {
  for (int32_t y = 0; y < expected.SurfaceHeight(); ++y) {
    for (int32_t x = 0; x < expected.SurfaceWidth(); ++x) {
      if (actual.RawPixel(x, y) != expected.RawPixel(x, y)) {
        ADD_FAILURE() << what << ": first difference at " << x << "," << y;
        return;
      }
    }
  }
}

// From INT_MIN to INT_MAX: left of, inside and beyond the 23 by 17 destinations, and at the
// coordinate extremes.
const int32_t kPlaces[] = {INT_MIN, -40, -9, -3, 0, 2, 5, 14, 20, 22, 23, 30, INT_MAX};
// Rectangles are left, top, right, bottom in the 9 by 7 source: the whole source, parts inside,
// parts beyond its edges, the single corner pixel {8, 6, 9, 7}, a zero-width one, one with right
// before left, and extreme values.
const Rect kSourceRects[] = {
    {0, 0, 9, 7},    {2, 1, 7, 5},          {-2, -1, 5, 9},  {4, 3, 12, 10},
    {8, 6, 9, 7},    {3, 3, 3, 5},          {5, 2, 1, 4},    {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {-100, 0, 4, 7}, {0, 0, 2147483647, 1}, {12, 9, 20, 15},
};

TEST(Blit, MatchesReferenceOverParameterGrid) {
  Surface source = Noise(9, 7, 1, true);
  Surface start = Noise(23, 17, 2, false);
  for (int32_t x : kPlaces) {
    for (int32_t y : kPlaces) {
      for (const Rect& r : kSourceRects) {
        // Bit 0 chooses keyed and bit 1 mirrored, so all four combinations are run.
        for (int flags = 0; flags < 4; ++flags) {
          bool keyed = flags & 1, mirrored = flags & 2;
          Surface fast = start, slow = start;
          fast.Blit(x, y, r, source, keyed, mirrored);
          reference::Blit(slow, x, y, r, source, keyed, mirrored);
          char what[160];
          snprintf(what, sizeof what, "at %d,%d from (%d,%d,%d,%d) keyed %d mirrored %d", x, y,
                   r.left, r.top, r.right, r.bottom, keyed, mirrored);
          ExpectSame(fast, slow, what);
        }
      }
    }
  }
}

TEST(BlitAlpha, MatchesReferenceOverParameterGrid) {
  Surface source = Noise(9, 7, 3, true);
  Surface start = Noise(23, 17, 4, false);
  const Rect dest_rects[] = {
      {0, 0, 9, 7},
      {3, 2, 21, 16},
      {-5, -4, 4, 3},
      {10, 8, 40, 30},
      {1, 1, 4, 3},
      {6, 6, 6, 9},
      {9, 9, 2, 2},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {20, 3, 25, 4},
      {-2000000000, 5, 2000000000, 9},
      // The sizes of source rectangles, unstretched: inside, clipped, and with part of the
      // source rectangle beyond its surface.
      {3, 2, 12, 9},
      {-4, 12, 5, 19},
      {17, -3, 26, 4},
      {5, 5, 10, 9},
      {4, 4, 12, 11},
      {-1, 0, 6, 10},
      {19, 1, 24, 5},
      {2, 3, 3, 4},
  };
  for (const Rect& d : dest_rects) {
    for (const Rect& r : kSourceRects) {
      // Values below 0 and above 255 are included; whatever the reference does with them, the
      // engine must do too.
      for (int32_t alpha : {-5, 0, 1, 128, 254, 255, 1000}) {
        for (bool keyed : {false, true}) {
          Surface fast = start, slow = start;
          fast.BlitAlpha(d, r, source, keyed, alpha);
          reference::BlitAlpha(slow, d, r, source, keyed, alpha);
          char what[200];
          snprintf(what, sizeof what, "(%d,%d,%d,%d) from (%d,%d,%d,%d) alpha %d keyed %d", d.left,
                   d.top, d.right, d.bottom, r.left, r.top, r.right, r.bottom, alpha, keyed);
          ExpectSame(fast, slow, what);
        }
      }
    }
  }
}

TEST(BlitRotated, MatchesReferenceOverParameterGrid) {
  Surface source = Noise(9, 7, 5, true);
  Surface start = Noise(23, 17, 6, false);
  const int32_t places[] = {INT_MIN, -6, 0, 7, 11, 22, 30, INT_MAX};
  // Negative widths and heights are included; a negative width draws mirrored, as the quarter-turn
  // cases show.
  const int32_t widths[] = {9, -9, 18, 5, 1, -1, 40, 0, INT_MIN, INT_MAX, 2000000};
  const int32_t heights[] = {7, -7, 14, 3, 1, 0, INT_MIN, 100000};
  const int32_t angles[] = {0, 1, 17, 32, 64, 100, 128, 192, 255, 320, -64};
  const double centres[][2] = {{0.5, 0.5}, {0, 0}, {1, 0.25}, {-0.5, 2}};
  std::mt19937 random(7);
  int compared = 0;
  for (int32_t x : places) {
    for (int32_t y : places) {
      // Every place meets every width, height and angle over the whole grid; the remaining
      // choices are drawn at random (with a fixed seed) to keep the run short.
      for (int32_t w : widths) {
        for (int32_t h : heights) {
          // Drawn in a fixed order from a fixed seed, so each run repeats the same cases.
          int32_t angle = angles[random() % std::size(angles)];
          const Rect& r = kSourceRects[random() % std::size(kSourceRects)];
          const double* centre = centres[random() % std::size(centres)];
          int32_t alpha = random() % 3 == 0 ? 140 : 255;
          bool keyed = random() % 4 != 0;
          Surface fast = start, slow = start;
          fast.BlitRotated(x, y, w, h, r, source, centre[0], centre[1], keyed, angle, alpha);
          reference::BlitRotated(slow, x, y, w, h, r, source, centre[0], centre[1], keyed, angle,
                                 alpha);
          char what[200];
          snprintf(what, sizeof what,
                   "at %d,%d size %d by %d from (%d,%d,%d,%d) centre %g,%g angle %d alpha %d "
                   "keyed %d",
                   x, y, w, h, r.left, r.top, r.right, r.bottom, centre[0], centre[1], angle, alpha,
                   keyed);
          ExpectSame(fast, slow, what);
          ++compared;
        }
      }
    }
  }
  // 8 places × 8 places × 11 widths × 8 heights = 5632 comparisons, showing none of the loops was
  // skipped.
  EXPECT_EQ(compared, 8 * 8 * 11 * 8);
}

// Pixel-exact cases that fix what the copies mean, independent of the reference.
Surface Strip() {
  // A 3 by 2 source: a b c / d e f, with the key in the middle of the top row.
  Surface s(3, 2);
  // Row by row: i % 3 is the column and i / 3 the row, so the top row is 1, kKey, 3 and the bottom
  // row 4, 5, 6.
  const Colour colours[] = {1, kKey, 3, 4, 5, 6};
  for (int i = 0; i < 6; ++i)
    s.SetPixel(i % 3, i / 3, colours[i]);
  s.SetColorKey(kKey);
  return s;
}

std::vector<Colour> Row(const Surface& s, int32_t y) {
  std::vector<Colour> out;
  for (int32_t x = 0; x < s.SurfaceWidth(); ++x)
    out.push_back(s.RawPixel(x, y));
  return out;
}

TEST(Blit, ExactPixels) {
  Surface source = Strip();
  struct Case {
    const char* name;
    int32_t x;
    bool keyed, mirrored;
    std::vector<Colour> top, bottom;
  };
  // Each case copies the whole 3 by 2 strip to column x of a 5 by 2 destination filled with 9: at
  // x = 1 it covers columns 1 to 3; mirroring reverses each row in place; keyed copies leave 9
  // under kKey; at x = -1 the first copied column falls off the left, and at x = 3 the last falls
  // off the right.
  const Case cases[] = {
      {"plain", 1, false, false, {9, 1, kKey, 3, 9}, {9, 4, 5, 6, 9}},
      {"keyed", 1, true, false, {9, 1, 9, 3, 9}, {9, 4, 5, 6, 9}},
      {"mirrored in the same place", 1, false, true, {9, 3, kKey, 1, 9}, {9, 6, 5, 4, 9}},
      {"keyed and mirrored", 1, true, true, {9, 3, 9, 1, 9}, {9, 6, 5, 4, 9}},
      {"clipped on the left", -1, false, false, {kKey, 3, 9, 9, 9}, {5, 6, 9, 9, 9}},
      {"mirrored, clipped on the left", -1, false, true, {kKey, 1, 9, 9, 9}, {5, 4, 9, 9, 9}},
      {"clipped on the right", 3, false, true, {9, 9, 9, 3, kKey}, {9, 9, 9, 6, 5}},
  };
  for (const Case& c : cases) {
    Surface dest(5, 2);
    dest.FillRect({0, 0, 5, 2}, 9);
    dest.Blit(c.x, 0, {0, 0, 3, 2}, source, c.keyed, c.mirrored);
    EXPECT_EQ(Row(dest, 0), c.top) << c.name;
    EXPECT_EQ(Row(dest, 1), c.bottom) << c.name;
  }
}

TEST(BlitAlpha, BlendsAndStretches) {
  Surface source(1, 1);
  source.SetPixel(0, 0, platform::MakeColour(200, 100, 0));
  Surface dest(4, 1);
  dest.FillRect({0, 0, 4, 1}, platform::MakeColour(0, 100, 255));
  dest.BlitAlpha({1, 0, 3, 1}, {0, 0, 1, 1}, source, false, 128);
  // (200 * 128 + 0 * 127) / 255 = 100; (100 * 128 + 100 * 127) / 255 = 100; 255 * 127 / 255 = 127
  Colour blended = platform::MakeColour(100, 100, 127);
  EXPECT_EQ(Row(dest, 0), (std::vector<Colour>{platform::MakeColour(0, 100, 255), blended, blended,
                                               platform::MakeColour(0, 100, 255)}));
  Surface strip = Strip();
  Surface wide(6, 1);
  // Stretches the strip's bottom row 4, 5, 6 from 3 to 6 pixels, so each pixel doubles; keying
  // changes nothing because that row holds no kKey.
  wide.BlitAlpha({0, 0, 6, 1}, {0, 1, 3, 2}, strip, true, 255);
  EXPECT_EQ(Row(wide, 0), (std::vector<Colour>{4, 4, 5, 5, 6, 6}));
}

TEST(BlitRotated, QuarterTurnsAndMirrors) {
  // A 2 by 1 source (1, 2) centred at (2, 2) of a 4 by 4 surface covers x 1 to 3 and y 1.5 to
  // 2.5: the pixels whose centres lie inside, (1, 1) and (2, 1).
  Surface source(2, 1);
  source.SetPixel(0, 0, 1);
  source.SetPixel(1, 0, 2);
  struct Case {
    int32_t width, angle;
    std::vector<std::pair<int, int>> ones, twos;  // where 1 and 2 land
  };
  const Case cases[] = {
      {2, 0, {{1, 1}}, {{2, 1}}},
      {-2, 0, {{2, 1}}, {{1, 1}}},
      {2, 64, {{2, 1}}, {{2, 2}}},  // a quarter turn clockwise: the left end goes up
      {2, 128, {{2, 2}}, {{1, 2}}},
      {2, 192, {{1, 2}}, {{1, 1}}},
      {4, 0, {{0, 1}, {1, 1}}, {{2, 1}, {3, 1}}},
  };
  for (const Case& c : cases) {
    Surface dest(4, 4);
    // The angle counts 64 to a quarter turn, as the cases show, and a width of 4 stretches each
    // source pixel over two destination pixels.
    dest.BlitRotated(2, 2, c.width, 1, {0, 0, 2, 1}, source, 0.5, 0.5, false, c.angle, 255);
    int drawn = 0;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x)
        drawn += dest.RawPixel(x, y) != 0;
    }
    // The destination starts at 0 and both source colours are non-zero, so this count shows
    // nothing was drawn beyond the expected pixels.
    EXPECT_EQ(drawn, static_cast<int>(c.ones.size() + c.twos.size())) << c.width << " " << c.angle;
    for (auto [x, y] : c.ones)
      EXPECT_EQ(dest.RawPixel(x, y), 1u) << c.width << " " << c.angle;
    for (auto [x, y] : c.twos)
      EXPECT_EQ(dest.RawPixel(x, y), 2u) << c.width << " " << c.angle;
  }
}

TEST(Blit, OntoItself) {
  Surface s(4, 1);
  for (int x = 0; x < 4; ++x)
    s.SetPixel(x, 0, x + 1);
  // Copies columns 0 to 2 one place right within the same surface: 1, 2, 3, 4 becomes 1, 1, 2, 3,
  // so source pixels are read as they were before the copy, not 1, 1, 1, 1 as a forward walk in
  // place would give.
  s.Blit(1, 0, {0, 0, 3, 1}, s, false, false);
  EXPECT_EQ(Row(s, 0), (std::vector<Colour>{1, 1, 2, 3}));
}

TEST(Blit, EmptySurfacesDrawNothing) {
  // Zero width but height 5: each kind of copy onto it must do nothing and leave it empty.
  Surface empty(0, 5);
  Surface source = Strip();
  empty.Blit(0, 0, {0, 0, 3, 2}, source, true, false);
  empty.BlitAlpha({0, 0, 3, 3}, {0, 0, 3, 2}, source, true, 100);
  empty.BlitRotated(0, 0, 3, 3, {0, 0, 3, 2}, source, 0.5, 0.5, true, 10, 255);
  EXPECT_TRUE(empty.empty());
  Surface dest(3, 2);
  // Copying from an empty source leaves the new destination as it started, all 0.
  dest.Blit(0, 0, {0, 0, 3, 2}, empty, false, false);
  EXPECT_EQ(Row(dest, 0), (std::vector<Colour>{0, 0, 0}));
}

}  // namespace
}  // namespace pelka::graphics
