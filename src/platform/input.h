#pragma once
#include <cstdint>

namespace pelka::platform {

// The keyboard as asynchronous key state, by Windows virtual-key code.
class KeyState {
 public:
  virtual ~KeyState() = default;
  virtual bool IsDown(int virtual_key) = 0;
};

struct JoystickState {
  bool present = false;
  uint32_t x = 32768;  // 0 ... 65535
  uint32_t y = 32768;
  uint32_t buttons = 0;  // bit n: button n+1 held
};

// Joystick 0.
class Joystick {
 public:
  virtual ~Joystick() = default;
  virtual JoystickState Read() = 0;
};

}  // namespace pelka::platform
