#pragma once
// The keys a game can read, by Windows virtual-key code, and the physical keys behind them.
// Physical keys are numbered by their USB usage, the numbering that SDL's scancodes follow.
namespace pelka::platform {

constexpr int kVkShift = 0x10;
constexpr int kVkControl = 0x11;
constexpr int kVkMenu = 0x12;  // Alt
constexpr int kVkReturn = 0x0D;
constexpr int kVkEscape = 0x1B;
constexpr int kVkSpace = 0x20;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;
constexpr int kVkF1 = 0x70;

// The virtual-key code of a physical key; 0 for a key that games cannot read.
int VirtualKeyFromScancode(int scancode);

// The physical keys that hold a virtual key down: both Shift keys for Shift, both Enter keys for
// Enter, one key for the rest, none for a code without a key.
struct ScancodeList {
  int count = 0;
  int codes[2] = {};
};
ScancodeList ScancodesOfVirtualKey(int virtual_key);

}  // namespace pelka::platform
