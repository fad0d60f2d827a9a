/*
 * Computes whole scales and centring offsets in integer arithmetic; halving rounds toward zero.
 */
#include "platform/sdl/screen_layout.h"

#include <algorithm>

namespace pelka::platform {

int LargestWholeScale(int area_width, int area_height, int game_width, int game_height) {
  if (game_width <= 0 || game_height <= 0) return 1;
  // Example: area 1280 by 800 with a 560 by 384 game gives min(2, 2) = 2.
  return std::max(1, std::min(area_width / game_width, area_height / game_height));
}

ScreenLayout CentreScreen(int window_width, int window_height, int game_width, int game_height,
                          int scale) {
  ScreenLayout layout;
  layout.scale = std::max(1, scale);
  // A game larger than the window gives a negative offset: window width 500 at scale 1 gives (500
  // - 560) / 2 = -30.
  layout.left = (window_width - game_width * layout.scale) / 2;
  layout.top = (window_height - game_height * layout.scale) / 2;
  return layout;
}

ScreenLayout CentreScreenBelow(int bar_height, int window_width, int window_height, int game_width,
                               int game_height, int scale) {
  // A negative bar height counts as no bar.
  bar_height = std::max(0, bar_height);
  ScreenLayout layout =
      CentreScreen(window_width, window_height - bar_height, game_width, game_height, scale);
  layout.top += bar_height;
  return layout;
}

WindowPlace CentreOver(int main_left, int main_top, int main_width, int main_height, int own_width,
                       int own_height) {
  return {main_left + (main_width - own_width) / 2, main_top + (main_height - own_height) / 2};
}

}  // namespace pelka::platform
