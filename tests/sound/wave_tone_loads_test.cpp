// A song reads each of its wave files once, when it is loaded, however often its byte code loads
// them; it loads at most kMaxWaveLoadsPerSong wave files; the next song reads them again.
#include <gtest/gtest.h>

#include <string>

#include "byte_code.h"
#include "sound/lumetra.h"
#include "sound/song_waves.h"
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
    lumetra.Renderer().SetBufferSize(20000);
    files.files["a.wav"] = MakeWave({}, std::string(300, '\xA0'));
    files.files["b.wav"] = MakeWave({}, std::string(200, '\x60'));
  }

  // Plays `program` on voice 0 as a new song, 100 samples a render; returns the wave files read
  // for it, which are read when the song is loaded.
  int PlaySong(const MusicProgram& program, int samples = 2000) {
    files.files["song.lmt"] = Music(program);
    int reads = files.reads + 1;  // the song itself
    EXPECT_EQ(lumetra.LoadMusic("song.lmt"), kStatusOk);
    lumetra.StartMusic();
    for (int played = 0; played < samples; played += 100) {
      device.play = (device.play + 100) % 20000;
      lumetra.Tick();
    }
    return files.reads - reads;
  }
  const TSynthesizer& Synth() { return lumetra.Renderer().Synthesizer(); }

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
      {"two files taking turns in one tone", LoopAtTopSpeed(taking_turns), 2, kMostLoads},
      {"a missing file on every pass", LoopAtTopSpeed(missing), 0, kMostLoads},
      {"one file into every tone", LoopAtTopSpeed(every_tone, 20000), 1, 16},
  };
  for (const Case& c : cases) {
    files.looks = 0;
    EXPECT_EQ(PlaySong(c.program), c.reads) << c.what;
    EXPECT_EQ(Synth().WaveLoads(), c.loads) << c.what;
    // A file not found as named is looked for in the program folder too.
    EXPECT_LE(files.looks, 2 * kMostLoads) << c.what;
    EXPECT_EQ(lumetra.Renderer().Sequencer().Voice(0).State, RunState::kPlaying) << c.what;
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

// The files are those the load commands name, voice by voice, each read once, up to the limit; a
// load into a tone that is no wave tone names none.
TEST(SongWaves, ReadsTheNamedFilesOnceUpToTheLimit) {
  MemoryFiles files;
  files.files["a.wav"] = MakeWave({}, std::string(300, '\xA0'));
  files.files["bad.wav"] = "not a wave";
  MusicPrograms programs;
  LoadWave(programs[3], "not a tone.wav", 95);
  LoadWave(programs[3], "a.wav", 96);
  LoadWave(programs[3], "bad.wav", 97);
  LoadWave(programs[5], "a.wav", 111);
  for (int i = 0; i <= kMostLoads; ++i)
    LoadWave(programs[7], "missing" + std::to_string(i) + ".wav", 100);
  SongWaves waves = SongWaves::Read(programs, files, "");
  EXPECT_EQ(waves.size(), static_cast<size_t>(kMostLoads));
  EXPECT_EQ(files.reads, 2);
  EXPECT_EQ(waves.Find("not a tone.wav"), nullptr);
  ASSERT_NE(waves.Find("a.wav"), nullptr);
  EXPECT_TRUE(waves.Find("a.wav")->found);
  EXPECT_EQ(waves.Find("a.wav")->tone->samples->size(), 512u);
  ASSERT_NE(waves.Find("bad.wav"), nullptr);
  EXPECT_TRUE(waves.Find("bad.wav")->found);
  EXPECT_FALSE(waves.Find("bad.wav")->tone.has_value());
  ASSERT_NE(waves.Find("missing29.wav"), nullptr);
  EXPECT_FALSE(waves.Find("missing29.wav")->found);
  EXPECT_EQ(waves.Find("missing30.wav"), nullptr);
}

}  // namespace
}  // namespace pelka::sound
