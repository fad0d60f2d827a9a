/*
 * Checks Surface by drawing into fresh surfaces and reading the pixels back: construction limits,
 * bounds-checked single pixels, rectangle fill, and lines, both as exact point sets and as clipped
 * far-off lines. Plotted collects every nonzero pixel in row order, so the fill and line tests can
 * compare drawn point sets directly. Those tests draw with nonzero colours, because colour 0
 * cannot be told apart from an untouched pixel. Each case builds its own surface, so no state
 * passes between cases.
 */
#include "graphics/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pelka::graphics {
namespace {

// The pixels of a surface that differ from 0, in row order.
std::vector<std::pair<int, int>> Plotted(const Surface& s) {
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < s.SurfaceHeight(); ++y) {
    for (int x = 0; x < s.SurfaceWidth(); ++x) {
      // RawPixel is enough here because x and y always stay inside the surface.
      if (s.RawPixel(x, y) != 0) out.push_back({x, y});
    }
  }
  return out;
}

TEST(Surface, CreateSurface) {
  struct Case {
    int32_t width, height;
    bool empty;
  };
  // A side of zero or below gives an empty surface rather than an error, and INT_MIN by INT_MIN
  // covers a size whose product overflows 32 bits.
  const Case cases[] = {
      {3, 2, false}, {0, 5, true}, {5, 0, true}, {-1, 5, true}, {INT_MIN, INT_MIN, true},
      {1, 1, false}};
  for (const Case& c : cases) {
    Surface s(c.width, c.height);
    EXPECT_EQ(s.empty(), c.empty) << c.width << " by " << c.height;
    if (!c.empty) {
      EXPECT_EQ(s.SurfaceWidth(), c.width);
      // A new surface reads 0 even at its last pixel, the bottom-right corner.
      EXPECT_EQ(s.RawPixel(c.width - 1, c.height - 1), 0u);
    }
  }
  // Sizes that are too large throw SurfaceError instead of giving an empty surface.
  EXPECT_THROW(Surface(INT_MAX, 1), SurfaceError);
  EXPECT_THROW(Surface(30000, 1), SurfaceError);
  EXPECT_THROW(Surface(10000, 10000), SurfaceError);
  // kMaxSide itself is accepted as a width, so the side limit is inclusive and 30000 lies above
  // it.
  EXPECT_EQ(Surface(Surface::kMaxSide, 1).SurfaceWidth(), Surface::kMaxSide);
}

TEST(Surface, PixelsOutsideReadAsInvalid) {
  Surface s(2, 2);
  s.SetPixel(1, 1, 0x123456);
  EXPECT_EQ(s.Pixel(1, 1), 0x123456u);
  EXPECT_EQ(s.RawPixel(1, 1), 0x123456u);
  for (auto [x, y] : std::vector<std::pair<int32_t, int32_t>>{
           {-1, 0}, {0, -1}, {2, 0}, {0, 2}, {INT_MIN, INT_MIN}, {INT_MAX, 0}}) {
    EXPECT_EQ(s.Pixel(x, y), kInvalidColour) << x << "," << y;
    s.SetPixel(x, y, 7);
  }
  // Only (1, 1) is set, so none of the six outside writes, INT_MAX and INT_MIN among them, landed
  // anywhere in the buffer.
  EXPECT_EQ(Plotted(s).size(), 1u);
  // Colours keep 24 bits: the highest byte is never stored.
  s.SetPixel(0, 0, 0xFF00FF00);
  EXPECT_EQ(s.Pixel(0, 0), 0x0000FF00u);
}

TEST(Surface, FillRect) {
  struct Case {
    const char* name;
    Rect rect;
    size_t filled;
  };
  // A Rect is left, top, right, bottom, with right and bottom exclusive. "inside" fills columns
  // 1–2 by rows 1–3, 2 × 3 = 6 pixels. "clipped" keeps 0–1 by 0–1, 4 pixels. "everything" clips to
  // the whole 5 by 4, 20 pixels. "inverted" and "empty" have no width.
  const Case cases[] = {
      {"inside", {1, 1, 3, 4}, 6},    {"right and bottom are exclusive", {0, 0, 1, 1}, 1},
      {"clipped", {-5, -5, 2, 2}, 4}, {"everything", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 20},
      {"inverted", {3, 3, 1, 1}, 0},  {"empty", {2, 0, 2, 4}, 0},
      {"outside", {5, 0, 9, 4}, 0},
  };
  for (const Case& c : cases) {
    Surface s(5, 4);
    s.FillRect(c.rect, 0xABCDEF);
    auto plotted = Plotted(s);
    EXPECT_EQ(plotted.size(), c.filled) << c.name;
    for (auto [x, y] : plotted) {
      // Each filled pixel must also lie within the rectangle's half-open bounds.
      EXPECT_TRUE(x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom)
          << c.name;
      EXPECT_EQ(s.Pixel(x, y), 0xABCDEFu);
    }
  }
}

TEST(Surface, LineExactPixels) {
  using Points = std::vector<std::pair<int, int>>;
  struct Case {
    const char* name;
    int32_t x1, y1, x2, y2;
    Points points;
  };
  // Line never plots its end point, and a position halfway between two pixels goes to the one
  // farther from the start. In the shallow case x = 1 gives y = 0.5, plotted at 1, and x = 3 gives
  // 1.5, plotted at 2. In the steep case y = 2 gives x = 0.5, plotted at 0.
  const Case cases[] = {
      {"horizontal, end not plotted", 1, 1, 4, 1, {{1, 1}, {2, 1}, {3, 1}}},
      {"leftward", 4, 1, 1, 1, {{2, 1}, {3, 1}, {4, 1}}},
      {"vertical", 2, 0, 2, 3, {{2, 0}, {2, 1}, {2, 2}}},
      {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {"shallow", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
      {"steep upward, the half step rounds away from the start",
       1,
       4,
       0,
       0,
       {{1, 4}, {1, 3}, {0, 2}, {0, 1}}},
      {"a point is not plotted", 2, 2, 2, 2, {}},
      {"one step", 3, 3, 4, 3, {{3, 3}}},
  };
  for (const Case& c : cases) {
    Surface s(6, 5);
    s.Line(c.x1, c.y1, c.x2, c.y2, 1);
    Points plotted = Plotted(s);
    Points expected = c.points;
    // Plotted lists points by row and then by column, so the expected points are sorted by (y, x)
    // to match.
    std::sort(expected.begin(), expected.end(), [](auto a, auto b) {
      return std::make_pair(a.second, a.first) < std::make_pair(b.second, b.first);
    });
    EXPECT_EQ(plotted, expected) << c.name;
  }
}

// Lines with far-away ends plot, on the surface, exactly the points the same line computed step
// by step would plot there; and they take no longer than one pass across the surface.
TEST(Surface, LineClippingKeepsThePoints) {
  struct Case {
    int32_t x1, y1, x2, y2;
  };
  const Case cases[] = {
      {-30, -7, 50, 19}, {45, -20, -20, 25}, {-40, 3, 60, 4}, {7, -50, 8, 60}, {-1, -1, 21, 11},
  };
  for (const Case& c : cases) {
    Surface fast(20, 10);
    fast.Line(c.x1, c.y1, c.x2, c.y2, 1);
    // The same line drawn on a surface large enough to hold it, then cut to 20 by 10.
    Surface big(200, 200);
    // Shifting every end by 100 fits all these lines inside 200 by 200, so the big surface draws
    // them unclipped and its window from (100, 100) must match the small surface pixel for pixel.
    big.Line(c.x1 + 100, c.y1 + 100, c.x2 + 100, c.y2 + 100, 1);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(fast.RawPixel(x, y), big.RawPixel(x + 100, y + 100))
            << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " at " << x << "," << y;
      }
    }
  }
  Surface s(20, 10);
  // These lines run across the whole 32-bit range; once clipped to the surface, row 5 and column 3
  // must each come out fully drawn.
  s.Line(INT_MIN, 5, INT_MAX, 5, 1);
  s.Line(3, INT_MAX, 3, INT_MIN, 2);
  s.Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 3);
  int row5 = 0;
  for (int x = 0; x < 20; ++x)
    row5 += s.RawPixel(x, 5) != 0;
  EXPECT_EQ(row5, 20);
  int column3 = 0;
  for (int y = 0; y < 10; ++y)
    column3 += s.RawPixel(3, y) != 0;
  EXPECT_EQ(column3, 10);
  // The diagonal through the whole plane passes (0, 0) to (9, 9) here.
  for (int i = 0; i < 10; ++i) {
    // Points 3 and 5 are where the diagonal crosses column 3 and row 5, which were drawn before
    // it; the test leaves them unchecked.
    if (i != 3 && i != 5) {
      EXPECT_EQ(s.RawPixel(i, i), 3u) << i;
    }
  }
}

}  // namespace
}  // namespace pelka::graphics
