/*
 * These tests check how a window pixel maps to a game pixel through a ScreenLayout, which holds a
 * scale and two offsets. The expected values match subtracting the offset and dividing by the
 * scale, rounding toward negative infinity, so pixels left of or above the game give negative
 * coordinates. A scale of 0 is treated as 1. CentreScreenBelow builds the layout for a window with
 * a bar at the top, and GameButtonFromSdl renumbers mouse buttons.
 */
#include "platform/sdl/mouse_mapping.h"

#include <gtest/gtest.h>

namespace pelka::platform {
namespace {

struct PointCase {
  const char* name;
  ScreenLayout layout;
  int window_x;
  int window_y;
  GamePoint expected;
};

// With scale 2 and offset 400, window x 399 gives -1/2, rounded down to -1. Window x 398 gives
// -2/2, which is -1. Window x 397 gives -3/2, rounded down to -2. A negative offset, as in "game
// larger than the window", moves window pixel 0 to game pixel 30.
TEST(MouseMappingTest, WindowPixelsBecomeGamePixels) {
  const PointCase cases[] = {
      {"scale 1 origin", {1, 0, 0}, 0, 0, {0, 0}},
      {"scale 1 corner", {1, 0, 0}, 559, 383, {559, 383}},
      {"scale 2 first pixel of a pair", {2, 0, 0}, 20, 40, {10, 20}},
      {"scale 2 second pixel of a pair", {2, 0, 0}, 21, 41, {10, 20}},
      {"scale 3", {3, 0, 0}, 1679, 1151, {559, 383}},
      {"letterbox origin", {1, 232, 192}, 232, 192, {0, 0}},
      {"letterbox inside", {2, 400, 156}, 421, 177, {10, 10}},
      {"left border", {1, 232, 192}, 231, 300, {-1, 108}},
      {"far left border", {2, 400, 156}, 0, 0, {-200, -78}},
      {"one pixel left at scale 2", {2, 400, 156}, 399, 155, {-1, -1}},
      {"two pixels left at scale 2", {2, 400, 156}, 398, 154, {-1, -1}},
      {"three pixels left at scale 2", {2, 400, 156}, 397, 153, {-2, -2}},
      {"right border", {1, 232, 192}, 792, 576, {560, 384}},
      {"dragged out of the window", {2, 0, 0}, -5, 2000, {-3, 1000}},
      {"game larger than the window", {1, -30, 0}, 0, 0, {30, 0}},
      {"broken scale counts as 1", {0, 0, 0}, 7, 9, {7, 9}},
  };
  for (const PointCase& c : cases) {
    GamePoint point = WindowToGame(c.layout, c.window_x, c.window_y);
    EXPECT_EQ(point.x, c.expected.x) << c.name;
    EXPECT_EQ(point.y, c.expected.y) << c.name;
  }
}

// A menu bar across the top of the window pushes the game down by its height and no more: the
// game keeps its pixels and its scale, and the bar's own pixels lie above the game's row 0.
TEST(MouseMappingTest, BelowAMenuBarTheGameKeepsItsCoordinates) {
  // The cases assume a game of 560 by 384 pixels.
  struct BarCase {
    const char* name;
    int bar;
    int window_width;
    int window_height;
    int scale;
    int window_x;
    int window_y;
    GamePoint expected;
  };
  // In "centred" the window is 1000 by 600 with a bar of 20. The x offset is (1000-560)/2, which
  // is 220. The y offset is 20 + (580-384)/2, which is 118. So window row 118 is game row 0, and
  // bar row 19 is game row -99.
  const BarCase cases[] = {
      {"first row under the bar", 20, 560, 404, 1, 0, 20, {0, 0}},
      {"last row of the game", 20, 560, 404, 1, 559, 403, {559, 383}},
      {"last row of the bar", 20, 560, 404, 1, 5, 19, {5, -1}},
      {"top of the bar", 20, 560, 404, 1, 5, 0, {5, -20}},
      {"scale 2 under the bar", 20, 1120, 788, 2, 21, 41, {10, 10}},
      {"scale 2 bar row", 20, 1120, 788, 2, 0, 19, {0, -1}},
      {"scale 3 corner", 18, 1680, 1170, 3, 1679, 1169, {559, 383}},
      {"no bar is the plain layout", 0, 560, 384, 1, 7, 9, {7, 9}},
      {"a negative bar counts as none", -5, 560, 384, 1, 7, 9, {7, 9}},
      {"centred in the area below the bar", 20, 1000, 600, 1, 220, 118, {0, 0}},
      {"bar row above a centred game", 20, 1000, 600, 1, 220, 19, {0, -99}},
  };
  for (const BarCase& c : cases) {
    ScreenLayout layout =
        CentreScreenBelow(c.bar, c.window_width, c.window_height, kGameWidth, kGameHeight, c.scale);
    // The scale passes through unchanged. Only the offsets depend on the bar and the window size.
    EXPECT_EQ(layout.scale, c.scale) << c.name;
    GamePoint point = WindowToGame(layout, c.window_x, c.window_y);
    EXPECT_EQ(point.x, c.expected.x) << c.name;
    EXPECT_EQ(point.y, c.expected.y) << c.name;
  }
}

// SDL numbers its buttons left 1, middle 2, right 3, and games expect left 1, right 2, middle 3.
// Every other button number, including 0 and negatives, maps to 0.
TEST(MouseMappingTest, ButtonsAreRenumberedLeftRightMiddle) {
  struct ButtonCase {
    int sdl;
    int game;
  };
  const ButtonCase cases[] = {{1, 1}, {2, 3}, {3, 2}, {4, 0}, {5, 0}, {0, 0}, {-1, 0}};
  for (const ButtonCase& c : cases)
    EXPECT_EQ(GameButtonFromSdl(c.sdl), c.game) << c.sdl;
}

}  // namespace
}  // namespace pelka::platform
