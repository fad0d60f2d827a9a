#include "platform/wav_recording.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace pelka::platform {
namespace {

void PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutU16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

bool WavRecording::Open(const std::string& posix_path, std::string& error) {
  Close();
  file_ = std::fopen(posix_path.c_str(), "wb");
  if (file_ == nullptr) {
    error = "cannot write " + posix_path + ": " + std::strerror(errno);
    return false;
  }
  samples_ = 0;
  failed_ = false;
  WriteHeader();
  return true;
}

void WavRecording::WriteHeader() {
  std::array<uint8_t, 44> header{};
  const auto data_bytes = static_cast<uint32_t>(samples_);
  std::memcpy(&header[0], "RIFF", 4);
  PutU32(&header[4], 36 + data_bytes);
  std::memcpy(&header[8], "WAVEfmt ", 8);
  PutU32(&header[16], 16);
  PutU16(&header[20], 1);  // PCM
  PutU16(&header[22], 1);  // mono
  PutU32(&header[24], kSampleRate);
  PutU32(&header[28], kSampleRate);  // bytes per second
  PutU16(&header[32], 1);            // block alignment
  PutU16(&header[34], 8);            // bits per sample
  std::memcpy(&header[36], "data", 4);
  PutU32(&header[40], data_bytes);
  if (std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fwrite(header.data(), 1, header.size(), file_) != header.size())
    failed_ = true;
  std::fseek(file_, 0, SEEK_END);
}

void WavRecording::Append(const uint8_t* samples, size_t count) {
  if (file_ == nullptr) return;
  count = static_cast<size_t>(std::min<uint64_t>(count, kMaxSamples - samples_));
  if (count == 0) return;
  if (std::fwrite(samples, 1, count, file_) != count) failed_ = true;
  samples_ += count;
}

void WavRecording::AppendSilence(uint64_t count) {
  std::array<uint8_t, 4096> silence;
  silence.fill(0x80);
  while (count > 0 && file_ != nullptr && samples_ < kMaxSamples) {
    const size_t run = static_cast<size_t>(std::min<uint64_t>(count, silence.size()));
    Append(silence.data(), run);
    count -= run;
  }
}

bool WavRecording::Close() {
  if (file_ == nullptr) return !failed_;
  WriteHeader();
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace pelka::platform
