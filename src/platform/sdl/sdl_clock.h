#pragma once
#include <SDL.h>

#include "platform/clock.h"

namespace pelka::platform {

// The real clocks: the performance counter for fine time, SDL's millisecond ticks otherwise.
class SdlClock : public Clock {
 public:
  SdlClock();
  double NowMs() override;
  uint32_t TickCount() override { return SDL_GetTicks(); }
  void Sleep(uint32_t ms) override { SDL_Delay(ms); }

 private:
  Uint64 frequency_;
  Uint64 start_;
};

}  // namespace pelka::platform
