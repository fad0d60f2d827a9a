#include "platform/sdl/sdl_clock.h"

namespace pelka::platform {

SdlClock::SdlClock()
    : frequency_(SDL_GetPerformanceFrequency()), start_(SDL_GetPerformanceCounter()) {}

double SdlClock::NowMs() {
  // Counting from the start keeps the fractions of a millisecond in a double.
  if (frequency_ == 0) return static_cast<double>(SDL_GetTicks64());
  return static_cast<double>(SDL_GetPerformanceCounter() - start_) * 1000.0 /
         static_cast<double>(frequency_);
}

}  // namespace pelka::platform
