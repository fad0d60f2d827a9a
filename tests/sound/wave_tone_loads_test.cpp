// A song reads each of its wave files once, however often its byte code loads them, and looks
// for at most kMaxWaveLoadsPerSong wave files; the next song reads them again.
#include <gtest/gtest.h>

#include <string>

#include "byte_code.h"
#include "sound/lumetra.h"
#include "sound_fixtures.h"

namespace pelka::sound {
namespace {

using testing::FakeAudioDevice;
using testing::LoadWave;
using testing::LoopAtTopSpeed;
using testing::MakeWave;
using testing::MemoryFiles;
using testing::Music;

constexpr int kMostLoads = TSynthesizer::kMaxWaveLoadsPerSong;

class WaveToneLoadsTest : public ::testing::Test {
 protected:
  WaveToneLoadsTest() {
    lumetra.Enveloper().SetBufferSize(20000);
    files.files["a.wav"] = MakeWave({}, std::string(300, '\xA0'));
    files.files["b.wav"] = MakeWave({}, std::string(200, '\x60'));
  }

  // Plays `program` on voice 0 as a new song, 100 samples a render; returns the files it read.
  int PlaySong(const MusicProgram& program, int samples = 2000) {
    files.files["song.lmt"] = Music(program);
    EXPECT_EQ(lumetra.LoadMusic("song.lmt"), kStatusOk);
    int reads = files.reads;
    lumetra.StartMusic();
    for (int played = 0; played < samples; played += 100) {
      device.play = (device.play + 100) % 20000;
      lumetra.Tick();
    }
    return files.reads - reads;
  }
  const TSynthesizer& Synth() { return lumetra.Enveloper().Synthesizer(); }

  FakeAudioDevice device;
  MemoryFiles files;
  TLumetra lumetra{device, files};
};

TEST_F(WaveToneLoadsTest, ALoopReadsItsFilesOnceAndLooksForAFew) {
  MusicProgram same_file;
  LoadWave(same_file, "a.wav", 96);
  same_file.insert(same_file.end(), {kCmdTone, 96});
  MusicProgram taking_turns;
  LoadWave(taking_turns, "a.wav", 96);
  LoadWave(taking_turns, "b.wav", 96);
  MusicProgram missing;
  LoadWave(missing, "none.wav", 96);
  MusicProgram every_tone;
  for (int tone = 96; tone <= 111; ++tone)
    LoadWave(every_tone, "a.wav", tone);
  struct Case {
    const char* what;
    MusicProgram program;
    int reads;
    int loads;
  } cases[] = {
      {"the same file on every pass", LoopAtTopSpeed(same_file), 1, 1},
      {"two files taking turns in one tone", LoopAtTopSpeed(taking_turns), kMostLoads, kMostLoads},
      {"a missing file on every pass", LoopAtTopSpeed(missing), 0, kMostLoads},
      {"one file into every tone", LoopAtTopSpeed(every_tone, 20000), 16, 16},
  };
  for (const Case& c : cases) {
    files.looks = 0;
    EXPECT_EQ(PlaySong(c.program), c.reads) << c.what;
    EXPECT_EQ(Synth().WaveLoads(), c.loads) << c.what;
    // A file not found as named is looked for in the program folder too.
    EXPECT_LE(files.looks, 2 * kMostLoads) << c.what;
    EXPECT_EQ(lumetra.Enveloper().Sequencer().Voice(0).State, RunState::kPlaying) << c.what;
  }
}

TEST_F(WaveToneLoadsTest, TheToneReadOnceStillPlays) {
  MusicProgram body;
  LoadWave(body, "a.wav", 96);
  body.insert(body.end(), {kCmdTone, 96, kCmdVolume, 200, 36, 100, 0});
  PlaySong(LoopAtTopSpeed(body));
  ASSERT_NE(Synth().LoadedWaveTone(96), nullptr);
  EXPECT_EQ(Synth().Voice(0).ToneNumber, 96);
  EXPECT_EQ(Synth().Voice(0).ToneData, Synth().LoadedWaveTone(96)->samples->data());
}

TEST_F(WaveToneLoadsTest, EachSongReadsItsFilesAgain) {
  MusicProgram body;
  LoadWave(body, "a.wav", 96);
  MusicProgram song = LoopAtTopSpeed(body);
  EXPECT_EQ(PlaySong(song), 1);
  files.files["a.wav"] = MakeWave({}, std::string(5000, '\xB0'));
  EXPECT_EQ(PlaySong(song), 1);
  EXPECT_EQ(Synth().LoadedWaveTone(96)->samples->size(), 8192u);
}

}  // namespace
}  // namespace pelka::sound
