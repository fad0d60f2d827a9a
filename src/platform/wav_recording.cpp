/*
 * Writes a WAV file as it goes. Open checks the format and writes a header with zero sizes;
 * Append, Append16 and AppendSilence stream PCM bytes and count them in data_bytes_; Close
 * rewrites the header with the final sizes. A failed write sets failed_, which only Close reports,
 * and later appends still go on.
 */
#include "platform/wav_recording.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace pelka::platform {
namespace {

// Writes little-endian, as the RIFF header requires.
void PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutU16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

bool WavRecording::Open(const std::string& posix_path, std::string& error, WavFormat format) {
  Close();
  // A channel count of zero would make frame_bytes 0, and Append divides by frame_bytes.
  if (format.channels == 0 || (format.bits != 8 && format.bits != 16)) {
    error = "cannot write " + posix_path + ": not a sample format of ours";
    return false;
  }
  file_ = std::fopen(posix_path.c_str(), "wb");
  if (file_ == nullptr) {
    error = "cannot write " + posix_path + ": " + std::strerror(errno);
    return false;
  }
  format_ = format;
  data_bytes_ = 0;
  failed_ = false;
  WriteHeader();
  return true;
}

void WavRecording::WriteHeader() {
  std::array<uint8_t, 44> header{};
  // The kMaxDataBytes cap keeps 36 + data_bytes within 32 bits.
  const auto data_bytes = static_cast<uint32_t>(data_bytes_);
  std::memcpy(&header[0], "RIFF", 4);
  PutU32(&header[4], 36 + data_bytes);
  std::memcpy(&header[8], "WAVEfmt ", 8);
  PutU32(&header[16], 16);
  PutU16(&header[20], 1);  // PCM
  PutU16(&header[22], format_.channels);
  PutU32(&header[24], format_.rate);
  // Byte rate: 44100 Hz 8-bit mono gives 44100, and 16-bit stereo gives 176400.
  PutU32(&header[28], format_.rate * format_.frame_bytes());
  PutU16(&header[32], static_cast<uint16_t>(format_.frame_bytes()));
  PutU16(&header[34], format_.bits);
  std::memcpy(&header[36], "data", 4);
  PutU32(&header[40], data_bytes);
  if (std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fwrite(header.data(), 1, header.size(), file_) != header.size())
    failed_ = true;
  // Seeking back to the end lets appends continue after the header is rewritten.
  std::fseek(file_, 0, SEEK_END);
}

void WavRecording::Append(const uint8_t* bytes, size_t count) {
  if (file_ == nullptr) return;
  const uint64_t room = kMaxDataBytes - data_bytes_;
  // The count is cut only when it would pass the cap, and then down to a whole number of frames.
  count = static_cast<size_t>(std::min<uint64_t>(count, room - room % format_.frame_bytes()));
  if (count == 0) return;
  if (std::fwrite(bytes, 1, count, file_) != count) failed_ = true;
  data_bytes_ += count;
}

void WavRecording::Append16(const int16_t* samples, size_t frames) {
  std::vector<uint8_t> bytes;
  bytes.reserve(frames * format_.channels * 2);
  for (size_t i = 0; i < frames * format_.channels; ++i) {
    const auto sample = static_cast<uint16_t>(samples[i]);
    bytes.push_back(static_cast<uint8_t>(sample));
    bytes.push_back(static_cast<uint8_t>(sample >> 8));
  }
  Append(bytes.data(), bytes.size());
}

void WavRecording::AppendSilence(uint64_t frames) {
  std::array<uint8_t, 4096> silence;
  // 8-bit samples are unsigned, so silence is the midpoint 0x80; 16-bit silence is 0.
  silence.fill(format_.bits == 8 ? 0x80 : 0);
  uint64_t left = frames * format_.frame_bytes();
  // The loop stops near the cap, because Append writes nothing once less than a frame of room is
  // left and the loop would otherwise never end.
  while (left > 0 && file_ != nullptr && data_bytes_ < kMaxDataBytes - format_.frame_bytes()) {
    const size_t run = static_cast<size_t>(
        std::min<uint64_t>(left, silence.size() - silence.size() % format_.frame_bytes()));
    Append(silence.data(), run);
    left -= run;
  }
}

bool WavRecording::Close() {
  // A second Close, or a Close without Open, returns the outcome of the last recording, since
  // failed_ is kept.
  if (file_ == nullptr) return !failed_;
  WriteHeader();
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace pelka::platform
