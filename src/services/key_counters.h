#pragma once
// Key hold counters: games poll the keyboard, usually once a frame, and learn how many polls in a
// row have seen a key held (0 while it is up, 1 on the first poll that sees it down), which tells
// a fresh press from a held key.
#include <array>
#include <cstdint>

#include "platform/input.h"

namespace pelka::services {

class TKeyCounters {
 public:
  // One counter per Windows virtual-key code.
  static constexpr int kKeys = 256;

  explicit TKeyCounters(platform::KeyState& keys) : keys_(keys) {}

  // getkey: counts one more poll of the key while it is held, starts over at 0 once it is up,
  // and returns the count. Each call is one poll of the key state, so a key tapped between two
  // calls counts 1 at the next and 0 after. A code outside 0 to 255 reads code 0, which no key
  // has.
  uint32_t Poll(int32_t virtual_key);
  uint32_t Counter(int32_t virtual_key) const;

 private:
  platform::KeyState& keys_;
  std::array<uint32_t, kKeys> counters_{};
};

}  // namespace pelka::services
