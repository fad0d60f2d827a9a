#include "services/joystick.h"

#include <algorithm>

namespace pelka::services {
namespace {

// Below the middle half of the range seen, and above it. Integer division truncates toward
// zero, as the thresholds always have.
bool BelowMiddle(int32_t at, int32_t min, int32_t max) {
  const int32_t centre = (max + min) / 2;
  return at < (min + centre) / 2;
}

bool AboveMiddle(int32_t at, int32_t min, int32_t max) {
  const int32_t centre = (max + min) / 2;
  return at > (max + centre) / 2;
}

uint32_t Count(uint32_t& counter, bool held) {
  counter = held ? counter + 1 : 0;
  return counter;
}

}  // namespace

void TJoyStick::Read() {
  const platform::JoystickState state = joystick_.Read();
  if (!state.present) return;
  // Positions come from 16-bit axes; anything wider is held to their range.
  x_ = static_cast<int32_t>(std::min<uint32_t>(state.x, 65535));
  y_ = static_cast<int32_t>(std::min<uint32_t>(state.y, 65535));
  buttons_ = state.buttons;
  max_x_ = std::max(max_x_, x_);
  min_x_ = std::min(min_x_, x_);
  max_y_ = std::max(max_y_, y_);
  min_y_ = std::min(min_y_, y_);
  held_[kLeft] = BelowMiddle(x_, min_x_, max_x_);
  held_[kRight] = AboveMiddle(x_, min_x_, max_x_);
  held_[kUp] = BelowMiddle(y_, min_y_, max_y_);
  held_[kDown] = AboveMiddle(y_, min_y_, max_y_);
}

int32_t TJoyStick::GetX() {
  Read();
  return x_;
}

int32_t TJoyStick::GetY() {
  Read();
  return y_;
}

uint32_t TJoyStick::PollButton(int32_t b) {
  Read();
  // The lowest five bits: button 33 is button 1, and -1 is button 31.
  const uint32_t button = static_cast<uint32_t>(b) & (kButtons - 1);
  return Count(button_counters_[button], (buttons_ >> button) & 1u);
}

uint32_t TJoyStick::PollDirection(Direction direction) {
  return Count(direction_counters_[direction], held_[direction]);
}

}  // namespace pelka::services
