/*
 * Builds the native tables for key and joystick polling as lambdas that capture the counter
 * objects by reference, so those objects must outlive the tables. Each native writes its integer
 * answer into the result slot through SetInt, and the four direction natives come from one
 * factory.
 */
#include "services/input_natives.h"

#include "vm/native_call.h"
#include "vm/value_ops.h"

namespace pelka::services {
namespace {

constexpr const char* kObjectClass = "classes.lang.Object";
constexpr const char* kJoyStickClass = "JoyStick";

// Counters are unsigned; a script sees them as 32-bit integers.
void ResultCount(vm::Machine& m, vm::TValueRec* result, uint32_t count) {
  // A count above 2147483647 reaches the script as a negative integer; for example, 2147483648
  // becomes -2147483648.
  vm::SetInt(m, *result, static_cast<int32_t>(count));
}

// The direction is captured by value, so each of the four natives polls its own counter while all
// share the one joystick.
vm::HostFunction Direction(TJoyStick& joystick, TJoyStick::Direction direction) {
  return [&joystick, direction](vm::Machine& m, vm::TValueRec* result, int32_t, int32_t) {
    ResultCount(m, result, joystick.PollDirection(direction));
  };
}

}  // namespace

vm::NativeTable KeyNatives(TKeyCounters& keys) {
  return {
      {kObjectClass, "getkey",
       [&keys](vm::Machine& m, vm::TValueRec* result, int32_t count, int32_t) {
         // With no argument the native returns and leaves the result slot untouched.
         if (count < 1) return;
         // The argument goes through a real, so 65.9 polls key 65.
         const int32_t code = vm::TruncateReal(vm::ToReal(vm::NativeArg(result, 1)));
         ResultCount(m, result, keys.Poll(code));
       }},
  };
}

vm::NativeTable JoyStickNatives(TJoyStick& joystick) {
  return {
      {kJoyStickClass, "_n_getX",
       [&joystick](vm::Machine& m, vm::TValueRec* result, int32_t, int32_t) {
         vm::SetInt(m, *result, joystick.GetX());
       }},
      {kJoyStickClass, "_n_getY",
       [&joystick](vm::Machine& m, vm::TValueRec* result, int32_t, int32_t) {
         vm::SetInt(m, *result, joystick.GetY());
       }},
      {kJoyStickClass, "_n_left", Direction(joystick, TJoyStick::kLeft)},
      {kJoyStickClass, "_n_right", Direction(joystick, TJoyStick::kRight)},
      {kJoyStickClass, "_n_up", Direction(joystick, TJoyStick::kUp)},
      {kJoyStickClass, "_n_down", Direction(joystick, TJoyStick::kDown)},
      {kJoyStickClass, "_n_getButtons",
       [&joystick](vm::Machine& m, vm::TValueRec* result, int32_t count, int32_t) {
         if (count < 1) return;
         const int32_t button = vm::ToInt(vm::NativeArg(result, 1));
         ResultCount(m, result, joystick.PollButton(button));
       }},
  };
}

}  // namespace pelka::services
