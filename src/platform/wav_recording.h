#pragma once
// A recording of what the audio device plays, written as it goes to a WAV file of 8-bit unsigned
// mono samples at 44100 Hz, so a long run keeps no audio in memory. The sizes in the header are
// filled in when the recording is closed; a file cut short by a crash still holds its samples.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace pelka::platform {

class WavRecording {
 public:
  static constexpr uint32_t kSampleRate = 44100;
  // What one WAV file can say it holds; later samples are dropped (about 27 hours).
  static constexpr uint64_t kMaxSamples = 0xFFFFFFFFu - 36;

  WavRecording() = default;
  ~WavRecording() { Close(); }
  WavRecording(const WavRecording&) = delete;
  WavRecording& operator=(const WavRecording&) = delete;

  // Creates or replaces the file (a POSIX path); false with `error` set when it cannot.
  bool Open(const std::string& posix_path, std::string& error);
  void Append(const uint8_t* samples, size_t count);
  void AppendSilence(uint64_t count);
  // Writes the header's sizes and closes the file; false when a write failed on the way.
  bool Close();

  uint64_t samples() const { return samples_; }

 private:
  void WriteHeader();

  std::FILE* file_ = nullptr;
  uint64_t samples_ = 0;
  bool failed_ = false;
};

}  // namespace pelka::platform
