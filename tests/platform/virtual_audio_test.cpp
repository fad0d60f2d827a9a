/*
 * Checks the 8-bit mono WAV writer and the headless back end's virtual audio device, whose play
 * position and recorded output are driven by a virtual clock rather than real time. Tests write a
 * file, read it back, and check the 44-byte header fields and sample bytes; in the combined test
 * the device feeds the recording, with silence while closed and its ring buffer while open.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/wav_recording.h"

namespace pelka::platform {
namespace {

namespace fs = std::filesystem;

struct WavFile {
  std::string header;  // the 44 bytes before the samples
  std::vector<uint8_t> samples;
};

// A file shorter than 44 bytes gives a short header and no samples, which the header-size
// assertion then catches.
WavFile ReadWav(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  WavFile wav;
  wav.header = bytes.substr(0, 44);
  if (bytes.size() > 44) wav.samples.assign(bytes.begin() + 44, bytes.end());
  return wav;
}

// Little-endian: the byte at `at` is the least significant, since the loop starts from the highest
// address and shifts each earlier byte in below it.
uint32_t U32At(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

class RecordingTest : public ::testing::Test {
 protected:
  fs::path path_ = fs::path(::testing::TempDir()) / "pelka-recording.wav";
  // Removing the file after each test keeps one run's output from being read by the next.
  void TearDown() override { fs::remove(path_); }
};

TEST_F(RecordingTest, HeaderSaysEightBitMonoAt44100WithTheSampleCount) {
  WavRecording recording;
  std::string error;
  ASSERT_TRUE(recording.Open(path_.string(), error)) << error;
  const uint8_t samples[] = {1, 2, 3};
  recording.Append(samples, 3);
  recording.AppendSilence(5000);
  ASSERT_TRUE(recording.Close());
  const WavFile wav = ReadWav(path_);
  ASSERT_EQ(wav.header.size(), 44u);
  EXPECT_EQ(wav.header.substr(0, 4), "RIFF");
  // The RIFF size counts everything after its own eight bytes: 36 bytes of header plus 3 written
  // samples and 5000 of silence, 5003 in all.
  EXPECT_EQ(U32At(wav.header, 4), 36u + 5003u);
  EXPECT_EQ(wav.header.substr(8, 8), "WAVEfmt ");
  // Two 16-bit fields read as one: format tag 1 in the low half, one channel in the high half.
  EXPECT_EQ(U32At(wav.header, 20), 1u | 1u << 16);  // PCM, mono
  EXPECT_EQ(U32At(wav.header, 24), 44100u);
  EXPECT_EQ(U32At(wav.header, 28), 44100u);
  EXPECT_EQ(U32At(wav.header, 32), 1u | 8u << 16);  // block alignment 1, 8 bits
  EXPECT_EQ(wav.header.substr(36, 4), "data");
  EXPECT_EQ(U32At(wav.header, 40), 5003u);
  ASSERT_EQ(wav.samples.size(), 5003u);
  EXPECT_EQ(wav.samples[2], 3);
  // Silence is written as 128, the midpoint of unsigned 8-bit samples, both right after the
  // written samples and at the very end.
  EXPECT_EQ(wav.samples[3], 128);
  EXPECT_EQ(wav.samples.back(), 128);
}

TEST_F(RecordingTest, AFolderThatIsMissingIsAnError) {
  WavRecording recording;
  std::string error;
  EXPECT_FALSE(recording.Open((path_ / "no" / "such.wav").string(), error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

// The virtual device plays 44.1 samples per millisecond of the virtual clock.
TEST(VirtualAudioTest, PlayPositionFollowsTheClock) {
  struct Case {
    double open_at_ms;
    double now_ms;
    size_t ring;
    size_t position;
  };
  // Positions are whole samples from floor(now * 44.1) minus floor(open * 44.1), modulo the ring:
  // 17 ms gives 749; 17 to 34 gives 1499 - 749 = 750; 1000 ms gives 44100, which is 4100 in a ring
  // of 20000 and 0 in one of 44100.
  const Case cases[] = {
      {0, 0, 20000, 0},       {0, 17, 20000, 749},  {0, 1000, 20000, 4100},
      {0, 340, 20000, 14994}, {17, 34, 20000, 750}, {0, 1000, 44100, 0},
  };
  for (const Case& c : cases) {
    VirtualClock clock;
    VirtualAudio audio(clock);
    clock.Advance(c.open_at_ms);
    ASSERT_TRUE(audio.Open(c.ring));
    clock.Advance(c.now_ms - c.open_at_ms);
    EXPECT_EQ(audio.PlayPosition(), c.position) << c.open_at_ms << " to " << c.now_ms;
  }
}

TEST_F(RecordingTest, TheVirtualDeviceRecordsWhatItPlaysAndSilenceWhileClosed) {
  VirtualClock clock;
  VirtualAudio audio(clock);
  WavRecording recording;
  std::string error;
  ASSERT_TRUE(recording.Open(path_.string(), error)) << error;
  audio.Record(&recording);
  clock.Advance(10);  // 441 samples closed
  audio.CatchUp();
  ASSERT_TRUE(audio.Open(1000));
  std::vector<uint8_t> ring(1000);
  for (size_t i = 0; i < ring.size(); ++i)
    ring[i] = static_cast<uint8_t>(i % 200);
  // The whole ring is filled at offset 0 before any time passes, so playback starts at the ring's
  // first byte.
  audio.Write(0, ring.data(), ring.size());
  clock.Advance(30);  // 1323 samples: the ring once, then 323 of it again
  audio.Close();
  clock.Advance(10);  // 441 closed
  // The recording is detached before it is closed, so no later catch-up writes into a closed file.
  audio.Record(nullptr);
  ASSERT_TRUE(recording.Close());

  const std::vector<uint8_t> samples = ReadWav(path_).samples;
  ASSERT_EQ(samples.size(), 441u + 1323u + 441u);
  for (size_t i = 0; i < 441; ++i)
    ASSERT_EQ(samples[i], 128) << i;
  for (size_t i = 0; i < 1323; ++i)
    ASSERT_EQ(samples[441 + i], ring[i % 1000]) << i;
  for (size_t i = 441 + 1323; i < samples.size(); ++i)
    ASSERT_EQ(samples[i], 128) << i;
}

// A write to a device that was never opened is ignored, its position stays 0, and a ring of size 0
// is refused.
TEST(VirtualAudioTest, AClosedDeviceTakesNoSamples) {
  VirtualClock clock;
  VirtualAudio audio(clock);
  const uint8_t sample = 7;
  audio.Write(0, &sample, 1);
  EXPECT_FALSE(audio.IsOpen());
  EXPECT_EQ(audio.PlayPosition(), 0u);
  EXPECT_FALSE(audio.Open(0));
}

}  // namespace
}  // namespace pelka::platform
