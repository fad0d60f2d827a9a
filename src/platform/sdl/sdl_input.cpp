#include "platform/sdl/sdl_input.h"

#include <algorithm>

#include "platform/sdl/virtual_keys.h"

namespace pelka::platform {

static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_1 == 30 && SDL_SCANCODE_0 == 39 &&
                  SDL_SCANCODE_RETURN == 40 && SDL_SCANCODE_ESCAPE == 41 &&
                  SDL_SCANCODE_SPACE == 44 && SDL_SCANCODE_F1 == 58 && SDL_SCANCODE_F12 == 69 &&
                  SDL_SCANCODE_RIGHT == 79 && SDL_SCANCODE_LEFT == 80 && SDL_SCANCODE_DOWN == 81 &&
                  SDL_SCANCODE_UP == 82 && SDL_SCANCODE_KP_ENTER == 88 &&
                  SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_LSHIFT == 225 &&
                  SDL_SCANCODE_LALT == 226 && SDL_SCANCODE_RCTRL == 228 &&
                  SDL_SCANCODE_RSHIFT == 229 && SDL_SCANCODE_RALT == 230,
              "the virtual-key table assumes SDL's scancodes");

bool SdlKeys::IsHeld(int virtual_key) {
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  ScancodeList keys = ScancodesOfVirtualKey(virtual_key);
  for (int i = 0; i < keys.count; ++i) {
    if (keys.codes[i] < count && state[keys.codes[i]] != 0) return true;
  }
  return false;
}

SdlJoystick::~SdlJoystick() {
  if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
  if (started_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

bool SdlJoystick::EnsureOpen() {
  if (joystick_ != nullptr) return true;
  if (unavailable_) return false;
  if (!started_) {
    // Games poll the stick every frame, focused or not, as the player has always read it; without
    // this SDL drops presses and moves while another window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
      unavailable_ = true;
      return false;
    }
    started_ = true;
  }
  // Only the first reading looks for a joystick; one plugged in later is not seen.
  unavailable_ = true;
  if (SDL_NumJoysticks() < 1) return false;
  joystick_ = SDL_JoystickOpen(0);
  unavailable_ = joystick_ == nullptr;
  return joystick_ != nullptr;
}

JoystickState SdlJoystick::Read() {
  JoystickState state;
  if (!EnsureOpen() || !SDL_JoystickGetAttached(joystick_)) return state;
  SDL_JoystickUpdate();
  state.present = true;
  // A missing axis stays centred.
  int axes = SDL_JoystickNumAxes(joystick_);
  if (axes >= 1) state.x = static_cast<uint32_t>(SDL_JoystickGetAxis(joystick_, 0) + 32768);
  if (axes >= 2) state.y = static_cast<uint32_t>(SDL_JoystickGetAxis(joystick_, 1) + 32768);
  int buttons = std::min(SDL_JoystickNumButtons(joystick_), 32);
  for (int i = 0; i < buttons; ++i) {
    if (SDL_JoystickGetButton(joystick_, i) != 0) state.buttons |= uint32_t{1} << i;
  }
  return state;
}

}  // namespace pelka::platform
