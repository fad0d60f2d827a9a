#pragma once
#include <SDL.h>

#include "platform/audio.h"
#include "platform/sdl/sample_ring.h"

namespace pelka::platform {

// The sound card through SDL's audio callback, which plays the ring round and round.
class SdlAudio : public AudioDevice {
 public:
  SdlAudio() = default;
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool Open(size_t bytes) override;
  void Close() override;
  bool IsOpen() override { return device_ != 0; }
  void Write(size_t offset, const uint8_t* samples, size_t count) override;
  size_t PlayPosition() override { return ring_.PlayPosition(); }

 private:
  static void Feed(void* ring, Uint8* stream, int length);

  bool started_ = false;
  SDL_AudioDeviceID device_ = 0;
  SampleRing ring_;
};

}  // namespace pelka::platform
