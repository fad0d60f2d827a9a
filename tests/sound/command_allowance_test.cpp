// A voice runs at most a burst of commands at one moment, and a few a sample after that; byte code
// that runs faster is stopped, so the work of a render follows the samples it makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "byte_code.h"
#include "sound/lumetra.h"
#include "sound/sequencer.h"
#include "sound/synthesizer.h"
#include "sound_fixtures.h"

namespace pelka::sound {
namespace {

using testing::JumpTo;
using testing::LoopAtTopSpeed;
using testing::Note;
using testing::Tempo;

constexpr int kSamples = 1000;
constexpr int kBurst = TSequencer::kCommandBurst;
constexpr int kPerSample = TSequencer::kCommandsPerSample;
constexpr int kTextBytes = static_cast<int>(TSequencer::kTextBytesPerCommand);

void Nothing(MusicProgram& p, int count) {
  p.insert(p.end(), static_cast<size_t>(count), kCmdNothing);
}
void Comment(MusicProgram& p, int length) {
  AppendCommand(p, kCmdComment, {}, std::string(static_cast<size_t>(length), 'x'));
}
// `opening`, then a note of length 100 played for ever.
MusicProgram ThenNotes(MusicProgram opening) {
  size_t loop = opening.size();
  Note(opening, 45, 100);
  JumpTo(opening, loop);
  return opening;
}
struct Played {
  bool all_playing = true;
  bool all_stopped = true;
  uint64_t commands = 0;
};

// Plays `program` on all ten voices.
Played Play(const MusicProgram& program) {
  TSynthesizer synth;
  TSequencer sequencer;
  for (int v = 0; v < TSequencer::kVoiceCount; ++v)
    sequencer.SetProgram(v, program);
  sequencer.StartVoices();
  for (int i = 1; i <= kSamples; ++i)
    sequencer.RunSample(synth, i % 2 == 0);
  Played played;
  for (int v = 0; v < TSequencer::kVoiceCount; ++v) {
    bool playing = sequencer.Voice(v).State == RunState::kPlaying;
    played.all_playing = played.all_playing && playing;
    played.all_stopped = played.all_stopped && !playing;
  }
  played.commands = sequencer.CommandsRun();
  return played;
}

constexpr uint64_t kMostCommands =
    uint64_t{TSequencer::kVoiceCount} * (kBurst + uint64_t{kPerSample} * kSamples);

TEST(CommandAllowance, RunawayByteCodeStops) {
  MusicProgram over_burst;
  Nothing(over_burst, kBurst);
  MusicProgram long_run;
  Nothing(long_run, 20000);
  MusicProgram twice_the_rate;
  Nothing(twice_the_rate, 2 * kPerSample - 2);
  MusicProgram long_comment;
  Comment(long_comment, 20 * kTextBytes);
  MusicProgram unpaid_comment;
  Comment(unpaid_comment, (kBurst + 1) * kTextBytes);
  MusicProgram unpaid_name;
  testing::LoadWave(unpaid_name, std::string(static_cast<size_t>((kBurst + 1) * kTextBytes), 'x'),
                    96);
  struct Case {
    const char* what;
    MusicProgram program;
  } cases[] = {
      {"more commands at once than the burst", ThenNotes(over_burst)},
      {"a long run of commands on every pass", LoopAtTopSpeed(long_run)},
      {"twice the allowance a sample", LoopAtTopSpeed(twice_the_rate)},
      {"a long comment on every pass", LoopAtTopSpeed(long_comment)},
      {"a comment longer than the burst pays for", ThenNotes(unpaid_comment)},
      {"a wave file's name longer than the burst pays for", ThenNotes(unpaid_name)},
  };
  for (const Case& c : cases) {
    Played played = Play(c.program);
    EXPECT_TRUE(played.all_stopped) << c.what;
    EXPECT_LE(played.commands, kMostCommands) << c.what;
  }
}

TEST(CommandAllowance, MusicWithinItPlaysOn) {
  MusicProgram burst;
  Nothing(burst, kBurst - 1);
  MusicProgram every_table;
  for (int tone = 0; tone < 96; ++tone) {
    every_table.insert(every_table.end(), {kCmdDefineTone, static_cast<uint8_t>(tone)});
    every_table.insert(every_table.end(), 32, 128);
  }
  for (int envelope = 0; envelope < 16; ++envelope) {
    every_table.insert(every_table.end(), {kCmdDefineEnvelope, static_cast<uint8_t>(envelope)});
    every_table.insert(every_table.end(), 32, 15);
  }
  every_table.insert(every_table.end(), {kCmdVolume, 100, kCmdTone, 3, kCmdEnvelope, 2,
                                         kCmdEnvelopeSpeed, 5, kCmdDetune, 0, kCmdOneShot, 0});
  MusicProgram long_comment;
  Comment(long_comment, (kBurst - 2) * kTextBytes);
  MusicProgram at_the_rate;
  Nothing(at_the_rate, kPerSample - 2);
  // A pass of a 384th note (length 115) and its settings starts in every sample.
  MusicProgram shortest_notes;
  Tempo(shortest_notes, 65535);
  shortest_notes.insert(shortest_notes.end(),
                        {kCmdVolume, 100, kCmdTone, 3, kCmdEnvelope, 2, kCmdDetune, 1});
  Note(shortest_notes, 45, 115);
  JumpTo(shortest_notes, 3);
  struct Case {
    const char* what;
    MusicProgram program;
  } cases[] = {
      {"the whole burst at once", ThenNotes(burst)},
      {"an opening that sets every table", ThenNotes(every_table)},
      {"a comment the burst pays for", ThenNotes(long_comment)},
      {"the allowance of every sample", LoopAtTopSpeed(at_the_rate)},
      {"384th notes at tempo 65535, with settings", shortest_notes},
  };
  for (const Case& c : cases) {
    Played played = Play(c.program);
    EXPECT_TRUE(played.all_playing) << c.what;
    EXPECT_LE(played.commands, kMostCommands) << c.what;
  }
  // Every command counts: a pass a sample of exactly the allowance spends it all.
  EXPECT_EQ(Play(LoopAtTopSpeed(at_the_rate)).commands,
            uint64_t{TSequencer::kVoiceCount} * kPerSample * kSamples);
}

// A music file of a megabyte of commands that do nothing, looped with a one-tick rest at the top
// tempo, played as a game plays it: the renders run the commands the allowance grants, no more.
TEST(CommandAllowance, AMegabyteOfNothingInALoopRendersInTime) {
  MusicProgram nothing;
  Nothing(nothing, 1 << 20);
  testing::FakeAudioDevice device;
  testing::MemoryFiles files;
  files.files["song.lmt"] = testing::Music(LoopAtTopSpeed(nothing));
  TLumetra lumetra(device, files);
  ASSERT_EQ(lumetra.LoadMusic("song.lmt"), kStatusOk);
  lumetra.StartMusic();
  int samples = 0;
  for (int render = 0; render < 10; ++render) {
    device.play += 735;  // a frame's worth
    lumetra.Tick();
    samples += render == 0 ? 1 : 735;  // the first render after opening makes one sample
  }
  const TSequencer& sequencer = lumetra.Renderer().Sequencer();
  EXPECT_EQ(sequencer.Voice(0).State, RunState::kStopped);
  EXPECT_LE(sequencer.CommandsRun(), kBurst + uint64_t{kPerSample} * samples);
}

}  // namespace
}  // namespace pelka::sound
