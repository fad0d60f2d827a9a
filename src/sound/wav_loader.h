#pragma once
// A wave file converted to the output's format: 8-bit unsigned mono samples at 44100 Hz. The file
// is scanned for the text "WAVEfmt " and for "data" instead of being walked chunk by chunk, so
// files with odd headers still play. Every read is checked against the file's bytes: a damaged
// file gives a short or empty sound, never a read outside it.
//
// Only the first channel of each frame is heard. Samples of 8 bits are unsigned, wider ones signed
// (17 to 24 and 25 to 32 bits keep their top 16 bits); 32 and 64-bit floating-point samples (format
// 3, or the extensible format with that sub-format) are scaled from -1..1. A rate of 44100 or below
// repeats each frame 44100 div rate times, so a rate that does not divide 44100 plays a little fast
// (8000 Hz by about 10 %), as it always has. A rate above 44100 is resampled by straight-line
// interpolation between neighbouring frames, which keeps pitch and length. A rate of 0 is empty.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace pelka::sound {

using Samples = std::vector<uint8_t>;

class TWavLoader {
 public:
  // Longer sounds are cut here (about six minutes and twenty seconds), so a tiny file claiming a
  // rate of 1 Hz cannot fill the memory.
  static constexpr size_t kMaxSamples = size_t{1} << 24;

  // A file that could not be read.
  static TWavLoader Unreadable();
  explicit TWavLoader(std::string_view file);

  // Not readable, or without the format or the data chunk: no sound.
  bool HasError() const { return FileUnreadable || NoFormatChunk || NoDataChunk; }
  // The converted samples; shared so that a sound still playing outlives its loader.
  const std::shared_ptr<const Samples>& SharedSamples() const { return samples_; }
  const Samples& Converted() const { return *samples_; }
  size_t SampleCount() const { return samples_->size(); }

  uint16_t FormatTag = 0;
  uint16_t Channels = 0;
  uint32_t SamplesPerSec = 0;
  uint32_t AvgBytesPerSec = 0;
  uint16_t BlockAlign = 0;
  uint16_t BitsPerSample = 0;
  bool FileUnreadable = false;
  bool NoFormatChunk = false;
  bool NoDataChunk = false;

 private:
  TWavLoader() = default;

  std::shared_ptr<const Samples> samples_ = std::make_shared<const Samples>();
};

}  // namespace pelka::sound
