#pragma once
#include <SDL.h>

#include <chrono>
#include <vector>

#include "platform/audio.h"
#include "platform/sdl/sample_ring.h"

namespace pelka::platform {

// The sound card through SDL's audio callback, which plays the ring round and round. The ring's
// bytes are shared with the callback's thread under SDL's device lock; the count of samples
// played is an atomic that the game reads without the lock.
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
  size_t PlayPosition() override;
  void Record(WavRecording* recording) override;

  // The samples of one callback: what the device adds to the latency of the ring.
  int buffer_samples() const { return buffer_samples_; }

 private:
  using Time = std::chrono::steady_clock::time_point;

  static void Feed(void* self, Uint8* stream, int length);
  // Passes what the callback played since the last call to the recording.
  void DrainRecording();
  // Silence for the time the device was closed, up to now.
  void RecordClosedTime();
  void ReportFailure(const char* what);

  bool started_ = false;
  bool failure_reported_ = false;
  SDL_AudioDeviceID device_ = 0;
  int buffer_samples_ = 0;
  SampleRing ring_;
  WavRecording* recording_ = nullptr;
  // Played samples waiting for the game's thread to write them; the callback fills it under the
  // device lock.
  std::vector<uint8_t> played_;
  // Since when the device has been closed while recording.
  Time closed_since_;
};

}  // namespace pelka::platform
