#pragma once
// Test doubles for the sound core: a device that is a plain ring with a settable play position,
// files held in memory, and a builder of wave files.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "sound/sound_files.h"

namespace pelka::sound::testing {

class FakeAudioDevice : public platform::AudioDevice {
 public:
  bool Open(size_t bytes) override {
    if (refuse_open) return false;
    // Not silence, so a test sees that the output writes its silent ring.
    ring.assign(bytes, 0);
    open = true;
    return true;
  }
  void Close() override { open = false; }
  bool IsOpen() override { return open; }
  void Write(size_t offset, const uint8_t* samples, size_t count) override {
    for (size_t i = 0; i < count; ++i)
      ring[(offset + i) % ring.size()] = samples[i];
    written += count;
    ++writes;
  }
  size_t PlayPosition() override { return play; }

  std::vector<uint8_t> ring;
  size_t play = 0;
  bool refuse_open = false;
  bool open = false;
  size_t written = 0;
  size_t writes = 0;
};

class MemoryFiles : public SoundFiles {
 public:
  bool Exists(const std::string& path) override {
    ++looks;
    return files.count(path) != 0;
  }
  std::optional<std::string> Read(const std::string& path) override {
    auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    ++reads;
    return found->second;
  }
  std::string RealPath(const std::string& path) override {
    return Exists(path) ? "/real/" + path : std::string();
  }
  // A file's time is 0 until a test changes it.
  std::optional<int64_t> ModifiedTime(const std::string& path) override {
    if (files.count(path) == 0) return std::nullopt;
    auto found = times.find(path);
    return found == times.end() ? 0 : found->second;
  }

  std::map<std::string, std::string> files;
  std::map<std::string, int64_t> times;
  int looks = 0;
  int reads = 0;
};

inline void PutU16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void PutU32(std::string& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

struct WaveFormat {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 8;
  // 0: channels × bytes per sample.
  uint16_t block_align = 0;
  // The extensible format's sub-format code, written when `format` is 0xFFFE.
  uint16_t sub_format = 1;
};

// A RIFF wave file holding `data` as its samples chunk, with the chunk's true length unless
// `data_length` says otherwise, and `after` following the chunk.
inline std::string MakeWave(const WaveFormat& f, const std::string& data,
                            std::optional<uint32_t> data_length = std::nullopt,
                            const std::string& after = "") {
  uint16_t align =
      f.block_align != 0 ? f.block_align : static_cast<uint16_t>(f.channels * ((f.bits + 7) / 8));
  std::string fmt;
  PutU16(fmt, f.format);
  PutU16(fmt, f.channels);
  PutU32(fmt, f.rate);
  PutU32(fmt, f.rate * align);
  PutU16(fmt, align);
  PutU16(fmt, f.bits);
  if (f.format == 0xFFFE) {
    PutU16(fmt, 22);
    PutU16(fmt, f.bits);
    PutU32(fmt, 0);
    PutU16(fmt, f.sub_format);
    fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  std::string body = "WAVEfmt ";
  PutU32(body, static_cast<uint32_t>(fmt.size()));
  body += fmt;
  body += "data";
  PutU32(body, data_length.value_or(static_cast<uint32_t>(data.size())));
  body += data;
  body += after;
  std::string file = "RIFF";
  PutU32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

// A music file of ten voices: voice 0 gets `program`, the others none.
inline std::string Music(const std::vector<uint8_t>& program, int32_t version = 100,
                         int voices = 10) {
  std::string file;
  PutU32(file, static_cast<uint32_t>(version));
  file.push_back(static_cast<char>(voices));
  PutU32(file, static_cast<uint32_t>(program.size()));
  file.append(program.begin(), program.end());
  for (int v = 1; v < 10; ++v)
    PutU32(file, 0);
  return file;
}

}  // namespace pelka::sound::testing
