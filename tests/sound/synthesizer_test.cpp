#include "sound/synthesizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sound_fixtures.h"

namespace pelka::sound {
namespace {

using testing::MakeWave;
using testing::MemoryFiles;

// The voice's contribution for loudness m = envelope × volume and a tone sample s:
// (m × s) div 2048 − m div 16.
TEST(Voice, SampleValueFollowsLoudnessAndWave) {
  struct Case {
    int volume;
    uint8_t step;
    uint8_t sample;
    int32_t expected;
  } cases[] = {
      {255, 15, 153, 46},   // 585225 / 2048 = 285, 3825 / 16 = 239
      {255, 15, 103, -47},  // 393975 / 2048 = 192
      {255, 15, 255, 237},  // the loudest upward value
      {255, 15, 0, -239},   // the loudest downward value
      {255, 15, 128, 0},    // the wave's zero is silent
      {200, 1, 153, 2},     // 30600 / 2048 = 14, 200 / 16 = 12
      {200, 1, 103, -2},   {0, 15, 255, 0}, {255, 0, 255, 0},
  };
  for (const Case& c : cases) {
    TVoice voice;
    Tone tone;
    tone.fill(c.sample);
    Envelope envelope;
    envelope.fill(c.step);
    voice.ToneData = tone.data();
    voice.Volume = c.volume;
    voice.Increment = 1000;
    EXPECT_EQ(ProduceSample(voice, envelope, false, 0), c.expected)
        << c.volume << " " << int{c.step} << " " << int{c.sample};
    // A silent voice does not move on.
    EXPECT_EQ(voice.Phase, c.volume * c.step > 0 ? 1000u : 0u);
  }
}

TEST(Voice, EnvelopeAdvancesOnEverySecondSampleAndHoldsAtTheEnd) {
  Tone tone = DefaultTone();
  Envelope envelope = DefaultEnvelope();
  TVoice voice;
  voice.ToneData = tone.data();
  voice.Volume = 100;
  voice.EnvelopeSpeed = 5;
  ProduceSample(voice, envelope, false, 0);
  EXPECT_EQ(voice.EnvelopePos, 0);
  ProduceSample(voice, envelope, true, 0);
  EXPECT_EQ(voice.EnvelopePos, 5);
  // The envelope runs while the voice rests too.
  voice.Rest = true;
  ProduceSample(voice, envelope, true, 0);
  EXPECT_EQ(voice.EnvelopePos, 10);
  // With speed 5 the whole envelope takes 65536 / 5 × 2 samples; then it holds.
  voice.EnvelopePos = 65530;
  ProduceSample(voice, envelope, true, 0);
  EXPECT_EQ(voice.EnvelopePos, 65535);
  ProduceSample(voice, envelope, true, 0);
  EXPECT_EQ(voice.EnvelopePos, 65535);
  voice.EnvelopeSpeed = 40000;
  voice.EnvelopePos = 30000;
  ProduceSample(voice, envelope, true, 0);
  EXPECT_EQ(voice.EnvelopePos, 30000);
  // Speed 0 holds the first step for the whole note.
  voice.EnvelopeSpeed = 0;
  voice.EnvelopePos = 0;
  for (int i = 0; i < 1000; ++i)
    ProduceSample(voice, envelope, i % 2 == 1, 0);
  EXPECT_EQ(voice.EnvelopePos, 0);
}

TEST(Voice, VibratoSwingsThePhaseBySine) {
  Tone tone = DefaultTone();
  Envelope envelope;
  envelope.fill(15);
  TVoice voice;
  voice.ToneData = tone.data();
  voice.Volume = 100;
  voice.Increment = 1 << 20;
  voice.VibratoSpeed = 512 << 21;  // a quarter turn of the sine per step
  voice.VibratoDepth = 64;
  ProduceSample(voice, envelope, false, 0);  // sine 0: no swing
  ProduceSample(voice, envelope, true, 0);   // still sine 0; the vibrato steps after it
  EXPECT_EQ(voice.Phase, 2u << 20);
  EXPECT_EQ(voice.VibratoPhase, 512u << 21);
  ProduceSample(voice, envelope, false, 0);
  // Sine[512] is 126: 126 × (2^20 / 512) × 64 / 256.
  EXPECT_EQ(voice.Phase, (3u << 20) + 126u * 2048 * 64 / 256);
}

TEST(Voice, PortamentoSlidesAlongTheNote) {
  Tone tone = DefaultTone();
  Envelope envelope = DefaultEnvelope();
  TVoice voice;
  voice.ToneData = tone.data();
  voice.PortaStart = 1000000;
  voice.PortaEnd = 3000000;
  voice.PortaTime = 100;
  struct Case {
    int64_t left;
    int32_t increment;
  } cases[] = {{100, 1000000}, {50, 2000000}, {1, 2980000}, {0, 3000000}};
  for (const Case& c : cases) {
    ProduceSample(voice, envelope, false, c.left);
    EXPECT_EQ(voice.Increment, c.increment) << c.left;
  }
  voice.PortaTime = 0;
  voice.Increment = 7;
  ProduceSample(voice, envelope, false, 50);
  EXPECT_EQ(voice.Increment, 7);
}

class SynthesizerTest : public ::testing::Test {
 protected:
  // The song's wave files, read from `files` as a song's are when it is loaded.
  void SongLoads(std::vector<std::string> names) {
    synth.SetSongWaves(SongWaves::ReadNames(names, files, "\\sys"));
  }

  MemoryFiles files;
  TSynthesizer synth;
};

TEST_F(SynthesizerTest, NoteIncrementWithDetune) {
  struct Case {
    int8_t detune;
    int32_t increment;
  } cases[] = {{0, 42890924}, {16, 42890924 + 16 * 20942}, {-128, 42890924 - 128 * 20942}};
  for (const Case& c : cases) {
    synth.SetDetune(3, c.detune);
    synth.NoteOn(3, 45, false);
    EXPECT_EQ(synth.Voice(3).Increment, c.increment) << int{c.detune};
    EXPECT_EQ(synth.Voice(3).PortaTime, -1);
  }
}

TEST_F(SynthesizerTest, TiedNoteKeepsEnvelopeAndPhase) {
  synth.SetOneShot(0, true);
  synth.SetVibrato(0, 1, 65536, 10);
  synth.SetVolume(0, 200);
  synth.NoteOn(0, 45, false);
  for (int i = 0; i < 100; ++i)
    synth.VoiceSample(0, i % 2 == 1, 0);
  TVoice before = synth.Voice(0);
  ASSERT_GT(before.EnvelopePos, 0);
  ASSERT_GT(before.Phase, 0u);
  ASSERT_GT(before.VibratoPhase, 0u);
  synth.NoteOn(0, 47, true);
  EXPECT_EQ(synth.Voice(0).EnvelopePos, before.EnvelopePos);
  EXPECT_EQ(synth.Voice(0).Phase, before.Phase);
  EXPECT_EQ(synth.Voice(0).VibratoPhase, before.VibratoPhase);
  EXPECT_NE(synth.Voice(0).Increment, before.Increment);
  synth.NoteOn(0, 47, false);
  EXPECT_EQ(synth.Voice(0).EnvelopePos, 0);
  EXPECT_EQ(synth.Voice(0).Phase, 0u);  // one-shot waves restart
  EXPECT_EQ(synth.Voice(0).VibratoPhase, 0u);
}

TEST_F(SynthesizerTest, RestSilencesAndNoteWakes) {
  synth.SetVolume(1, 255);
  synth.NoteOn(1, 45, false);
  EXPECT_NE(synth.VoiceSample(1, false, 0), 0);
  synth.RestOn(1);
  EXPECT_TRUE(synth.Voice(1).Rest);
  uint32_t phase = synth.Voice(1).Phase;
  EXPECT_EQ(synth.VoiceSample(1, false, 0), 0);
  EXPECT_EQ(synth.Voice(1).Phase, phase);
  synth.NoteOn(1, 45, true);
  EXPECT_FALSE(synth.Voice(1).Rest);
}

TEST_F(SynthesizerTest, PortamentoEndsDetunedByTheProduct) {
  synth.SetDetune(2, 16);
  synth.SelectEnvelope(2, 3);
  synth.RestOn(2);
  synth.Portamento(2, 45, 57, false);
  EXPECT_FALSE(synth.Voice(2).Rest);
  // The product is divided: 16 × 42890924 / 2048 = 335085.3.
  EXPECT_EQ(synth.Voice(2).PortaStart, 42890924 + 335085);
  EXPECT_EQ(synth.Voice(2).PortaEnd, Freq()[57] + static_cast<int32_t>(16LL * Freq()[57] / 2048));
}

TEST_F(SynthesizerTest, OutOfRangeArgumentsChangeNothing) {
  std::array<uint8_t, 32> block;
  block.fill(7);
  struct Case {
    const char* what;
    std::function<void(TSynthesizer&)> operation;
  } cases[] = {
      {"note on voice 10", [](TSynthesizer& s) { s.NoteOn(10, 45, false); }},
      {"note on voice -1", [](TSynthesizer& s) { s.NoteOn(-1, 45, false); }},
      {"note 96", [](TSynthesizer& s) { s.NoteOn(0, 96, false); }},
      {"note -1", [](TSynthesizer& s) { s.NoteOn(0, -1, false); }},
      {"rest voice 10", [](TSynthesizer& s) { s.RestOn(10); }},
      {"portamento from 96", [](TSynthesizer& s) { s.Portamento(0, 96, 45, false); }},
      {"portamento to 96", [](TSynthesizer& s) { s.Portamento(0, 45, 96, false); }},
      {"tone 112", [](TSynthesizer& s) { s.SelectTone(0, 112); }},
      {"tone -1", [](TSynthesizer& s) { s.SelectTone(0, -1); }},
      {"envelope 16", [](TSynthesizer& s) { s.SelectEnvelope(0, 16); }},
      {"volume voice 10", [](TSynthesizer& s) { s.SetVolume(10, 9); }},
      {"define tone 96", [&](TSynthesizer& s) { s.DefineTone(96, block); }},
      {"define envelope 16", [&](TSynthesizer& s) { s.DefineEnvelope(16, block); }},
      {"wave tone 95", [](TSynthesizer& s) { s.LoadWaveTone("a.wav", 95); }},
      {"wave tone 112", [](TSynthesizer& s) { s.LoadWaveTone("a.wav", 112); }},
  };
  files.files["a.wav"] = MakeWave({}, "\x90\x90");
  SongLoads({"a.wav"});
  const int reads = files.reads;
  synth.SetVolume(0, 77);
  synth.NoteOn(0, 40, false);
  for (const Case& c : cases) {
    TSynthesizer& s = synth;
    TVoice before = s.Voice(0);
    auto tones = s.Tones;
    auto envelopes = s.Envelopes;
    c.operation(s);
    EXPECT_EQ(s.Voice(0).Increment, before.Increment) << c.what;
    EXPECT_EQ(s.Voice(0).Rest, before.Rest) << c.what;
    EXPECT_EQ(s.Voice(0).ToneNumber, before.ToneNumber) << c.what;
    EXPECT_EQ(s.Voice(0).EnvelopeTable, before.EnvelopeTable) << c.what;
    EXPECT_EQ(s.Voice(0).PortaStart, before.PortaStart) << c.what;
    EXPECT_EQ(s.Tones, tones) << c.what;
    EXPECT_EQ(s.Envelopes, envelopes) << c.what;
    EXPECT_EQ(files.reads, reads) << c.what;
  }
}

TEST_F(SynthesizerTest, DefinitionsReplaceTables) {
  std::array<uint8_t, 32> steps;
  for (int j = 0; j < 32; ++j)
    steps[j] = static_cast<uint8_t>(j * 7);
  steps[5] = 200;
  synth.DefineEnvelope(4, steps);
  for (int j = 0; j < 32; ++j)
    EXPECT_EQ(synth.Envelopes[4][j], std::min(j * 7, 15)) << j;
  EXPECT_EQ(synth.Envelopes[4][5], 15);
  std::array<uint8_t, 32> samples;
  samples.fill(222);
  synth.DefineTone(10, samples);
  EXPECT_EQ(synth.Tones[10][31], 222);
  // A voice playing the tone hears the new samples at once.
  synth.SelectTone(0, 10);
  synth.SetVolume(0, 255);
  synth.NoteOn(0, 45, false);
  EXPECT_EQ(synth.VoiceSample(0, false, 0), 3825 * 222 / 2048 - 3825 / 16);
}

TEST_F(SynthesizerTest, ToneFileReplacesBothTablesUnlimited) {
  std::string file(TSynthesizer::kToneFileSize, '\x20');
  file[3 * 32 + 4] = '\x99';            // tone 3, sample 4
  file[96 * 32 + 2 * 32 + 1] = '\xC8';  // envelope 2, step 1: 200, kept as it is
  EXPECT_TRUE(synth.LoadToneFile(file));
  EXPECT_EQ(synth.Tones[3][4], 0x99);
  EXPECT_EQ(synth.Tones[50][0], 0x20);
  EXPECT_EQ(synth.Envelopes[2][1], 200);
  EXPECT_EQ(synth.Envelopes[15][31], 0x20);
  std::string shorter(TSynthesizer::kToneFileSize - 1, '\x01');
  EXPECT_FALSE(synth.LoadToneFile(shorter));
  EXPECT_EQ(synth.Tones[3][4], 0x99);
  // The loudest envelope value from a file still mixes without overflow.
  synth.SelectEnvelope(0, 2);
  synth.SetVolume(0, 255);
  synth.NoteOn(0, 45, false);
  synth.VoiceSample(0, true, 0);
  synth.VoiceSample(0, true, 0);
  synth.SetEnvelopeSpeed(0, 2048);
  synth.NoteOn(0, 45, false);
  synth.VoiceSample(0, true, 0);
  EXPECT_EQ(synth.VoiceSample(0, true, 0), 200 * 255 * 0x20 / 2048 - 200 * 255 / 16);
}

TEST(PadWaveTone, PadsToAPowerOfTwoWithASilentEnd) {
  struct Case {
    size_t length;
    size_t padded;
    int32_t exponent;
  } cases[] = {{0, 1, 0},        {1, 1, 0},        {2, 2, 1},       {3, 4, 2},
               {1000, 1024, 10}, {1024, 1024, 10}, {1025, 2048, 11}};
  for (const Case& c : cases) {
    Samples sound(c.length, 200);
    WaveTone tone = PadWaveTone(sound);
    ASSERT_EQ(tone.samples->size(), c.padded) << c.length;
    EXPECT_EQ(tone.exponent, c.exponent) << c.length;
    for (size_t i = 0; i < c.padded; ++i) {
      // The sound's own last sample is silenced too.
      EXPECT_EQ((*tone.samples)[i], i + 1 < c.length ? 200 : 128) << c.length << " at " << i;
    }
  }
}

TEST_F(SynthesizerTest, OneShotWavePlaysOnceAndHoldsItsSilentEnd) {
  files.files["boom.wav"] = MakeWave({}, std::string(1000, '\xC8'));
  SongLoads({"boom.wav"});
  synth.LoadWaveTone("boom.wav", 100);
  ASSERT_NE(synth.LoadedWaveTone(100), nullptr);
  EXPECT_EQ(synth.LoadedWaveTone(100)->exponent, 10);
  synth.SelectTone(0, 100);
  EXPECT_TRUE(synth.Voice(0).OneShot);
  EXPECT_EQ(synth.Voice(0).Shift, 10);
  synth.SetVolume(0, 255);
  synth.SetEnvelopeSpeed(0, 0);
  // At note 36 the wave plays at its own speed: about one index per sample.
  synth.NoteOn(0, 36, false);
  int sounding = 0;
  uint32_t last_index = 0;
  for (int i = 0; i < 5000; ++i) {
    if (synth.VoiceSample(0, i % 2 == 1, 0) != 0) ++sounding;
    uint32_t index = synth.Voice(0).Phase >> 22;
    ASSERT_GE(index, last_index) << "the phase never wraps, at " << i;
    last_index = index;
  }
  // Samples 0 to 998 sound; 999 to 1023 are silence. The phase stops within two increments of
  // wrapping.
  EXPECT_NEAR(sounding, 999, 2);
  EXPECT_GE(last_index, 1022u);
  // Note 48, an octave up, plays it twice as fast.
  synth.NoteOn(0, 48, false);
  for (int i = 0; i < 400; ++i)
    synth.VoiceSample(0, false, 0);
  EXPECT_NEAR(synth.Voice(0).Phase >> 22, 800, 10);
}

// A wave that fills its power of two, played high and with vibrato, could stop on a sample that is
// not silence, or be swung past the wrap and start again: the held end is silent all the same.
TEST_F(SynthesizerTest, HeldOneShotStaysSilent) {
  files.files["full.wav"] = MakeWave({}, std::string(1024, '\xC8'));
  SongLoads({"full.wav"});
  synth.LoadWaveTone("full.wav", 96);
  synth.SelectTone(0, 96);
  synth.SetVolume(0, 255);
  synth.SetEnvelopeSpeed(0, 0);
  synth.SetVibrato(0, 0, 40 << 16, 127);
  synth.NoteOn(0, 60, false);
  int sounding = 0;
  for (int i = 0; i < 20000; ++i) {
    int32_t out = synth.VoiceSample(0, i % 2 == 1, 0);
    if (i >= 2000) {
      ASSERT_EQ(out, 0) << i;
    }
    if (out != 0) ++sounding;
  }
  // Two octaves up: about a quarter of the wave's 1023 samples are heard.
  EXPECT_NEAR(sounding, 256, 30);
}

TEST_F(SynthesizerTest, SelectingAnUnloadedWaveToneOnlyChangesTheNumber) {
  synth.SelectTone(0, 7);
  synth.SelectTone(0, 105);
  EXPECT_EQ(synth.Voice(0).ToneNumber, 105);
  EXPECT_EQ(synth.Voice(0).Shift, 5);
  EXPECT_FALSE(synth.Voice(0).OneShot);
  EXPECT_EQ(synth.Voice(0).ToneData, synth.Tones[7].data());
}

TEST_F(SynthesizerTest, LoadingAWaveToneMovesItsVoicesToToneZero) {
  files.files["\\sys\\hit.wav"] = MakeWave({}, "\x90\x90\x90");
  files.files["bad.wav"] = "not a wave";
  SongLoads({"hit.wav", "bad.wav", "missing.wav"});
  synth.SelectTone(4, 101);  // not loaded yet
  synth.SelectTone(5, 9);
  synth.LoadWaveTone("hit.wav", 101);  // found in the program folder
  EXPECT_EQ(synth.Voice(4).ToneNumber, 0);
  EXPECT_EQ(synth.Voice(5).ToneNumber, 9);
  ASSERT_NE(synth.LoadedWaveTone(101), nullptr);
  EXPECT_EQ(synth.LoadedWaveTone(101)->samples->size(), 4u);
  // A voice keeps the samples it plays when the slot is loaded again.
  synth.SelectTone(6, 101);
  const uint8_t* playing = synth.Voice(6).ToneData;
  synth.SelectTone(7, 101);
  synth.LoadWaveTone("bad.wav", 101);
  EXPECT_EQ(synth.Voice(7).ToneNumber, 0);
  EXPECT_NE(synth.LoadedWaveTone(101), nullptr);  // the slot is unchanged
  EXPECT_EQ(synth.LoadedWaveTone(101)->samples->data(), playing);
  int reads = files.reads;
  synth.SelectTone(8, 101);
  synth.LoadWaveTone("missing.wav", 101);
  EXPECT_EQ(synth.Voice(8).ToneNumber, 101);  // nothing happens for a missing file
  EXPECT_EQ(files.reads, reads);
}

TEST_F(SynthesizerTest, EmptyWaveToneIsSilent) {
  files.files["empty.wav"] = MakeWave({}, "");
  SongLoads({"empty.wav"});
  synth.LoadWaveTone("empty.wav", 96);
  ASSERT_NE(synth.LoadedWaveTone(96), nullptr);
  synth.SelectTone(0, 96);
  EXPECT_EQ(synth.Voice(0).Shift, 0);
  synth.SetVolume(0, 255);
  synth.NoteOn(0, 45, false);  // a shift below 2 keeps the old increment
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(synth.VoiceSample(0, false, 0), 0);
}

TEST_F(SynthesizerTest, NoiseRefreshWritesToneNinetyFive) {
  synth.RefreshNoise(33, 99);
  EXPECT_EQ(synth.Tones[95][1], 99);
  synth.RefreshNoise(31, 140);
  EXPECT_EQ(synth.Tones[95][31], 140);
}

}  // namespace
}  // namespace pelka::sound
