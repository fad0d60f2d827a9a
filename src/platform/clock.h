#pragma once
#include <cstdint>

namespace pelka::platform {

// Time as the system sees it. The SDL back end reads the real clocks; the headless back end keeps a
// virtual clock that the main loop advances by exactly 17 ms per pass.
class Clock {
 public:
  virtual ~Clock() = default;
  // High-resolution time in milliseconds, with fractions.
  virtual double NowMs() = 0;
  // Millisecond tick count, wrapping at 2^32.
  virtual uint32_t TickCount() = 0;
  // Gives the processor away for `ms` milliseconds (0: the rest of the time slice).
  virtual void Sleep(uint32_t ms) = 0;
};

}  // namespace pelka::platform
