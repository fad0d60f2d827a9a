#pragma once
// Joystick 0 as games see it: its position, and hold counters of its four directions and 32
// buttons. A direction is held when the stick is outside the middle half of the range it has
// reached so far; the range starts at 20000 to 45000 on each axis and only grows, so a stick
// that never reaches the ends still gets a dead zone that fits it.
#include <array>
#include <cstdint>

#include "platform/input.h"

namespace pelka::services {

class TJoyStick {
 public:
  static constexpr int32_t kInitialMin = 20000;
  static constexpr int32_t kInitialMax = 45000;
  static constexpr int kButtons = 32;

  enum Direction : int { kLeft, kRight, kUp, kDown };

  explicit TJoyStick(platform::Joystick& joystick) : joystick_(joystick) {}

  // Takes a reading and widens the calibration by it. Without a joystick nothing changes: the
  // last position, flags and buttons stay.
  void Read();
  // The position of the last successful reading, 0 before any (each after a reading).
  int32_t GetX();
  int32_t GetY();
  // Counts one more poll while bit b mod 32 of the buttons is set, starts over at 0 otherwise,
  // after a reading.
  uint32_t PollButton(int32_t b);
  // Counts one more poll while the direction's flag from the last reading is set; these do not
  // read the joystick.
  uint32_t PollDirection(Direction direction);

  int32_t min_x() const { return min_x_; }
  int32_t max_x() const { return max_x_; }
  int32_t min_y() const { return min_y_; }
  int32_t max_y() const { return max_y_; }
  bool held(Direction direction) const { return held_[direction]; }

 private:
  platform::Joystick& joystick_;
  int32_t x_ = 0;
  int32_t y_ = 0;
  uint32_t buttons_ = 0;
  int32_t min_x_ = kInitialMin;
  int32_t max_x_ = kInitialMax;
  int32_t min_y_ = kInitialMin;
  int32_t max_y_ = kInitialMax;
  std::array<bool, 4> held_{};
  std::array<uint32_t, 4> direction_counters_{};
  std::array<uint32_t, kButtons> button_counters_{};
};

}  // namespace pelka::services
