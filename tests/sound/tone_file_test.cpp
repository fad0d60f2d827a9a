// The player's own tone file, kernel/tones.wdt, read the way the player reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>

#include "sound/lumetra.h"
#include "sound_fixtures.h"

namespace pelka::sound {
namespace {

using testing::FakeAudioDevice;
using testing::MemoryFiles;

std::string ReadToneFile() {
  std::ifstream in(PELKA_SOURCE_DIR "/kernel/tones.wdt", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ToneFile : public ::testing::Test {
 protected:
  void SetUp() override {
    files.files["tones.wdt"] = ReadToneFile();
    ASSERT_EQ(files.files["tones.wdt"].size(), TSynthesizer::kToneFileSize);
    ASSERT_TRUE(lumetra.LoadToneFile("tones.wdt"));
  }
  TSynthesizer& Synth() { return lumetra.Renderer().Synthesizer(); }

  FakeAudioDevice device;
  MemoryFiles files;
  TLumetra lumetra{device, files};
};

Tone Halves(uint8_t first, uint8_t second) {
  Tone tone;
  std::fill(tone.begin(), tone.begin() + 16, first);
  std::fill(tone.begin() + 16, tone.end(), second);
  return tone;
}

// Songs that never pick a tone or an envelope keep the built-in square and decay.
TEST_F(ToneFile, KeepsTheBuiltInToneAndEnvelopeAtZero) {
  EXPECT_EQ(Synth().Tones[0], DefaultTone());
  EXPECT_EQ(Synth().Envelopes[0], DefaultEnvelope());
}

TEST_F(ToneFile, DocumentedTonesHoldTheirWaves) {
  Tone quarter;  // 25 %: 8 high samples, the levels keeping the average at 128
  std::fill(quarter.begin(), quarter.begin() + 8, 166);
  std::fill(quarter.begin() + 8, quarter.end(), 116);
  Tone silence;
  silence.fill(128);
  struct Case {
    int tone;
    Tone wave;
  } cases[] = {
      {4, Halves(153, 103)},  // the 50 % square, high half first
      {2, quarter},
      {93, silence},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Synth().Tones[c.tone], c.wave) << "tone " << c.tone;
  // The sine: zero at the ends of its halves, peaks of 36 at its quarters.
  const Tone& sine = Synth().Tones[24];
  EXPECT_EQ(sine[0], 128);
  EXPECT_EQ(sine[8], 164);
  EXPECT_EQ(sine[16], 128);
  EXPECT_EQ(sine[24], 92);
}

// Every wave is centred on 128 and stays within its group's swing, so that mixed voices leave
// headroom and a changing envelope does not thump.
TEST_F(ToneFile, WavesAreCentredAndModerate) {
  struct Group {
    int first, last, swing;
  } groups[] = {
      {0, 7, 44},    // pulses: 50 from bottom to top, the narrow ones lopsided
      {8, 11, 22},   // soft pulses
      {12, 16, 36},  // rounded pulses, triangle
      {17, 17, 18}, {18, 19, 36}, {20, 20, 18}, {21, 24, 36}, {25, 25, 18},
      {26, 76, 36},  // sines, organs, bells, mixes
      {77, 79, 18}, {80, 87, 36}, {88, 92, 18}, {93, 93, 0},  {94, 94, 36},
  };
  int covered = 0;
  for (const Group& g : groups) {
    for (int t = g.first; t <= g.last; ++t) {
      const Tone& tone = Synth().Tones[t];
      int sum = std::accumulate(tone.begin(), tone.end(), 0);
      EXPECT_NEAR(sum / 32.0, 128.0, 1.0) << "tone " << t;
      auto [low, high] = std::minmax_element(tone.begin(), tone.end());
      EXPECT_LE(std::max(128 - *low, *high - 128), g.swing) << "tone " << t;
      ++covered;
    }
  }
  EXPECT_EQ(covered, 95);  // every tone but the noise, which is rewritten while it plays
}

TEST_F(ToneFile, EnvelopesStayInRangeAndEndAsDocumented) {
  // The file's values are taken as they are, so the file itself must keep to 0..15.
  for (int e = 0; e < kEnvelopeCount; ++e) {
    for (uint8_t step : Synth().Envelopes[e])
      EXPECT_LE(step, 15) << "envelope " << e;
  }
  struct Case {
    int envelope;
    uint8_t first, last;
  } cases[] = {
      {0, 15, 0},   {1, 15, 15}, {2, 4, 15},  {3, 15, 0},  {4, 15, 0}, {5, 15, 0},
      {6, 15, 10},  {7, 15, 6},  {8, 15, 0},  {9, 0, 15},  {10, 0, 0}, {11, 0, 15},
      {12, 15, 15}, {13, 15, 0}, {14, 15, 0}, {15, 15, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Synth().Envelopes[c.envelope].front(), c.first) << "envelope " << c.envelope;
    EXPECT_EQ(Synth().Envelopes[c.envelope].back(), c.last) << "envelope " << c.envelope;
  }
  // The organ holds full all the way; the gate is full for a quarter, then cut.
  Envelope organ;
  organ.fill(15);
  EXPECT_EQ(Synth().Envelopes[1], organ);
  Envelope gate{};
  std::fill(gate.begin(), gate.begin() + 8, 15);
  EXPECT_EQ(Synth().Envelopes[15], gate);
}

// A song that picks a tone from the file plays it: at full loudness the output swings exactly as
// far as the tone does, scaled by 3825 / 2048.
TEST_F(ToneFile, SongsPlayTheFilesTones) {
  struct Case {
    uint8_t tone;
    uint8_t lowest, highest;
  } cases[] = {
      {24, 60, 195},  // sine: 3825 × 92 / 2048 − 239 = −68; 3825 × 164 / 2048 − 239 = 67
      {4, 81, 174},   // 50 % square
      {93, 128, 128},
  };
  for (const Case& c : cases) {
    // The tone, the organ envelope (full throughout) and full volume, then a long A.
    MusicProgram program = {kCmdTone, c.tone, kCmdEnvelope, 1, kCmdVolume, 255};
    program.insert(program.end(), {45, 0xFF, 0x7F});
    files.files["song"] = testing::Music(program);
    ASSERT_EQ(lumetra.LoadMusic("song"), kStatusOk);
    device.play = 0;
    lumetra.StartMusic();
    lumetra.Tick();
    device.play = 10000;
    lumetra.Tick();
    auto [low, high] = std::minmax_element(device.ring.begin(), device.ring.begin() + 10000);
    EXPECT_EQ(*low, c.lowest) << "tone " << int{c.tone};
    EXPECT_EQ(*high, c.highest) << "tone " << int{c.tone};
    lumetra.SetEnable(false);
  }
}

}  // namespace
}  // namespace pelka::sound
