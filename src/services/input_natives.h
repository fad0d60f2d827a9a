#pragma once
// The natives through which games poll the keyboard and the joystick: getkey of
// classes.lang.Object, and the natives of the kernel class JoyStick. Each answers an integer in
// the receiver's value slot.
#include "services/joystick.h"
#include "services/key_counters.h"
#include "vm/native_table.h"

namespace pelka::services {

// getkey(code): the hold counter of the key with that virtual-key code (a real is truncated).
vm::NativeTable KeyNatives(TKeyCounters& keys);
// _n_getX, _n_getY, _n_left, _n_right, _n_up, _n_down, _n_getButtons, in the boot's order.
vm::NativeTable JoyStickNatives(TJoyStick& joystick);

}  // namespace pelka::services
