#pragma once
// Where the game screen sits in a window: enlarged by a whole factor and centred, with black
// around it where the window is larger. Sizes and positions are in window pixels unless named
// otherwise.

namespace pelka::platform {

constexpr int kGameWidth = 560;
constexpr int kGameHeight = 384;

struct ScreenLayout {
  int scale = 1;  // window pixels per game pixel
  int left = 0;   // where game pixel (0, 0) starts; negative when the game is larger
  int top = 0;
};

// The largest whole factor at which the game fits in the area; 1 when it does not fit at all.
int LargestWholeScale(int area_width, int area_height, int game_width, int game_height);

// The game enlarged by `scale` and centred in a window of the given size.
ScreenLayout CentreScreen(int window_width, int window_height, int game_width, int game_height,
                          int scale);

// The same below a bar `bar_height` window pixels high across the top of the window: the game
// keeps its pixels and its scale, and is centred in the rest of the window.
ScreenLayout CentreScreenBelow(int bar_height, int window_width, int window_height, int game_width,
                               int game_height, int scale);

struct WindowPlace {
  int left = 0;
  int top = 0;
};

// The place of a window of the given size centred over another window.
WindowPlace CentreOver(int main_left, int main_top, int main_width, int main_height, int own_width,
                       int own_height);

}  // namespace pelka::platform
