#pragma once
// Keys and a joystick that a test sets by hand.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/input.h"

namespace pelka::services::testing {

class FakeKeys : public platform::KeyState {
 public:
  bool IsHeld(int virtual_key) override {
    asked.push_back(virtual_key);
    return virtual_key >= 0 && virtual_key < 256 && down[virtual_key];
  }

  std::array<bool, 256> down{};
  std::vector<int> asked;
};

class FakeJoystick : public platform::Joystick {
 public:
  platform::JoystickState Read() override {
    ++readings;
    return state;
  }
  // A joystick at (x, y) with those buttons held.
  void Set(uint32_t x, uint32_t y, uint32_t buttons = 0) {
    state.present = true;
    state.x = x;
    state.y = y;
    state.buttons = buttons;
  }

  platform::JoystickState state;  // not present until Set
  int readings = 0;
};

}  // namespace pelka::services::testing
