/*
 * Converts the bytes of a wave file into 8-bit unsigned samples at the output rate, held in a
 * shared vector. The constructor scans for the format text and reads its six fields. When the
 * extensible tag is set, it takes the real format code from the sub-format. It then finds the data
 * chunk and trims it to its stated length. FrameReader turns each frame's first channel into a
 * signed 16-bit value, which the constructor repeats or interpolates to the output rate, and
 * ToOutput shrinks each value to one byte.
 */
#include "sound/wav_loader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sound/output_format.h"

namespace pelka::sound {
namespace {

constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// In the extensible format the real format code opens the sub-format, 24 bytes into the chunk.
constexpr size_t kSubFormatOffset = 24;

enum class Encoding { kUnsigned8, kSigned16, kSigned24, kSigned32, kFloat32, kFloat64 };

size_t FindText(std::string_view file, std::string_view text) {
  return file.find(text);
}

uint32_t ReadU32(std::string_view file, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value |= uint32_t{static_cast<uint8_t>(file[at + i])} << (8 * i);
  return value;
}

uint16_t ReadU16(std::string_view file, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(file[at]) |
                               (static_cast<uint8_t>(file[at + 1]) << 8));
}

// Float is chosen only for exactly 32 or 64 bits. Every case not matched below reads as signed
// 16-bit, such as 12 or 16 bits or a float of another size.
Encoding EncodingOf(uint16_t format, uint16_t bits) {
  if (format == kFormatFloat && bits == 32) return Encoding::kFloat32;
  if (format == kFormatFloat && bits == 64) return Encoding::kFloat64;
  if (bits == 8) return Encoding::kUnsigned8;
  if (bits > 16 && bits <= 24) return Encoding::kSigned24;
  if (bits > 24 && bits <= 32) return Encoding::kSigned32;
  return Encoding::kSigned16;
}

int32_t FromFloat(double value) {
  if (!(value == value)) return 0;
  double scaled = std::trunc(value * 32768.0);
  return static_cast<int32_t>(std::clamp(scaled, -32768.0, 32767.0));
}

// The samples of one frame's first channel as a 16-bit value. Bytes past the data read as 0: only a
// header whose block alignment is smaller than a sample reaches them.
class FrameReader {
 public:
  FrameReader(std::string_view data, size_t block_align, Encoding encoding)
      : data_(data), block_align_(block_align), encoding_(encoding) {}

  int32_t Value(size_t frame) const {
    size_t at = frame * block_align_;
    switch (encoding_) {
      case Encoding::kUnsigned8:
        // Unsigned 8-bit samples are centred on 128: 0 gives -32768 and 255 gives 32512.
        return (static_cast<int32_t>(Byte(at)) - 128) * 256;
      case Encoding::kSigned16:
        return static_cast<int16_t>(Byte(at) | (Byte(at + 1) << 8));
      case Encoding::kSigned24:
        // Samples are little-endian, so a 24-bit sample keeps bytes 1 and 2 and a 32-bit one (next
        // case) keeps bytes 2 and 3, dropping the low bytes.
        return static_cast<int16_t>(Byte(at + 1) | (Byte(at + 2) << 8));
      case Encoding::kSigned32:
        return static_cast<int16_t>(Byte(at + 2) | (Byte(at + 3) << 8));
      case Encoding::kFloat32: {
        uint32_t bits = Word(at);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return FromFloat(value);
      }
      case Encoding::kFloat64: {
        uint64_t bits = Word(at) | (uint64_t{Word(at + 4)} << 32);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return FromFloat(value);
      }
    }
    return 0;
  }

 private:
  uint32_t Byte(size_t at) const { return at < data_.size() ? static_cast<uint8_t>(data_[at]) : 0; }
  uint32_t Word(size_t at) const {
    return Byte(at) | (Byte(at + 1) << 8) | (Byte(at + 2) << 16) | (Byte(at + 3) << 24);
  }

  std::string_view data_;
  size_t block_align_;
  Encoding encoding_;
};

// The output byte of a 16-bit value: its high byte, truncated toward zero, made unsigned.
uint8_t ToOutput(int32_t value) {
  // Division truncates toward zero, so -255 and +255 both give 128. -32768 gives 0 and 32767 gives
  // 255.
  return static_cast<uint8_t>(value / 256 + 128);
}

}  // namespace

TWavLoader TWavLoader::Unreadable() {
  TWavLoader wave;
  wave.FileUnreadable = true;
  return wave;
}

TWavLoader::TWavLoader(std::string_view file) {
  size_t format_at = FindText(file, "WAVEfmt ");
  // The five words after the text must be there for the format to count as found.
  if (format_at == std::string_view::npos || file.size() - format_at < 8 + 20) {
    NoFormatChunk = true;
  } else {
    size_t words = format_at + 8;
    uint32_t chunk_size = ReadU32(file, words);
    FormatTag = ReadU16(file, words + 4);
    Channels = ReadU16(file, words + 6);
    SamplesPerSec = ReadU32(file, words + 8);
    AvgBytesPerSec = ReadU32(file, words + 12);
    BlockAlign = ReadU16(file, words + 16);
    BitsPerSample = ReadU16(file, words + 18);
    // The sub-format sits 24 bytes into the chunk body, which starts after the 4-byte size word.
    // It is read only when the chunk claims that many bytes and the file holds them.
    size_t sub_format = words + 4 + kSubFormatOffset;
    if (FormatTag == kFormatExtensible && chunk_size >= kSubFormatOffset + 2 &&
        sub_format + 2 <= file.size()) {
      FormatTag = ReadU16(file, sub_format);
    }
  }
  size_t data_at = FindText(file, "data");
  if (data_at == std::string_view::npos) NoDataChunk = true;
  // Any of these leaves the sound empty, since samples_ keeps the empty vector it starts with.
  if (NoFormatChunk || NoDataChunk || SamplesPerSec == 0 || BlockAlign == 0) return;

  // The 8 bytes skipped are the chunk name and its length word; a file ending inside them gives
  // empty data.
  size_t start = std::min(data_at + 8, file.size());
  size_t end = file.size();
  // The chunk's own length, when the file holds it all: what follows the samples (a list of
  // names, a cue chunk) is not sound.
  if (data_at + 8 <= file.size()) {
    uint32_t length = ReadU32(file, data_at + 4);
    // A stated length larger than what remains is ignored, and the rest of the file is taken
    // instead.
    if (length <= file.size() - start) end = start + length;
  }
  std::string_view data = file.substr(start, end - start);
  // A partial frame at the end of the data is dropped.
  size_t frames = data.size() / BlockAlign;
  if (frames == 0) return;
  FrameReader reader(data, BlockAlign, EncodingOf(FormatTag, BitsPerSample));

  auto converted = std::make_shared<Samples>();
  // At a 44100 output rate, 22050 Hz gives ratio 2 and 8000 Hz gives 5 (5.51 truncated). The
  // length is a multiple of the ratio and at most kMaxSamples, so the loop ends exactly on it.
  if (SamplesPerSec <= static_cast<uint32_t>(kSampleRate)) {
    size_t ratio = static_cast<size_t>(kSampleRate) / SamplesPerSec;
    size_t length = std::min(frames, kMaxSamples / ratio) * ratio;
    converted->reserve(length);
    for (size_t frame = 0; converted->size() < length; ++frame) {
      converted->insert(converted->end(), ratio, ToOutput(reader.Value(frame)));
    }
  } else {
    // 48000 frames at 48000 Hz give 44100 samples. Output sample i lies i*rate/44100 frames in:
    // i=1 gives frame 1 with fraction 3900, that is 3900/44100 of the way to frame 2.
    uint64_t length = uint64_t{frames} * kSampleRate / SamplesPerSec;
    length = std::min<uint64_t>(length, kMaxSamples);
    converted->reserve(static_cast<size_t>(length));
    for (uint64_t i = 0; i < length; ++i) {
      uint64_t place = i * SamplesPerSec;
      size_t frame = static_cast<size_t>(place / kSampleRate);
      int64_t fraction = static_cast<int64_t>(place % kSampleRate);
      int64_t here = reader.Value(frame);
      // The last frame is its own neighbour, so interpolating near the end stays inside the data.
      int64_t next = reader.Value(std::min(frame + 1, frames - 1));
      converted->push_back(
          ToOutput(static_cast<int32_t>(here + (next - here) * fraction / kSampleRate)));
    }
  }
  samples_ = std::move(converted);
}

}  // namespace pelka::sound
