#pragma once
#include <bitset>
#include <cstdint>

namespace pelka::platform {

// The keyboard as games poll it, by Windows virtual-key code.
//
// A poll is one read of one key by a game: one call of getkey, which a script makes in a step of
// the frame loop (most games read each key once a step). It is not a pass of the frame loop, which
// runs from none to seven steps. A poll answers down when the key is held at that moment, or when
// it went down since the previous poll of the same key: so a key pressed and let go between two
// polls (a tap shorter than a step, or two events read in one go from the event queue) still reads
// as held for one poll, and a key held across polls reads as held at each. The press is forgotten
// at the poll that sees it, or when the steps that followed it are over without polling that key:
// a tap the game did not look for then is not taken for a press minutes later. Back ends tell
// presses through NotePress as their events bring them, and say which keys are held through
// IsHeld.
class KeyState {
 public:
  static constexpr int kKeys = 256;

  virtual ~KeyState() = default;

  // One poll of the key. A code outside 0 to 255 reads as up.
  bool Poll(int virtual_key) {
    if (virtual_key < 0 || virtual_key >= kKeys) return false;
    const bool pressed = pressed_since_poll_[virtual_key];
    pressed_since_poll_[virtual_key] = false;
    return IsHeld(virtual_key) || pressed;
  }
  // The key went down. Not for the repeats of a key held down: those are no new press.
  void NotePress(int virtual_key) {
    if (virtual_key >= 0 && virtual_key < kKeys) pressed_since_poll_[virtual_key] = true;
  }
  // The steps of a pass are over: presses they did not poll are forgotten.
  void ForgetPresses() { pressed_since_poll_.reset(); }

 protected:
  // Whether the key is held at this moment; the code is within 0 to 255.
  virtual bool IsHeld(int virtual_key) = 0;

 private:
  std::bitset<kKeys> pressed_since_poll_;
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
