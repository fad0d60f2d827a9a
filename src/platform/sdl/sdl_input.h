#pragma once
#include <SDL.h>

#include "platform/input.h"

namespace pelka::platform {

// Key state from SDL's keyboard state, which follows the events pumped so far and reads every key
// as released while none of our windows has the focus. SDL's keyboard state alone would miss a key
// that went down and up within one pumping of events: SdlEvents tells each press as it translates
// it.
class SdlKeys : public KeyState {
 protected:
  bool IsHeld(int virtual_key) override;
};

// Joystick 0 through SDL's raw joystick interface, opened on the first reading.
class SdlJoystick : public Joystick {
 public:
  SdlJoystick() = default;
  ~SdlJoystick() override;
  SdlJoystick(const SdlJoystick&) = delete;
  SdlJoystick& operator=(const SdlJoystick&) = delete;

  JoystickState Read() override;

 private:
  bool EnsureOpen();

  bool started_ = false;
  bool unavailable_ = false;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace pelka::platform
