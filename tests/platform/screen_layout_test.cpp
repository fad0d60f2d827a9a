/*
 * Table tests of the pure layout arithmetic used by the SDL window code. LargestWholeScale picks
 * the largest integer factor at which the game fits the area on both axes, never below 1.
 * CentreScreen gives the offsets that centre the game, enlarged by a scale, inside a window; the
 * offsets go negative when the game is larger, so it is cut evenly on both sides. CentreOver
 * places one window centred over another the same way. Integer halving truncates toward zero in
 * both functions.
 */
#include "platform/sdl/screen_layout.h"

#include <gtest/gtest.h>

namespace pelka::platform {
namespace {

// One row of the scale table: the area to fill, the game's size, and the factor expected.
struct ScaleCase {
  int area_width;
  int area_height;
  int game_width;
  int game_height;
  int scale;
};

// Each axis allows its own whole factor and the smaller one wins. For example, 2560/560 = 4 and
// 1440/384 = 3 give 3, while 1119 is one pixel short of 2 × 560.
TEST(ScreenLayoutTest, LargestWholeScaleFitsBothSides) {
  const ScaleCase cases[] = {
      {560, 384, 560, 384, 1},    // exactly one
      {1920, 1080, 560, 384, 2},  // height allows 2, width 3
      {2560, 1440, 560, 384, 3},  // width 4.57, height 3.75
      {3840, 2160, 560, 384, 5},  // height 5.6
      {1119, 768, 560, 384, 1},   // one pixel short of 2
      {1120, 768, 560, 384, 2},  {1024, 768, 560, 384, 1},
      {400, 300, 560, 384, 1},  // too small: still 1
      {800, 600, 0, 384, 1},    // empty game
      {800, 600, 800, 600, 1},   {1600, 1200, 800, 600, 2},
  };
  for (const ScaleCase& c : cases) {
    EXPECT_EQ(LargestWholeScale(c.area_width, c.area_height, c.game_width, c.game_height), c.scale)
        << c.area_width << "x" << c.area_height << " for " << c.game_width << "x" << c.game_height;
  }
}

struct CentreCase {
  int window_width;
  int window_height;
  int game_width;
  int game_height;
  int scale;
  ScreenLayout expected;
};

// For 1920x1080 at scale 2 the game covers 1120x768, so left = (1920 - 1120) / 2 = 400 and top =
// (1080 - 768) / 2 = 156. A scale of 0 acts as 1, giving (1120 - 560) / 2 = 280.
TEST(ScreenLayoutTest, CentreScreenPutsTheGameInTheMiddle) {
  const CentreCase cases[] = {
      {560, 384, 560, 384, 1, {1, 0, 0}},       {1120, 768, 560, 384, 2, {2, 0, 0}},
      {1920, 1080, 560, 384, 2, {2, 400, 156}}, {1024, 768, 560, 384, 1, {1, 232, 192}},
      {561, 385, 560, 384, 1, {1, 0, 0}},       // odd remainder rounds down
      {500, 384, 560, 384, 1, {1, -30, 0}},     // larger than the window: cut on both sides
      {1120, 768, 560, 384, 0, {1, 280, 192}},  // a factor below 1 counts as 1
  };
  for (const CentreCase& c : cases) {
    ScreenLayout layout =
        CentreScreen(c.window_width, c.window_height, c.game_width, c.game_height, c.scale);
    EXPECT_EQ(layout.scale, c.expected.scale) << c.window_width << "x" << c.window_height;
    EXPECT_EQ(layout.left, c.expected.left) << c.window_width << "x" << c.window_height;
    EXPECT_EQ(layout.top, c.expected.top) << c.window_width << "x" << c.window_height;
  }
}

struct OverCase {
  int main_left;
  int main_top;
  int main_width;
  int main_height;
  int own_width;
  int own_height;
  WindowPlace expected;
};

// Each place is the main window's corner plus half the difference in size. For example 10 + (560 -
// 301) / 2 = 139 and 10 + (384 - 201) / 2 = 101, the half of 183 truncated. A larger own window
// gives (300 - 500) / 2 = -100.
TEST(ScreenLayoutTest, CentreOverPlacesTheSplashOverTheMainWindow) {
  const OverCase cases[] = {
      {100, 50, 560, 384, 300, 200, {230, 142}}, {0, 0, 560, 384, 560, 384, {0, 0}},
      {10, 10, 560, 384, 301, 201, {139, 101}},  // halves round toward zero
      {0, 0, 300, 200, 500, 400, {-100, -100}},  // larger than the main window
      {-20, -30, 100, 100, 50, 50, {5, -5}},
  };
  for (const OverCase& c : cases) {
    WindowPlace place =
        CentreOver(c.main_left, c.main_top, c.main_width, c.main_height, c.own_width, c.own_height);
    EXPECT_EQ(place.left, c.expected.left) << c.own_width << "x" << c.own_height;
    EXPECT_EQ(place.top, c.expected.top) << c.own_width << "x" << c.own_height;
  }
}

}  // namespace
}  // namespace pelka::platform
