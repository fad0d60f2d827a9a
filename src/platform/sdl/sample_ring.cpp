/*
 * Copies in runs that stop at the vector's end and start again at offset 0. The play position is
 * derived from a 64-bit running count of samples played, not stored.
 */
#include "platform/sdl/sample_ring.h"

#include <algorithm>
#include <cstring>

namespace pelka::platform {

void SampleRing::Reset(size_t bytes) {
  bytes_.assign(bytes, kSilence);
  played_.store(0);
}

void SampleRing::Write(size_t offset, const uint8_t* samples, size_t count) {
  size_t size = bytes_.size();
  if (size == 0 || samples == nullptr) return;
  // Of more samples than the ring holds, only the last lap stays.
  if (count > size) {
    offset += count - size;
    samples += count - size;
    count = size;
  }
  size_t at = offset % size;
  while (count > 0) {
    size_t run = std::min(count, size - at);
    std::memcpy(bytes_.data() + at, samples, run);
    samples += run;
    count -= run;
    at = 0;
  }
}

void SampleRing::Play(uint8_t* out, size_t count) {
  size_t size = bytes_.size();
  if (size == 0) {
    std::memset(out, kSilence, count);
    return;
  }
  uint64_t played = played_.load();
  size_t at = static_cast<size_t>(played % size);
  size_t done = 0;
  // count may exceed the ring's size; each further lap starts again at offset 0.
  while (done < count) {
    size_t run = std::min(count - done, size - at);
    std::memcpy(out + done, bytes_.data() + at, run);
    done += run;
    at = 0;
  }
  played_.store(played + count);
}

size_t SampleRing::PlayPosition() const {
  size_t size = bytes_.size();
  if (size == 0) return 0;
  return static_cast<size_t>(played_.load() % size);
}

}  // namespace pelka::platform
