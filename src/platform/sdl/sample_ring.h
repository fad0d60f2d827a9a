#pragma once
// The looping ring of 8-bit unsigned mono samples that the audio device plays by itself. The
// device's thread takes samples with Play; the game writes ahead of the play position. Write and
// Play must not run at the same time (the SDL audio device lock keeps them apart); PlayPosition
// may be read at any time. The ring's size changes only while nothing plays it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelka::platform {

class SampleRing {
 public:
  static constexpr uint8_t kSilence = 0x80;

  // A ring of `bytes` silent samples, played from its start.
  void Reset(size_t bytes);
  size_t size() const { return bytes_.size(); }

  // Writes samples at `offset`, wrapping at the ring's end.
  void Write(size_t offset, const uint8_t* samples, size_t count);
  // Hands the next `count` samples to the device and moves the play position past them; an empty
  // ring plays silence.
  void Play(uint8_t* out, size_t count);
  // The offset that plays next: the count of samples played so far, modulo the ring's size.
  size_t PlayPosition() const;

 private:
  std::vector<uint8_t> bytes_;
  std::atomic<uint64_t> played_{0};
};

}  // namespace pelka::platform
