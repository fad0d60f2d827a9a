#pragma once
#include <cstddef>
#include <cstdint>

namespace pelka::platform {

class WavRecording;

// The sound output: a looping ring of 8-bit unsigned mono samples at 44100 Hz that the device
// plays by itself. The synthesizer writes ahead of the play position.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Opens the device with a ring of `bytes` samples; false when there is no device (run silent).
  virtual bool Open(size_t bytes) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() = 0;
  // Writes samples into the ring at `offset`, wrapping at the ring's end.
  virtual void Write(size_t offset, const uint8_t* samples, size_t count) = 0;
  // The byte offset in the ring that the device is playing now.
  virtual size_t PlayPosition() = 0;
  // From now on, what the device plays goes to `recording` as well, and silence while it is
  // closed; null ends the recording, which then holds everything up to this moment.
  virtual void Record(WavRecording* recording) {}
};

}  // namespace pelka::platform
