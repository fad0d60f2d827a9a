#pragma once
// A WAV file of PCM samples written as it goes, so a long recording or render keeps no audio in
// memory: what the audio device plays (8-bit unsigned mono at 44100 Hz, the default format) or a
// MIDI file rendered offline (16-bit stereo). The sizes in the header are filled in when the file
// is closed; a file cut short by a crash still holds its samples.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace pelka::platform {

struct WavFormat {
  uint32_t rate = 44100;
  uint16_t channels = 1;
  uint16_t bits = 8;  // 8 (unsigned) or 16 (signed, little-endian)

  uint32_t frame_bytes() const { return uint32_t{channels} * (bits / 8u); }
};

class WavRecording {
 public:
  // What one WAV file can say it holds; later samples are dropped (about 27 hours of the
  // device's audio).
  static constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFu - 36;

  WavRecording() = default;
  ~WavRecording() { Close(); }
  WavRecording(const WavRecording&) = delete;
  WavRecording& operator=(const WavRecording&) = delete;

  // Creates or replaces the file (a POSIX path); false with `error` set when it cannot.
  bool Open(const std::string& posix_path, std::string& error, WavFormat format = {});
  // Appends samples as the file stores them, whole frames at a time.
  void Append(const uint8_t* bytes, size_t count);
  // Appends interleaved 16-bit samples, `frames` frames of them.
  void Append16(const int16_t* samples, size_t frames);
  void AppendSilence(uint64_t frames);
  // Writes the header's sizes and closes the file; false when a write failed on the way.
  bool Close();

  // The frames written so far.
  uint64_t samples() const { return data_bytes_ / format_.frame_bytes(); }

 private:
  void WriteHeader();

  std::FILE* file_ = nullptr;
  WavFormat format_;
  uint64_t data_bytes_ = 0;
  bool failed_ = false;
};

}  // namespace pelka::platform
