/*
 * Maps SDL scancodes to Windows virtual-key codes and back through a single table built at compile
 * time. Lookups in both directions scan its 62 pairs in order.
 */
#include "platform/sdl/virtual_keys.h"

#include <array>

namespace pelka::platform {
namespace {

struct KeyPair {
  int scancode;
  int virtual_key;
};

// Letters, digits, two Enter keys with Escape and Space, arrows, F1 to F12, and left and right
// Shift, Control and Alt: 62 pairs.
constexpr int kKeyCount = 26 + 10 + 4 + 4 + 12 + 6;

// The one table both directions read, so they cannot disagree.
constexpr std::array<KeyPair, kKeyCount> MakeKeyTable() {
  std::array<KeyPair, kKeyCount> table{};
  int n = 0;
  for (int i = 0; i < 26; ++i)
    table[n++] = {4 + i, 'A' + i};
  for (int i = 0; i < 9; ++i)
    table[n++] = {30 + i, '1' + i};
  table[n++] = {39, '0'};
  table[n++] = {40, kVkReturn};
  table[n++] = {88, kVkReturn};  // keypad Enter
  table[n++] = {41, kVkEscape};
  table[n++] = {44, kVkSpace};
  table[n++] = {79, kVkRight};
  table[n++] = {80, kVkLeft};
  table[n++] = {81, kVkDown};
  table[n++] = {82, kVkUp};
  for (int i = 0; i < 12; ++i)
    table[n++] = {58 + i, kVkF1 + i};
  table[n++] = {225, kVkShift};
  table[n++] = {229, kVkShift};
  table[n++] = {224, kVkControl};
  table[n++] = {228, kVkControl};
  table[n++] = {226, kVkMenu};
  table[n++] = {230, kVkMenu};
  // A throw during constant evaluation fails the compile, so a table with a wrong count cannot
  // build.
  if (n != kKeyCount) throw "the key table is not full";
  return table;
}

constexpr auto kKeyTable = MakeKeyTable();

}  // namespace

int VirtualKeyFromScancode(int scancode) {
  for (const KeyPair& pair : kKeyTable) {
    if (pair.scancode == scancode) return pair.virtual_key;
  }
  return 0;
}

ScancodeList ScancodesOfVirtualKey(int virtual_key) {
  ScancodeList list;
  for (const KeyPair& pair : kKeyTable) {
    // At most two scancodes are kept, which is as many as the table holds for any one code (Enter,
    // Shift, Control, Menu).
    if (pair.virtual_key == virtual_key && list.count < 2) list.codes[list.count++] = pair.scancode;
  }
  return list;
}

}  // namespace pelka::platform
