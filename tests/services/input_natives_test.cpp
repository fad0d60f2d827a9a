// getkey and the JoyStick natives called as the interpreter calls them: the receiver in the
// result record, the arguments below it, the answer written over the receiver.
#include "services/input_natives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fake_input.h"
#include "vm/native_caller.h"
#include "vm/value_ops.h"

namespace pelka::services {
namespace {

using vm::IntValue;
using vm::RealValue;
using vm::TValueRec;

// Binds getkey and the JoyStick natives over fakes that each test sets directly, so a native's
// answer can be checked against the key or joystick state behind it.
class InputNativesTest : public vm::testing::NativeCallerTest {
 protected:
  InputNativesTest() {
    Bind(KeyNatives(counters));
    Bind(JoyStickNatives(joystick));
  }

  // Checks that the answer is an integer before reading it, naming the native when it is not.
  int32_t CallInt(const std::string& name, const std::vector<TValueRec>& args = {}) {
    const TValueRec result = Call(name, args);
    EXPECT_EQ(result.tag, vm::kTagInt) << name;
    return vm::IntOf(result);
  }

  // Members are built in declaration order, so keys and device must stay above counters and
  // joystick, which are built on them.
  testing::FakeKeys keys;
  TKeyCounters counters{keys};
  testing::FakeJoystick device;
  TJoyStick joystick{device};
};

TEST_F(InputNativesTest, BoundWhereTheBootBindsThem) {
  const vm::NativeTable keys_table = KeyNatives(counters);
  ASSERT_EQ(keys_table.size(), 1u);
  EXPECT_EQ(keys_table[0].class_name, "classes.lang.Object");
  EXPECT_EQ(keys_table[0].name, "getkey");
  std::vector<std::string> names;
  for (const vm::NativeEntry& entry : JoyStickNatives(joystick)) {
    EXPECT_EQ(entry.class_name, "JoyStick");
    names.push_back(entry.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"_n_getX", "_n_getY", "_n_left", "_n_right", "_n_up",
                                             "_n_down", "_n_getButtons"}));
}

TEST_F(InputNativesTest, GetkeyTruncatesItsArgument) {
  keys.down['A'] = true;
  keys.down[0x25] = true;
  struct Case {
    const char* name;
    TValueRec code;
    int asked;
  } cases[] = {
      {"integer", IntValue('A'), 'A'},
      {"real truncated", RealValue(65.9f), 'A'},
      {"negative real truncated toward zero", RealValue(-0.5f), 0},
      {"beyond 255", IntValue(300), 0},
      {"negative", IntValue(-3), 0},
      {"huge real", RealValue(1e30f), 0},
      {"not a number", RealValue(std::nanf("")), 0},
      {"null", vm::NullValue(), 0},
      {"arrow", RealValue(37.0f), 0x25},
  };
  for (const Case& c : cases) {
    // Cleared so that only this call's query is counted.
    keys.asked.clear();
    Call("classes.lang.Object.getkey", {c.code});
    ASSERT_EQ(keys.asked.size(), 1u) << c.name;
    EXPECT_EQ(keys.asked[0], c.asked) << c.name;
  }
}

// Four polls while held return 1 to 4, and a release returns 0. Code 300 reads code 0, which is
// not held.
TEST_F(InputNativesTest, GetkeyCountsFramesHeld) {
  keys.down[0x20] = true;
  for (int32_t expected : {1, 2, 3, 4})
    EXPECT_EQ(CallInt("classes.lang.Object.getkey", {IntValue(0x20)}), expected);
  keys.down[0x20] = false;
  EXPECT_EQ(CallInt("classes.lang.Object.getkey", {IntValue(0x20)}), 0);
  EXPECT_EQ(CallInt("classes.lang.Object.getkey", {IntValue(300)}), 0);
}

// Code 0 and every button are held, yet a call without its argument answers the receiver and
// neither fake is queried.
TEST_F(InputNativesTest, TooFewArgumentsLeaveTheReceiver) {
  keys.down[0] = true;
  device.Set(0, 0, ~0u);
  for (const char* name : {"classes.lang.Object.getkey", "JoyStick._n_getButtons"}) {
    const TValueRec result = Call(name);
    EXPECT_EQ(result.tag, vm::kTagInt) << name;
    EXPECT_EQ(vm::IntOf(result), kReceiver) << name;
  }
  EXPECT_TRUE(keys.asked.empty());
  EXPECT_EQ(device.readings, 0);
}

// No stick is present before Set, so X reads 0. With x at 0 and y at 65535, left and down count
// while right and up stay 0. Button 33 keeps its low five bits, 1. Real 1.7 truncates to 1, so its
// count reaches 2. Button 0 is not held.
TEST_F(InputNativesTest, JoystickNatives) {
  EXPECT_EQ(CallInt("JoyStick._n_getX"), 0);
  device.Set(0, 65535, 1u << 1);
  EXPECT_EQ(CallInt("JoyStick._n_getX"), 0);
  EXPECT_EQ(CallInt("JoyStick._n_getY"), 65535);
  EXPECT_EQ(CallInt("JoyStick._n_left"), 1);
  EXPECT_EQ(CallInt("JoyStick._n_left"), 2);
  EXPECT_EQ(CallInt("JoyStick._n_right"), 0);
  EXPECT_EQ(CallInt("JoyStick._n_up"), 0);
  EXPECT_EQ(CallInt("JoyStick._n_down"), 1);
  EXPECT_EQ(CallInt("JoyStick._n_getButtons", {IntValue(33)}), 1);
  EXPECT_EQ(CallInt("JoyStick._n_getButtons", {RealValue(1.7f)}), 2);
  EXPECT_EQ(CallInt("JoyStick._n_getButtons", {IntValue(0)}), 0);
}

}  // namespace
}  // namespace pelka::services
