#include "platform/sdl/mouse_mapping.h"

namespace pelka::platform {
namespace {

// Division rounding toward minus infinity, so the pixel left of the game area is -1, not 0.
int FloorDivide(int value, int divisor) {
  int quotient = value / divisor;
  if (value % divisor != 0 && value < 0) --quotient;
  return quotient;
}

}  // namespace

GamePoint WindowToGame(const ScreenLayout& layout, int window_x, int window_y) {
  int scale = layout.scale > 0 ? layout.scale : 1;
  return {FloorDivide(window_x - layout.left, scale), FloorDivide(window_y - layout.top, scale)};
}

int GameButtonFromSdl(int sdl_button) {
  switch (sdl_button) {
    case 1:
      return 1;
    case 2:
      return 3;
    case 3:
      return 2;
    default:
      return 0;
  }
}

}  // namespace pelka::platform
