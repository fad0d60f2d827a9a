/*
 * Checks the two-way mapping between SDL scancodes and the game's virtual key codes against one
 * table, AllKeys: each scancode maps to its code, each code lists exactly its scancodes, and
 * everything outside the table maps to 0 or to no scancodes.
 */
#include "platform/sdl/virtual_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace pelka::platform {
namespace {

struct KeyCase {
  int scancode;
  int virtual_key;
};

// Every key a game can read, by its physical key.
std::vector<KeyCase> AllKeys() {
  // Letters, digits and function keys sit in runs of consecutive scancodes, so each run is one
  // loop adding the same offset.
  std::vector<KeyCase> keys;
  for (int i = 0; i < 26; ++i)
    keys.push_back({4 + i, 0x41 + i});  // A ... Z
  for (int i = 0; i < 9; ++i)
    keys.push_back({30 + i, 0x31 + i});  // 1 ... 9
  keys.push_back({39, 0x30});            // 0
  for (int i = 0; i < 12; ++i)
    keys.push_back({58 + i, 0x70 + i});  // F1 ... F12
  // Enter, shift, ctrl and alt each have two physical keys, so their virtual keys must list two
  // scancodes each.
  std::vector<KeyCase> others = {
      {80, 0x25},  {82, 0x26},  {79, 0x27},  {81, 0x28},   // left, up, right, down
      {44, 0x20},  {40, 0x0D},  {88, 0x0D},  {41, 0x1B},   // space, enter, keypad enter, escape
      {225, 0x10}, {229, 0x10}, {224, 0x11}, {228, 0x11},  // shift, ctrl
      {226, 0x12}, {230, 0x12},                            // alt
  };
  keys.insert(keys.end(), others.begin(), others.end());
  return keys;
}

TEST(VirtualKeysTest, EachPhysicalKeyGivesItsVirtualKey) {
  for (const KeyCase& key : AllKeys()) {
    EXPECT_EQ(VirtualKeyFromScancode(key.scancode), key.virtual_key) << "scancode " << key.scancode;
  }
}

TEST(VirtualKeysTest, EachVirtualKeyIsHeldByExactlyItsPhysicalKeys) {
  std::set<int> virtual_keys;
  for (const KeyCase& key : AllKeys())
    virtual_keys.insert(key.virtual_key);
  for (int virtual_key : virtual_keys) {
    std::set<int> expected;
    for (const KeyCase& key : AllKeys()) {
      if (key.virtual_key == virtual_key) expected.insert(key.scancode);
    }
    ScancodeList list = ScancodesOfVirtualKey(virtual_key);
    std::set<int> actual(list.codes, list.codes + list.count);
    // Comparing count with the set's size catches a scancode listed twice, which the set
    // comparison alone would hide.
    EXPECT_EQ(list.count, static_cast<int>(actual.size())) << "vk " << virtual_key;
    EXPECT_EQ(actual, expected) << "vk " << virtual_key;
  }
}

TEST(VirtualKeysTest, OtherPhysicalKeysAreNotSeen) {
  std::set<int> known;
  for (const KeyCase& key : AllKeys())
    known.insert(key.scancode);
  // The sweep starts at -1 so that a negative scancode is checked to map to nothing as well.
  for (int scancode = -1; scancode < 512; ++scancode) {
    if (known.count(scancode) == 0) {
      EXPECT_EQ(VirtualKeyFromScancode(scancode), 0) << "scancode " << scancode;
    }
  }
}

TEST(VirtualKeysTest, CodesWithoutAKeyHaveNoPhysicalKeys) {
  // Tab, backspace, keypad digits, the left and right variants of shift, codes out of range.
  for (int virtual_key : {0, 0x08, 0x09, 0x60, 0x69, 0xA0, 0xA1, 0xFF, 256, -1, 1000}) {
    // Codes with no physical key, including out-of-range ones on either side, give an empty list
    // rather than a failure.
    EXPECT_EQ(ScancodesOfVirtualKey(virtual_key).count, 0) << "vk " << virtual_key;
  }
}

}  // namespace
}  // namespace pelka::platform
