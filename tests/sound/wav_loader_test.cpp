#include "sound/wav_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include "sound_fixtures.h"

namespace pelka::sound {
namespace {

using testing::MakeWave;
using testing::PutU16;
using testing::PutU32;
using testing::WaveFormat;

std::string Pcm16(std::initializer_list<int> values) {
  std::string data;
  for (int v : values)
    PutU16(data, static_cast<uint16_t>(v));
  return data;
}

std::string Float32(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  std::string data;
  PutU32(data, bits);
  return data;
}

std::string Float64(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  std::string data;
  PutU32(data, static_cast<uint32_t>(bits));
  PutU32(data, static_cast<uint32_t>(bits >> 32));
  return data;
}

TEST(WavLoader, StereoAt22050KeepsTheLeftChannelTwiceEach) {
  std::string data;
  for (int frame = 0; frame < 1000; ++frame) {
    PutU16(data, static_cast<uint16_t>((frame % 200 - 100) * 256));  // left: a saw
    PutU16(data, 0x7F00);                                            // right: loud, never heard
  }
  TWavLoader wave(MakeWave({.channels = 2, .rate = 22050, .bits = 16}, data));
  ASSERT_FALSE(wave.HasError());
  EXPECT_EQ(wave.Channels, 2);
  EXPECT_EQ(wave.SamplesPerSec, 22050u);
  EXPECT_EQ(wave.BlockAlign, 4);
  ASSERT_EQ(wave.SampleCount(), 2000u);
  for (size_t i = 0; i < 2000; ++i) {
    int frame = static_cast<int>(i / 2);
    ASSERT_EQ(wave.Converted()[i], frame % 200 - 100 + 128) << i;
  }
}

// The high byte of a 16-bit sample, truncated toward zero, made unsigned.
TEST(WavLoader, SixteenBitValuesTruncateTowardZero) {
  struct Case {
    int value;
    uint8_t expected;
  } cases[] = {{0, 128},    {255, 128},  {256, 129},   {-1, 128},  {-255, 128},
               {-256, 127}, {-257, 127}, {32767, 255}, {-32768, 0}};
  for (const Case& c : cases) {
    TWavLoader wave(MakeWave({.bits = 16}, Pcm16({c.value})));
    ASSERT_EQ(wave.SampleCount(), 1u);
    EXPECT_EQ(wave.Converted()[0], c.expected) << c.value;
  }
}

TEST(WavLoader, EightBitSamplesPassUnchanged) {
  std::string data = {'\x00', '\x01', '\x7F', '\x80', '\xFF'};
  TWavLoader wave(MakeWave({.bits = 8}, data));
  ASSERT_EQ(wave.SampleCount(), data.size());
  for (size_t i = 0; i < data.size(); ++i) {
    EXPECT_EQ(wave.Converted()[i], static_cast<uint8_t>(data[i]));
  }
}

// Rates up to 44100 repeat each frame 44100 div rate times, as they always have.
TEST(WavLoader, LowRatesRepeatEachFrame) {
  struct Case {
    uint32_t rate;
    size_t repeat;
  } cases[] = {{44100, 1}, {22050, 2}, {11025, 4}, {8000, 5}, {30000, 1}, {1, 44100}};
  for (const Case& c : cases) {
    TWavLoader wave(MakeWave({.rate = c.rate}, "\x10\x20\x30"));
    ASSERT_EQ(wave.SampleCount(), 3 * c.repeat) << c.rate;
    EXPECT_EQ(wave.Converted()[0], 0x10);
    EXPECT_EQ(wave.Converted()[c.repeat - 1], 0x10);
    EXPECT_EQ(wave.Converted()[c.repeat], 0x20);
    EXPECT_EQ(wave.Converted()[3 * c.repeat - 1], 0x30);
  }
}

TEST(WavLoader, RateZeroIsAnEmptySound) {
  TWavLoader wave(MakeWave({.rate = 0}, "\x10\x20"));
  EXPECT_FALSE(wave.HasError());
  EXPECT_EQ(wave.SampleCount(), 0u);
}

// Above 44100 the sound is resampled: its length in seconds and its pitch stay.
TEST(WavLoader, HighRatesAreResampledKeepingLengthAndPitch) {
  for (uint32_t rate : {48000u, 88200u, 96000u, 192000u}) {
    std::string data;
    size_t frames = rate / 10;  // a tenth of a second of 1000 Hz
    for (size_t i = 0; i < frames; ++i) {
      double value = 20000 * std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(i) / rate);
      PutU16(data, static_cast<uint16_t>(static_cast<int16_t>(value)));
    }
    TWavLoader wave(MakeWave({.rate = rate, .bits = 16}, data));
    ASSERT_EQ(wave.SampleCount(), 4410u) << rate;
    // A 1000 Hz tone at 44100 Hz: 44.1 samples a cycle, so each sample matches the ideal sine.
    for (size_t i = 0; i < wave.SampleCount(); ++i) {
      double ideal =
          20000 * std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(i) / 44100) / 256;
      ASSERT_NEAR(wave.Converted()[i] - 128, ideal, 2.0) << rate << " at " << i;
    }
  }
}

TEST(WavLoader, ResamplingInterpolatesBetweenFrames) {
  // At 88200 Hz every output sample falls on an even frame; at 66150 Hz (1.5 frames a sample)
  // every other one falls half way between two frames.
  TWavLoader exact(MakeWave({.rate = 88200, .bits = 16}, Pcm16({0, 9999, 2560, 9999, 5120, 0})));
  ASSERT_EQ(exact.SampleCount(), 3u);
  EXPECT_EQ(exact.Converted()[0], 128);
  EXPECT_EQ(exact.Converted()[1], 138);
  EXPECT_EQ(exact.Converted()[2], 148);
  TWavLoader half(MakeWave({.rate = 66150, .bits = 16}, Pcm16({0, 0, 5120, 5120, 5120, 0})));
  ASSERT_EQ(half.SampleCount(), 4u);
  EXPECT_EQ(half.Converted()[0], 128);  // frame 0
  EXPECT_EQ(half.Converted()[1], 138);  // half way from frame 1 (0) to frame 2 (5120)
  EXPECT_EQ(half.Converted()[2], 148);  // frame 3
  EXPECT_EQ(half.Converted()[3], 138);  // half way from frame 4 (5120) to frame 5 (0)
}

TEST(WavLoader, WideAndFloatingPointSamplesAreDecoded) {
  auto bytes = [](std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
      s.push_back(static_cast<char>(b));
    return s;
  };
  struct Case {
    const char* what;
    WaveFormat format;
    std::string sample;
    uint8_t expected;
  } cases[] = {
      {"24-bit top", {.bits = 24}, bytes({0xFF, 0xFF, 0x7F}), 255},
      {"24-bit bottom", {.bits = 24}, bytes({0x00, 0x00, 0x80}), 0},
      {"24-bit half", {.bits = 24}, bytes({0x00, 0x00, 0x40}), 192},
      {"24-bit below one step", {.bits = 24}, bytes({0xFF, 0x00, 0x00}), 128},
      {"20 bits in 24", {.bits = 20, .block_align = 3}, bytes({0x00, 0x00, 0xC0}), 64},
      {"32-bit top", {.bits = 32}, bytes({0xFF, 0xFF, 0xFF, 0x7F}), 255},
      {"32-bit bottom", {.bits = 32}, bytes({0x00, 0x00, 0x00, 0x80}), 0},
      {"32-bit one step", {.bits = 32}, bytes({0x00, 0x00, 0x00, 0x01}), 129},
      {"float 0.5", {.format = 3, .bits = 32}, Float32(0.5f), 192},
      {"float -0.5", {.format = 3, .bits = 32}, Float32(-0.5f), 64},
      {"float 1", {.format = 3, .bits = 32}, Float32(1.0f), 255},
      {"float -1", {.format = 3, .bits = 32}, Float32(-1.0f), 0},
      {"float 2 clips", {.format = 3, .bits = 32}, Float32(2.0f), 255},
      {"float NaN", {.format = 3, .bits = 32}, Float32(std::nanf("")), 128},
      {"double 0.5", {.format = 3, .bits = 64}, Float64(0.5), 192},
      {"extensible float", {.format = 0xFFFE, .bits = 32, .sub_format = 3}, Float32(-0.5f), 64},
      {"extensible 24-bit",
       {.format = 0xFFFE, .bits = 24, .sub_format = 1},
       bytes({0x00, 0x00, 0x40}),
       192},
  };
  for (const Case& c : cases) {
    std::string data = c.sample + c.sample;
    TWavLoader wave(MakeWave(c.format, data));
    ASSERT_FALSE(wave.HasError()) << c.what;
    ASSERT_EQ(wave.SampleCount(), 2u) << c.what;
    EXPECT_EQ(wave.Converted()[0], c.expected) << c.what;
    EXPECT_EQ(wave.Converted()[1], c.expected) << c.what;
  }
}

TEST(WavLoader, ChunkAfterTheSamplesIsNotPlayed) {
  std::string after = "LIST";
  PutU32(after, 8);
  after += "INFOabcd";
  TWavLoader wave(MakeWave({}, "\x90\x91\x92", std::nullopt, after));
  ASSERT_EQ(wave.SampleCount(), 3u);
  EXPECT_EQ(wave.Converted()[2], 0x92);
}

TEST(WavLoader, DataLengthBeyondTheFileReadsToItsEnd) {
  for (uint32_t length : {4u, 1000u, 0xFFFFFFFFu}) {
    TWavLoader wave(MakeWave({}, "\x90\x91\x92", length));
    ASSERT_EQ(wave.SampleCount(), 3u) << length;
  }
  TWavLoader shorter(MakeWave({}, "\x90\x91\x92", 2));
  EXPECT_EQ(shorter.SampleCount(), 2u);
}

TEST(WavLoader, MissingChunksSetTheirFlags) {
  std::string renamed = MakeWave({}, "\x80");
  renamed.replace(renamed.find("WAVEfmt "), 8, "WAVEfxt ");
  TWavLoader no_format(renamed);
  EXPECT_TRUE(no_format.NoFormatChunk);
  EXPECT_FALSE(no_format.NoDataChunk);
  std::string no_data = MakeWave({}, "");
  no_data.erase(no_data.find("data"));
  TWavLoader without_data(no_data);
  EXPECT_FALSE(without_data.NoFormatChunk);
  EXPECT_TRUE(without_data.NoDataChunk);
  TWavLoader empty("");
  EXPECT_TRUE(empty.NoFormatChunk && empty.NoDataChunk);
  EXPECT_TRUE(TWavLoader::Unreadable().FileUnreadable);
  EXPECT_TRUE(TWavLoader::Unreadable().HasError());
  for (const TWavLoader* wave : {&no_format, &without_data, &empty}) {
    EXPECT_TRUE(wave->HasError());
    EXPECT_EQ(wave->SampleCount(), 0u);
  }
}

TEST(WavLoader, TruncatedAndInconsistentFilesGiveShortSounds) {
  std::string file = MakeWave({.bits = 16}, Pcm16({256, 512, 768}));
  // Cut inside the format words: no format.
  TWavLoader cut_format(file.substr(0, file.find("WAVEfmt ") + 20));
  EXPECT_TRUE(cut_format.NoFormatChunk);
  // Cut just after the "data" text: no room for its length, nothing to play.
  size_t data_at = file.find("data");
  TWavLoader cut_length(file.substr(0, data_at + 6));
  EXPECT_FALSE(cut_length.HasError());
  EXPECT_EQ(cut_length.SampleCount(), 0u);
  // Cut in the middle of a sample: only whole frames are heard.
  TWavLoader cut_sample(file.substr(0, file.size() - 1));
  EXPECT_EQ(cut_sample.SampleCount(), 2u);
  // A block alignment of 0 frames nothing.
  TWavLoader no_align(MakeWave({.bits = 16, .block_align = 0xFFFF}, Pcm16({256})));
  EXPECT_EQ(no_align.SampleCount(), 0u);
  std::string zero_align = file;
  size_t align_at = file.find("WAVEfmt ") + 8 + 16;
  zero_align[align_at] = zero_align[align_at + 1] = 0;
  TWavLoader zero(zero_align);
  EXPECT_FALSE(zero.HasError());
  EXPECT_EQ(zero.SampleCount(), 0u);
  // A block alignment smaller than a sample: the frames overlap, and the last one reads nothing
  // past the data (silence for its missing byte).
  TWavLoader narrow(MakeWave({.bits = 16, .block_align = 1}, std::string("\x00\x05\x00", 3)));
  ASSERT_EQ(narrow.SampleCount(), 3u);
  EXPECT_EQ(narrow.Converted()[0], 133);
  EXPECT_EQ(narrow.Converted()[1], 128);
  EXPECT_EQ(narrow.Converted()[2], 128);
}

TEST(WavLoader, ALongSoundIsCutInsteadOfFillingTheMemory) {
  // A rate of 1 Hz repeats each frame 44100 times: 1000 frames would make 44 million samples.
  std::string data(1000, '\x90');
  TWavLoader wave(MakeWave({.rate = 1}, data));
  EXPECT_LE(wave.SampleCount(), TWavLoader::kMaxSamples);
  EXPECT_EQ(wave.SampleCount(), TWavLoader::kMaxSamples / 44100 * 44100);
}

TEST(WavLoader, DamagedFilesNeverReadOutside) {
  std::mt19937 random(13);
  std::string good = MakeWave({.channels = 2, .rate = 48000, .bits = 16}, std::string(64, '\x11'));
  for (int round = 0; round < 3000; ++round) {
    std::string file = good.substr(0, random() % (good.size() + 1));
    for (int flips = random() % 6; flips > 0 && !file.empty(); --flips) {
      file[random() % file.size()] = static_cast<char>(random());
    }
    TWavLoader wave(file);
    // Never more samples than the rate allows for the bytes there are.
    EXPECT_LE(wave.SampleCount(), file.size() * 44100) << round;
    if (wave.HasError()) {
      EXPECT_EQ(wave.SampleCount(), 0u);
    }
  }
}

}  // namespace
}  // namespace pelka::sound
