#include "sound/sequencer.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "byte_code.h"
#include "sound/mixer.h"
#include "sound_fixtures.h"

namespace pelka::sound {
namespace {

using testing::Jump;
using testing::JumpTo;
using testing::MakeWave;
using testing::MemoryFiles;
using testing::Note;
using testing::Rest;
using testing::Tempo;

class SequencerTest : public ::testing::Test {
 protected:
  // Runs one sample; the 2nd, 4th ... of a render are the `second` ones.
  int32_t Step() {
    ++samples;
    sequencer.RunSample(synth, samples % 2 == 0);
    return MixVoices(synth.TakeOutputs());
  }

  MemoryFiles files;
  TSynthesizer synth;
  TSequencer sequencer;
  int samples = 0;
};

// Volume 200, tone 0, note 45 of length 11025, then 255: A sounds for 22050 samples and stops.
TEST_F(SequencerTest, NotePlaysItsLengthAndStops) {
  MusicProgram p = {kCmdVolume, 200, kCmdTone, 0};
  Note(p, 45, 11025);
  p.push_back(kCmdStop);
  sequencer.SetProgram(0, p);
  sequencer.StartVoices();
  // The commands run in the first sample, after the voice has sounded it (still at volume 0).
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(synth.Voice(0).Increment, 42890924);
  int sounding = 0;
  while (sequencer.Voice(0).State == RunState::kPlaying && samples < 100000) {
    if (Step() != 0) ++sounding;
  }
  EXPECT_EQ(sounding, 22050);
  EXPECT_EQ(sequencer.Voice(0).State, RunState::kStopped);
  EXPECT_EQ(sequencer.Voice(0).Code, static_cast<int64_t>(p.size() - 1));  // on the 255
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(Step(), 0);
}

TEST_F(SequencerTest, RestSilencesForItsLength) {
  MusicProgram p = {kCmdVolume, 255};
  Note(p, 45, 10);
  Rest(p, 10);
  p.push_back(kCmdStop);
  sequencer.SetProgram(0, p);
  sequencer.StartVoices();
  std::vector<int> sounding;
  for (int i = 1; i <= 50; ++i) {
    if (Step() != 0) sounding.push_back(i);
  }
  // The note sounds on samples 2 to 21, the rest to sample 41, where the voice stops.
  ASSERT_EQ(sounding.size(), 20u);
  EXPECT_EQ(sounding.front(), 2);
  EXPECT_EQ(sounding.back(), 21);
  EXPECT_TRUE(synth.Voice(0).Rest);
  EXPECT_EQ(sequencer.Voice(0).State, RunState::kStopped);
}

// The clock counts Tempo / 120 ticks a sample, exactly across renders.
TEST_F(SequencerTest, ClockFollowsTheTempo) {
  struct Case {
    uint16_t tempo;
    int samples;
    int render;
    int64_t clock;
  } cases[] = {{120, 44100, 1000, 44100},
               {60, 44100, 1000, 22050},
               {240, 44100, 7, 88200},
               {0, 44100, 1000, 0},
               {90, 4, 4, 3},
               {90, 44100, 3, 33075},
               {1, 240, 1, 2},
               {65535, 100, 33, 54612}};
  for (const Case& c : cases) {
    TSequencer clock;
    clock.Tempo = c.tempo;
    for (int i = 1; i <= c.samples; ++i) {
      clock.RunSample(synth, i % 2 == 0);
      if (i % c.render == 0) clock.EndRender();
    }
    EXPECT_EQ(clock.Clock, c.clock) << c.tempo;
  }
}

// A note of length 100 under tempo 60, 120, 240 or 0: the sample on which its voice stops.
TEST_F(SequencerTest, TempoStretchesNotes) {
  struct Case {
    int tempo;
    int stop_sample;
  } cases[] = {{120, 201}, {60, 401}, {240, 101}, {0, 0}};
  for (const Case& c : cases) {
    TSequencer run;
    MusicProgram p;
    Tempo(p, c.tempo);
    Note(p, 45, 100);
    p.push_back(kCmdStop);
    run.SetProgram(0, p);
    run.StartVoices();
    int stopped_at = 0;
    for (int i = 1; i <= 50000 && stopped_at == 0; ++i) {
      run.RunSample(synth, i % 2 == 0);
      if (run.Voice(0).State == RunState::kStopped) stopped_at = i;
    }
    EXPECT_EQ(stopped_at, c.stop_sample) << c.tempo;
    EXPECT_EQ(run.Tempo, c.tempo);
  }
}

// Note starts of each voice, as clock ticks: recorded whenever a voice's next event moves to a
// note's length ahead.
std::vector<std::vector<int64_t>> NoteStarts(TSequencer& sequencer, TSynthesizer& synth, int voices,
                                             int samples) {
  std::vector<std::vector<int64_t>> starts(voices);
  std::vector<int64_t> next(voices, -1);
  for (int i = 1; i <= samples; ++i) {
    int64_t clock = sequencer.Clock;
    sequencer.RunSample(synth, i % 2 == 0);
    for (int v = 0; v < voices; ++v) {
      const auto& voice = sequencer.Voice(v);
      if (voice.NextTime != next[v] && voice.NextTime - clock == 200) starts[v].push_back(clock);
      next[v] = voice.NextTime;
    }
  }
  return starts;
}

// One voice loops one bar, the other two; both end their loops with "l" and a jump back, so
// they start together every two bars (a bar here is 200 ticks, and each meeting costs a tick).
TEST_F(SequencerTest, WaitBarrierRealignsLoops) {
  MusicProgram one_bar, two_bars;
  Note(one_bar, 45, 100);
  one_bar.push_back(kCmdWait);
  JumpTo(one_bar, 0);
  Note(two_bars, 48, 100);
  Note(two_bars, 50, 100);
  two_bars.push_back(kCmdWait);
  JumpTo(two_bars, 0);
  sequencer.SetProgram(0, one_bar);
  sequencer.SetProgram(1, two_bars);
  sequencer.StartVoices();
  auto starts = NoteStarts(sequencer, synth, 2, 1300);
  EXPECT_EQ(starts[0], (std::vector<int64_t>{0, 401, 802, 1203}));
  EXPECT_EQ(starts[1], (std::vector<int64_t>{0, 200, 401, 601, 802, 1002, 1203}));
}

// A waiting voice is released when the last playing voice stops instead of waiting.
TEST_F(SequencerTest, StoppingVoiceReleasesTheWaitingOnes) {
  MusicProgram waits = {kCmdWait};
  Note(waits, 45, 100);
  MusicProgram stops;
  Note(stops, 45, 50);
  stops.push_back(kCmdStop);
  sequencer.SetProgram(0, waits);
  sequencer.SetProgram(1, stops);
  sequencer.StartVoices();
  Step();
  EXPECT_EQ(sequencer.Voice(0).State, RunState::kWaiting);
  while (sequencer.Voice(1).State == RunState::kPlaying)
    Step();
  EXPECT_EQ(sequencer.Voice(0).State, RunState::kPlaying);
  // Voices without a program count as stopped, so a lone voice's wait passes at once.
  TSequencer lone;
  lone.SetProgram(4, waits);
  lone.StartVoices();
  lone.RunSample(synth, false);
  lone.RunSample(synth, true);
  EXPECT_EQ(lone.Voice(4).State, RunState::kPlaying);
  // Released in the first sample, it plays its note in the second, at tick 1.
  EXPECT_EQ(lone.Voice(4).NextTime, 1 + 200);
}

// A loop that takes no time would hang the render: the second jump in one run stops the voice.
TEST_F(SequencerTest, SecondJumpWithoutTimeStopsTheVoice) {
  struct Case {
    const char* what;
    MusicProgram program;
  };
  std::vector<Case> cases;
  MusicProgram self;
  Jump(self, 0);
  cases.push_back({"jump to itself", self});
  MusicProgram settings = {kCmdVolume, 9, kCmdNothing};
  JumpTo(settings, 0);
  cases.push_back({"settings only", settings});
  MusicProgram zero_note;
  Note(zero_note, 45, 0);
  JumpTo(zero_note, 0);
  cases.push_back({"notes of no length", zero_note});
  for (const Case& c : cases) {
    TSequencer run;
    run.SetProgram(0, c.program);
    run.StartVoices();
    run.RunSample(synth, false);
    EXPECT_EQ(run.Voice(0).State, RunState::kStopped) << c.what;
  }
  // One jump per run of events is a loop that goes on.
  MusicProgram loop;
  Note(loop, 45, 10);
  JumpTo(loop, 0);
  TSequencer run;
  run.SetProgram(0, loop);
  run.StartVoices();
  for (int i = 1; i <= 1000; ++i)
    run.RunSample(synth, i % 2 == 0);
  EXPECT_EQ(run.Voice(0).State, RunState::kPlaying);
}

TEST_F(SequencerTest, TiedNoteContinuesTheEnvelope) {
  for (bool tie : {false, true}) {
    TSequencer run;
    TSynthesizer voices;
    MusicProgram p = {kCmdVolume, 100};
    Note(p, 45, 100);
    if (tie) p.push_back(kCmdTie);
    Note(p, 47, 100);
    p.push_back(kCmdStop);
    run.SetProgram(0, p);
    run.StartVoices();
    for (int i = 1; i <= 201; ++i)
      run.RunSample(voices, i % 2 == 0);
    // Sample 201 started the second note: the envelope has run 100 steps of 5, or restarted.
    EXPECT_EQ(voices.Voice(0).Increment, Freq()[47]);
    EXPECT_EQ(voices.Voice(0).EnvelopePos, tie ? 500 : 0) << tie;
  }
}

// Each command with its operands, followed by 255: the voice stops on the 255, so the command's
// length is right, and the effect is there.
TEST_F(SequencerTest, EveryCommandHasItsEffectAndLength) {
  files.files["w.wav"] = MakeWave({}, "\x90\x90\x90");
  const std::string wave_names[] = {"w.wav"};
  synth.SetSongWaves(SongWaves::ReadNames(wave_names, files, ""));
  MusicProgram define_tone = {kCmdDefineTone, 12};
  define_tone.insert(define_tone.end(), 32, 77);
  MusicProgram define_envelope = {kCmdDefineEnvelope, 3};
  define_envelope.insert(define_envelope.end(), 32, 99);
  MusicProgram portamento = {kCmdPortamento, 45, 57, 10, 0};
  struct Case {
    const char* what;
    MusicProgram command;
    std::function<bool()> happened;
  } cases[] = {
      {"volume", {kCmdVolume, 201}, [&] { return synth.Voice(0).Volume == 201; }},
      {"envelope speed",
       {kCmdEnvelopeSpeed, 33},
       [&] { return synth.Voice(0).EnvelopeSpeed == 33; }},
      {"tone", {kCmdTone, 17}, [&] { return synth.Voice(0).ToneNumber == 17; }},
      {"tempo", {kCmdTempo, 0x2C, 0x01}, [&] { return sequencer.Tempo == 300; }},
      {"tie", {kCmdTie}, [&] { return sequencer.Voice(0).Tie; }},
      {"envelope", {kCmdEnvelope, 9}, [&] { return synth.Voice(0).EnvelopeTable == 9; }},
      {"comment", {kCmdComment, 'a', 'b', 0}, [] { return true; }},
      {"text", {kCmdText, 0}, [] { return true; }},
      {"detune", {kCmdDetune, 0xF0}, [&] { return synth.Voice(0).Detune == -16; }},
      {"nothing", {kCmdNothing}, [] { return true; }},
      {"define tone", define_tone, [&] { return synth.Tones[12][31] == 77; }},
      {"define envelope", define_envelope, [&] { return synth.Envelopes[3][0] == 15; }},
      {"vibrato",
       {kCmdVibrato, 1, 0xFE, 7},
       [&] {
         return synth.Voice(0).VibratoReset == 1 && synth.Voice(0).VibratoSpeed == -2 * 65536 &&
                synth.Voice(0).VibratoDepth == 7;
       }},
      {"one shot", {kCmdOneShot, 1}, [&] { return synth.Voice(0).OneShot; }},
      {"load wave tone",
       {kCmdLoadWaveTone, 'w', '.', 'w', 'a', 'v', 0, 98},
       [&] { return synth.LoadedWaveTone(98) != nullptr; }},
  };
  for (const Case& c : cases) {
    MusicProgram p = c.command;
    p.push_back(kCmdStop);
    sequencer.SetProgram(0, p);
    sequencer.StartVoices();
    Step();
    EXPECT_EQ(sequencer.Voice(0).State, RunState::kStopped) << c.what;
    EXPECT_EQ(sequencer.Voice(0).Code, static_cast<int64_t>(c.command.size())) << c.what;
    EXPECT_TRUE(c.happened()) << c.what;
  }
  // A slide takes its length and runs from one note to the other.
  portamento.push_back(kCmdStop);
  sequencer.SetProgram(0, portamento);
  sequencer.Tempo = 120;
  sequencer.StartVoices();
  int64_t start = sequencer.Clock;
  Step();
  EXPECT_EQ(synth.Voice(0).PortaTime, 20);
  EXPECT_EQ(sequencer.Voice(0).NextTime, start + 20);
  while (sequencer.Voice(0).State == RunState::kPlaying)
    Step();
  // The voice is detuned by -16 from the case above; the slide ends on the detuned note.
  EXPECT_EQ(synth.Voice(0).PortaEnd, Freq()[57] - 16LL * Freq()[57] / 2048);
  EXPECT_EQ(synth.Voice(0).Increment, synth.Voice(0).PortaEnd / 20 * 20);
}

TEST_F(SequencerTest, CutOffCommandsAndUnknownBytesStop) {
  MusicProgram cases[] = {
      {45, 1},
      {kCmdRest},
      {kCmdVolume},
      {kCmdTempo, 1},
      {kCmdJump, 0, 0},
      {kCmdPortamento, 45},
      {kCmdComment, 'a'},
      {kCmdDefineTone, 1, 2},
      {kCmdVibrato, 1},
      {kCmdLoadWaveTone, 'a', 0},
      {96},
      {98},
      {118},
      {200},
      {kCmdStop},
  };
  for (const MusicProgram& p : cases) {
    TSequencer run;
    run.SetProgram(0, p);
    run.StartVoices();
    run.RunSample(synth, false);
    EXPECT_EQ(run.Voice(0).State, RunState::kStopped) << int{p[0]};
  }
  // A jump out of the program stops the voice when it gets there.
  for (int32_t offset : {-1, 5, 1000000, INT32_MIN}) {
    MusicProgram p;
    Jump(p, offset);
    TSequencer run;
    run.SetProgram(0, p);
    run.StartVoices();
    run.RunSample(synth, false);
    EXPECT_EQ(run.Voice(0).State, RunState::kStopped) << offset;
  }
}

// Random byte code never hangs a render nor reads outside its program.
TEST_F(SequencerTest, RandomProgramsRunSafely) {
  std::mt19937 random(8);
  synth.SetSongWaves(SongWaves::Read({}, files, ""));
  for (int round = 0; round < 200; ++round) {
    TSequencer run;
    for (int v = 0; v < TSequencer::kVoiceCount; ++v) {
      MusicProgram p(random() % 40);
      for (uint8_t& byte : p)
        byte = static_cast<uint8_t>(random() % 3 == 0 ? random() % 120 : random());
      run.SetProgram(v, p);
    }
    run.StartVoices();
    for (int i = 1; i <= 2000; ++i) {
      run.RunSample(synth, i % 2 == 0);
      for (int v = 0; v < TSequencer::kVoiceCount; ++v) {
        const auto& voice = run.Voice(v);
        if (voice.State == RunState::kStopped) continue;
        ASSERT_GE(voice.Code, 0) << round;
        ASSERT_LE(voice.Code, 40) << round;
      }
    }
  }
}

}  // namespace
}  // namespace pelka::sound
