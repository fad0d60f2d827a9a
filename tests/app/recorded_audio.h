#pragma once
// A recording written by `pelka --record-audio`, read back and cut into what a listener hears:
// stretches of sound between silences, each with its start, length, loudness and pitch.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "player_run.h"

namespace pelka::app::testing {

// The samples after the 44-byte header of an 8-bit mono file; empty when the header is not the
// one the player writes.
inline std::vector<uint8_t> RecordedSamples(const fs::path& path) {
  const std::string bytes = ReadFile(path);
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0)
    return {};
  return std::vector<uint8_t>(bytes.begin() + 44, bytes.end());
}

// FNV-1a over the samples, in hexadecimal: a recording's fingerprint.
inline std::string AudioHash(const std::vector<uint8_t>& samples) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (uint8_t sample : samples)
    hash = (hash ^ sample) * 0x100000001b3u;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

struct Sound {
  size_t start = 0;   // first sample away from silence
  size_t length = 0;  // up to the last one before the silence that ends it
  int peak = 0;       // the largest distance from silence
  double hertz = 0;   // from the crossings of the silence line
};

// Stretches of samples further than `threshold` from silence (128), split where at least `gap`
// samples in a row are not.
inline std::vector<Sound> Sounds(const std::vector<uint8_t>& samples, int threshold = 4,
                                 size_t gap = 200) {
  std::vector<Sound> sounds;
  size_t quiet = gap;
  for (size_t i = 0; i < samples.size(); ++i) {
    const int level = std::abs(samples[i] - 128);
    if (level <= threshold) {
      ++quiet;
      continue;
    }
    if (quiet >= gap) sounds.push_back({i, 0, 0, 0});
    quiet = 0;
    Sound& sound = sounds.back();
    sound.length = i + 1 - sound.start;
    if (level > sound.peak) sound.peak = level;
  }
  for (Sound& sound : sounds) {
    int crossings = 0;
    for (size_t i = sound.start + 1; i < sound.start + sound.length; ++i)
      crossings += (samples[i - 1] < 128) != (samples[i] < 128);
    sound.hertz = crossings / 2.0 * 44100.0 / static_cast<double>(sound.length);
  }
  return sounds;
}

}  // namespace pelka::app::testing
