// Joystick 0: the calibration widens with every reading, the dead zone is the middle half of the
// range seen, and directions and buttons count polls as keys do.
#include "services/joystick.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_input.h"

namespace pelka::services {
namespace {

using testing::FakeJoystick;

struct Reading {
  uint32_t x;
  uint32_t y;
};

TEST(JoyStickTest, DirectionsFromTheCalibration) {
  struct Case {
    const char* name;
    std::vector<Reading> before;  // readings that widen the range first
    Reading at;
    bool left, right, up, down;
  } cases[] = {
      // With the initial range 20000 to 45000 the centre is 32500 and the thresholds are 26250
      // and 38750.
      {"initial, just left", {}, {26249, 32500}, true, false, false, false},
      {"initial, on the left threshold", {}, {26250, 32500}, false, false, false, false},
      {"initial, just right", {}, {38751, 32500}, false, true, false, false},
      {"initial, on the right threshold", {}, {38750, 32500}, false, false, false, false},
      {"initial, just up", {}, {32500, 26249}, false, false, true, false},
      {"initial, just down", {}, {32500, 38751}, false, false, false, true},
      {"initial, up and left", {}, {0, 0}, true, false, true, false},
      // Once the stick has reached both ends the centre is 32767 and the thresholds 16383 and
      // 49151.
      {"full range, left and up",
       {{0, 0}, {65535, 65535}},
       {16382, 16382},
       true,
       false,
       true,
       false},
      {"full range, not left",
       {{0, 0}, {65535, 65535}},
       {16383, 16383},
       false,
       false,
       false,
       false},
      {"full range, not right",
       {{0, 0}, {65535, 65535}},
       {49151, 49151},
       false,
       false,
       false,
       false},
      {"full range, right and down",
       {{0, 0}, {65535, 65535}},
       {49152, 49152},
       false,
       true,
       false,
       true},
      // The range never narrows: a reading inside it changes nothing.
      {"range kept",
       {{0, 0}, {65535, 65535}, {32767, 32767}},
       {26249, 32767},
       false,
       false,
       false,
       false},
  };
  for (const Case& c : cases) {
    FakeJoystick device;
    TJoyStick joystick(device);
    for (const Reading& r : c.before) {
      device.Set(r.x, r.y);
      joystick.Read();
    }
    device.Set(c.at.x, c.at.y);
    joystick.Read();
    EXPECT_EQ(joystick.held(TJoyStick::kLeft), c.left) << c.name;
    EXPECT_EQ(joystick.held(TJoyStick::kRight), c.right) << c.name;
    EXPECT_EQ(joystick.held(TJoyStick::kUp), c.up) << c.name;
    EXPECT_EQ(joystick.held(TJoyStick::kDown), c.down) << c.name;
  }
}

TEST(JoyStickTest, RangeOnlyGrows) {
  FakeJoystick device;
  TJoyStick joystick(device);
  EXPECT_EQ(joystick.min_x(), 20000);
  EXPECT_EQ(joystick.max_x(), 45000);
  for (Reading r : std::vector<Reading>{{10000, 50000}, {30000, 30000}, {60000, 5000}}) {
    device.Set(r.x, r.y);
    joystick.Read();
  }
  EXPECT_EQ(joystick.min_x(), 10000);
  EXPECT_EQ(joystick.max_x(), 60000);
  EXPECT_EQ(joystick.min_y(), 5000);
  EXPECT_EQ(joystick.max_y(), 50000);
}

TEST(JoyStickTest, PositionIsReadByGetXAndGetY) {
  FakeJoystick device;
  TJoyStick joystick(device);
  EXPECT_EQ(joystick.GetX(), 0);  // no joystick: 0 until a reading succeeds
  device.Set(1234, 5678);
  EXPECT_EQ(joystick.GetX(), 1234);
  EXPECT_EQ(joystick.GetY(), 5678);
  EXPECT_EQ(device.readings, 3);
  // Unplugged: the last known position stays.
  device.state.present = false;
  EXPECT_EQ(joystick.GetX(), 1234);
  EXPECT_EQ(joystick.GetY(), 5678);
}

TEST(JoyStickTest, DirectionsCountWithoutReading) {
  FakeJoystick device;
  TJoyStick joystick(device);
  device.Set(0, 32500);
  joystick.Read();
  EXPECT_EQ(joystick.PollDirection(TJoyStick::kLeft), 1u);
  EXPECT_EQ(joystick.PollDirection(TJoyStick::kLeft), 2u);
  EXPECT_EQ(joystick.PollDirection(TJoyStick::kRight), 0u);
  // The stick moved, but nothing read it: the flags of the last reading still count.
  device.Set(32500, 32500);
  EXPECT_EQ(joystick.PollDirection(TJoyStick::kLeft), 3u);
  EXPECT_EQ(device.readings, 1);
  joystick.Read();
  EXPECT_EQ(joystick.PollDirection(TJoyStick::kLeft), 0u);
  // Unplugged: the flags of the last reading keep counting.
  device.Set(65535, 32500);
  joystick.Read();
  device.state.present = false;
  joystick.Read();
  EXPECT_EQ(joystick.PollDirection(TJoyStick::kRight), 1u);
  EXPECT_EQ(joystick.PollDirection(TJoyStick::kRight), 2u);
}

TEST(JoyStickTest, ButtonsByTheirLowestFiveBits) {
  struct Case {
    int32_t asked;
    uint32_t mask;  // buttons held
    std::vector<uint32_t> counts;
  } cases[] = {
      {0, 1u << 0, {1, 2, 3}}, {1, 1u << 0, {0, 0}}, {33, 1u << 1, {1, 2}},  // 33 reads button 1
      {31, 1u << 31, {1, 2}},  {-1, 1u << 31, {1}},  // -1 has the lowest bits of 31
      {32, 1u << 0, {1}},
  };
  for (const Case& c : cases) {
    FakeJoystick device;
    TJoyStick joystick(device);
    device.Set(32500, 32500, c.mask);
    for (uint32_t expected : c.counts)
      EXPECT_EQ(joystick.PollButton(c.asked), expected) << "button " << c.asked;
  }
}

TEST(JoyStickTest, ButtonsFollowTheLastKnownMask) {
  FakeJoystick device;
  TJoyStick joystick(device);
  device.Set(32500, 32500, 1u << 3);
  EXPECT_EQ(joystick.PollButton(3), 1u);
  device.state.present = false;
  device.state.buttons = 0;
  EXPECT_EQ(joystick.PollButton(3), 2u);
  device.Set(32500, 32500, 0);
  EXPECT_EQ(joystick.PollButton(3), 0u);
}

}  // namespace
}  // namespace pelka::services
