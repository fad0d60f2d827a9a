#pragma once
// Mouse positions and buttons as the game sees them.
#include "platform/sdl/screen_layout.h"

namespace pelka::platform {

struct GamePoint {
  int x = 0;
  int y = 0;
};

// The game pixel under a window pixel. Positions outside the game area are not clamped: they map
// to negative coordinates or to ones past the game's width and height, as a captured mouse reports
// them on Windows, so a drag that leaves the screen keeps its direction.
GamePoint WindowToGame(const ScreenLayout& layout, int window_x, int window_y);

// SDL numbers the buttons 1 left, 2 middle, 3 right; the game 1 left, 2 right, 3 middle.
// 0 for the extra buttons, which the game does not see.
int GameButtonFromSdl(int sdl_button);

}  // namespace pelka::platform
