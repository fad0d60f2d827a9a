/*
 * Checks the pattern cutter against small drawn pictures. Each case builds a picture with the
 * chainable Picture helper, runs CutPatterns on it, and compares both the cut rectangles and the
 * lines written to the console. The expected rectangles show the cutter's rules. A pattern is the
 * inside of a frame: it starts one pixel in from the frame's top-left corner, ends at the frame's
 * right and bottom lines, and is keyed by the corner's colour. A failed cut leaves one
 * whole-picture element keyed 0 and the line "fail to q".
 */
#include "graphics/frame_cutting.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace pelka::graphics {

// Patterns in failure messages as (left,top,right,bottom key k).
inline void PrintTo(const TPatElem& e, std::ostream* out) {
  *out << "(" << e.Left << "," << e.Top << "," << e.Right << "," << e.Bottom << " key "
       << e.ColorKey << ")";
}

namespace {

constexpr Colour kBlack = 0;
constexpr Colour kRed = platform::MakeColour(255, 0, 0);
constexpr Colour kGreen = platform::MakeColour(0, 255, 0);
constexpr Colour kWhite = platform::MakeColour(255, 255, 255);
constexpr Colour kBlue = platform::MakeColour(0, 0, 255);

// Builds a test picture. The constructor fills it with the background colour, and Frame and Dot
// return the picture itself so that calls can be chained inside an initialiser.
struct Picture {
  Surface surface;
  Picture(int32_t width, int32_t height, Colour background) : surface(width, height) {
    surface.FillRect({0, 0, width, height}, background);
  }
  // The one-pixel frame whose outer corners are (left, top) and (right, bottom), inclusive.
  Picture& Frame(int32_t left, int32_t top, int32_t right, int32_t bottom, Colour colour) {
    // FillRect takes an exclusive right and bottom, so each line adds 1 to reach the inclusive
    // corner. For Frame(2, 2, 17, 17), the top line covers x 2 to 17 on row 2.
    surface.FillRect({left, top, right + 1, top + 1}, colour);
    surface.FillRect({left, bottom, right + 1, bottom + 1}, colour);
    surface.FillRect({left, top, left + 1, bottom + 1}, colour);
    surface.FillRect({right, top, right + 1, bottom + 1}, colour);
    return *this;
  }
  Picture& Dot(int32_t x, int32_t y, Colour colour) {
    surface.SetPixel(x, y, colour);
    return *this;
  }
};

// The distance is the sum of the three channel differences: black to white is 3 times 255, and
// (10,50,200) to (30,40,190) is 20 + 10 + 10.
TEST(FrameCutting, ColourDistance) {
  EXPECT_EQ(ColourDistance(kBlack, kWhite), 765);
  EXPECT_EQ(ColourDistance(platform::MakeColour(20, 10, 0), kBlack), 30);
  EXPECT_EQ(ColourDistance(platform::MakeColour(10, 50, 200), platform::MakeColour(30, 40, 190)),
            40);
}

struct CutCase {
  const char* name;
  Picture picture;
  std::vector<TPatElem> elements;
  std::vector<std::string> console;
};

std::vector<CutCase> Cases() {
  // TPatElem holds its key as int32_t, so the colour is converted once here.
  const int32_t red = static_cast<int32_t>(kRed);
  // In the first case, the frame from (2,2) to (17,17) gives the inside (3,3,17,17). The
  // near-background cases put the cut between a distance of 30, counted as background, and 50,
  // counted as a frame.
  return {
      {"two frames, left to right",
       Picture(64, 32, kBlack).Frame(2, 2, 17, 17, kRed).Frame(30, 2, 45, 17, kRed),
       {{3, 3, 17, 17, red}, {31, 3, 45, 17, red}},
       {}},
      {"touching frames are walked as one",
       Picture(64, 32, kBlack).Frame(2, 2, 17, 17, kRed).Frame(18, 2, 33, 17, kRed),
       {{3, 3, 33, 17, red}},
       {}},
      {"frame pixel beside a right edge",
       Picture(64, 32, kBlack)
           .Frame(2, 2, 17, 17, kRed)
           .Frame(30, 2, 45, 17, kRed)
           .Dot(18, 10, kRed),
       {{1, 1, 64, 32, 0}},
       {"fail to q"}},
      {"top edge reaching the right border",
       Picture(64, 32, kBlack).Frame(2, 2, 17, 17, kRed).Frame(50, 20, 63, 30, kRed),
       {{1, 1, 64, 32, 0}},
       {"fail to q"}},
      {"the corner's colour keys the pattern",
       Picture(32, 32, kBlack).Frame(4, 4, 12, 12, kRed).Dot(4, 4, kGreen),
       {{5, 5, 12, 12, static_cast<int32_t>(kGreen)}},
       {}},
      {"near-background colours are background",
       Picture(32, 32, kBlack).Frame(4, 4, 12, 12, platform::MakeColour(20, 10, 0)),
       {},
       {}},
      {"a little further is a frame",
       Picture(32, 32, kBlack).Frame(4, 4, 12, 12, platform::MakeColour(40, 10, 0)),
       {{5, 5, 12, 12, static_cast<int32_t>(platform::MakeColour(40, 10, 0))}},
       {}},
      {"numbered by top-left corners, row by row",
       Picture(64, 40, kBlack)
           .Frame(40, 2, 50, 12, kRed)
           .Frame(20, 5, 30, 15, kBlue)
           .Frame(2, 20, 12, 30, kRed),
       {{41, 3, 50, 12, red}, {21, 6, 30, 15, static_cast<int32_t>(kBlue)}, {3, 21, 12, 30, red}},
       {}},
      {"the background is the top-left pixel",
       Picture(32, 20, kWhite).Frame(3, 3, 10, 10, kBlue),
       {{4, 4, 10, 10, static_cast<int32_t>(kBlue)}},
       {}},
      {"a one-pixel inside is enough",
       Picture(16, 16, kBlack).Frame(2, 2, 4, 4, kRed),
       {{3, 3, 4, 4, red}},
       {}},
      {"nothing inside: the degenerate frame is reported",
       Picture(16, 16, kBlack).Frame(2, 2, 3, 5, kRed),
       {{1, 1, 16, 16, 0}},
       {"(2,2)-(0,2)", "fail to q"}},
      {"a right edge down to the last row ends a row above it",
       Picture(20, 10, kBlack).Frame(2, 2, 8, 9, kRed),
       {{3, 3, 8, 8, red}},
       {}},
      {"a pixel diagonally below a cut frame is passed over",
       Picture(32, 20, kBlack).Frame(2, 2, 10, 10, kRed).Dot(11, 11, kRed),
       {{3, 3, 10, 10, red}},
       {}},
      {"a frame inside a frame is skipped with the inside",
       Picture(40, 40, kBlack).Frame(2, 2, 30, 30, kRed).Frame(8, 8, 15, 15, kBlue),
       {{3, 3, 30, 30, red}},
       {}},
      {"only background", Picture(8, 8, kRed), {}, {}},
      {"a single pixel", Picture(1, 1, kRed), {}, {}},
  };
}

// Every case is checked on both outputs, with its name attached so that a failure names the
// picture.
TEST(FrameCutting, Cases) {
  for (const CutCase& c : Cases()) {
    CutResult result = CutPatterns(c.picture.surface);
    EXPECT_EQ(result.elements, c.elements) << c.name;
    EXPECT_EQ(result.console_lines, c.console) << c.name;
  }
}

// A default Surface has no pixels, so there is no top-left pixel to take a background from; the
// cutter must still return no elements and print nothing.
TEST(FrameCutting, EmptyPictureHasNoPatterns) {
  CutResult result = CutPatterns(Surface());
  EXPECT_TRUE(result.elements.empty());
  EXPECT_TRUE(result.console_lines.empty());
}

}  // namespace
}  // namespace pelka::graphics
