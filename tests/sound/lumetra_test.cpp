/*
 * Tests the sound library's outer object and its music file parser against a fake audio device and
 * files held in memory. They cover which load statuses replace the song, the device opening on
 * StartMusic rather than on load, effect handles with their limits and the reuse of unchanged
 * files, the timer that renders on OnClock, tone files, and wave tones that a song loads itself.
 * LumetraTest gives each test a fresh object with a 20000 buffer and a set of good and damaged
 * files.
 */
#include "sound/lumetra.h"

#include <gtest/gtest.h>

#include <vector>

#include "sound_fixtures.h"

namespace pelka::sound {
namespace {

using testing::FakeAudioDevice;
using testing::MakeWave;
using testing::MemoryFiles;
using testing::PutU32;

using testing::Music;

// Volume 255 followed by note 45 with two length bytes: the program a good file must give back as
// voice 0.
const MusicProgram kLongNote = {kCmdVolume, 255, 45, 0xFF, 0x7F};

TEST(MusicFile, StatusesAndWhetherTheSongIsReplaced) {
  std::string good = Music(kLongNote);
  std::string too_long = good;
  too_long[5] = '\x7F';  // voice 0 claims more than the whole file
  std::string negative = Music(kLongNote);
  negative[5] = negative[6] = negative[7] = negative[8] = '\xFF';  // -1: no program
  // A newer version still loads but reports kStatusNewerVersion, while nine voices or a cut header
  // reject the file and keep the song. Damage found inside the voices replaces the song with empty
  // programs. The negative case drops the five program bytes after offset 9, so a length of -1
  // with nothing following still loads with status Ok and no program.
  struct Case {
    const char* what;
    std::string file;
    int32_t status;
    bool replaces;
    bool has_program;
  } cases[] = {
      {"good", good, kStatusOk, true, true},
      {"version 1200", Music(kLongNote, 1200), kStatusOk, true, true},
      {"version 1201", Music(kLongNote, 1201), kStatusNewerVersion, true, true},
      {"nine voices", Music(kLongNote, 100, 9), kStatusBadMusic, false, false},
      {"nine voices of a new version", Music(kLongNote, 5000, 9), kStatusBadMusic, false, false},
      {"too short for a header", good.substr(0, 4), kStatusBadMusic, false, false},
      {"empty", "", kStatusBadMusic, false, false},
      {"voice longer than the file", too_long, kStatusBadMusic, true, false},
      {"cut inside a program", good.substr(0, 12), kStatusBadMusic, true, false},
      {"cut inside the lengths", good.substr(0, good.size() - 2), kStatusBadMusic, true, false},
      {"negative length", negative.substr(0, 9) + negative.substr(9 + kLongNote.size()), kStatusOk,
       true, false},
  };
  for (const Case& c : cases) {
    MusicFile music = ParseMusic(c.file);
    EXPECT_EQ(music.status, c.status) << c.what;
    EXPECT_EQ(music.replaces, c.replaces) << c.what;
    EXPECT_EQ(!music.programs[0].empty(), c.has_program) << c.what;
    if (c.has_program) {
      EXPECT_EQ(music.programs[0], kLongNote) << c.what;
    }
    // Every case expects voices 1 to 9 empty, whatever the file.
    for (int v = 1; v < 10; ++v)
      EXPECT_TRUE(music.programs[v].empty()) << c.what;
  }
}

class LumetraTest : public ::testing::Test {
 protected:
  // noformat.wav has its format chunk id renamed so no format chunk is found, and nodata.wav is
  // cut off just before its data chunk.
  LumetraTest() {
    lumetra.Renderer().SetBufferSize(20000);
    files.files["song.lmt"] = Music(kLongNote);
    files.files["bad.lmt"] = Music(kLongNote, 100, 9);
    files.files["shot.wav"] = MakeWave({}, std::string(500, '\xC0'));
    std::string renamed = MakeWave({}, "abcd");
    renamed.replace(renamed.find("WAVEfmt "), 8, "WAVEfxt ");
    files.files["noformat.wav"] = renamed;
    std::string no_data = MakeWave({}, "");
    no_data.erase(no_data.find("data"));
    files.files["nodata.wav"] = no_data;
  }

  // Only voice 0 is checked; the test songs put their program there.
  bool VoicePlaying() {
    return lumetra.Renderer().Sequencer().Voice(0).State == RunState::kPlaying;
  }

  FakeAudioDevice device;
  MemoryFiles files;
  TLumetra lumetra{device, files};
};

TEST_F(LumetraTest, LoadedMusicPlaysAfterStart) {
  EXPECT_EQ(lumetra.LoadMusic("song.lmt"), kStatusOk);
  // Loading alone leaves the device closed; StartMusic opens it.
  EXPECT_FALSE(device.open);
  lumetra.StartMusic();
  EXPECT_TRUE(device.open);
  EXPECT_TRUE(VoicePlaying());
  lumetra.StopAllVoices();
  EXPECT_FALSE(VoicePlaying());
}

TEST_F(LumetraTest, FailedLoadsKeepTheSongPlaying) {
  lumetra.LoadMusic("song.lmt");
  lumetra.StartMusic();
  // A missing file and a file with nine voices both leave the old song playing, and Status keeps
  // the last error.
  EXPECT_EQ(lumetra.LoadMusic("missing.lmt"), kStatusCannotOpen);
  EXPECT_TRUE(VoicePlaying());
  EXPECT_EQ(lumetra.LoadMusic("bad.lmt"), kStatusBadMusic);
  EXPECT_EQ(lumetra.Status(), kStatusBadMusic);
  EXPECT_TRUE(VoicePlaying());
  // A voice that does not fit its file frees the music.
  std::string too_long = Music(kLongNote);
  too_long[5] = '\x7F';
  files.files["long.lmt"] = too_long;
  EXPECT_EQ(lumetra.LoadMusic("long.lmt"), kStatusBadMusic);
  EXPECT_FALSE(VoicePlaying());
  EXPECT_FALSE(lumetra.Renderer().Sequencer().HasProgram(0));
}

// With the device refusing to open, nothing plays, enabling fails with kStatusNoDevice and sets
// the error flag, and an effect leaves slot 1 empty. Once opening is allowed, enabling succeeds
// and disabling closes the device again.
TEST_F(LumetraTest, WithoutADeviceNothingStarts) {
  device.refuse_open = true;
  lumetra.LoadMusic("song.lmt");
  lumetra.StartMusic();
  EXPECT_FALSE(VoicePlaying());
  EXPECT_EQ(lumetra.SetEnable(true), kStatusNoDevice);
  EXPECT_TRUE(lumetra.Renderer().ErrorFlag());
  lumetra.PlayEffectFile(lumetra.LoadEffect("shot.wav"));
  EXPECT_EQ(lumetra.Renderer().Effects().Slot(1).Remaining, 0);
  device.refuse_open = false;
  EXPECT_EQ(lumetra.SetEnable(true), kStatusOk);
  EXPECT_EQ(lumetra.SetEnable(false), kStatusOk);
  EXPECT_FALSE(device.open);
}

TEST_F(LumetraTest, EffectHandlesAndStatuses) {
  struct Case {
    const char* path;
    bool loads;
    int32_t status;
  } cases[] = {{"missing.wav", false, kStatusCannotOpen},
               {"noformat.wav", false, kStatusNoFormatChunk},
               {"nodata.wav", false, kStatusOk},
               {"shot.wav", true, kStatusOk}};
  // nodata.wav gives no handle yet leaves the status Ok; only a missing file or a missing format
  // chunk sets an error.
  for (const Case& c : cases) {
    EffectHandle handle = lumetra.LoadEffect(c.path);
    EXPECT_EQ(handle != 0, c.loads) << c.path;
    EXPECT_EQ(lumetra.Status(), c.status) << c.path;
  }
  EffectHandle first = lumetra.LoadEffect("shot.wav");
  lumetra.PlayEffectFile(first);
  EXPECT_TRUE(device.open);
  EXPECT_EQ(lumetra.Renderer().Effects().Slot(1).Remaining, 0);  // all mixed at once
  // The effect's 0xC0 bytes reach the device ring.
  EXPECT_EQ(device.ring[1000], 0xC0);
  lumetra.FreeAllEffects();
  EffectHandle second = lumetra.LoadEffect("shot.wav");
  // Handles keep growing after FreeAllEffects, so the old handle stays dead.
  EXPECT_NE(second, first);
  // Freed and never-given handles play nothing.
  for (EffectHandle stale : {first, 0, -5, second + 1}) {
    lumetra.PlayEffectFile(stale);
    EXPECT_EQ(lumetra.Renderer().Effects().Slot(1).Remaining, 0) << stale;
  }
}

TEST_F(LumetraTest, LoadedEffectsTogetherStayUnderTheirLimit) {
  lumetra.MaxEffectSamples = 1200;  // each holds 500
  files.files["shot2.wav"] = files.files["shot3.wav"] = files.files["shot.wav"];
  EXPECT_NE(lumetra.LoadEffect("shot.wav"), 0);
  EXPECT_NE(lumetra.LoadEffect("shot2.wav"), 0);
  // A third 500-sample effect would make 1500, over the limit of 1200, so it gets handle 0 until
  // the others are freed.
  EXPECT_EQ(lumetra.LoadEffect("shot3.wav"), 0);
  lumetra.FreeAllEffects();
  EXPECT_NE(lumetra.LoadEffect("shot3.wav"), 0);
}

TEST_F(LumetraTest, EffectsWithoutSamplesStillCountTowardsTheirNumber) {
  lumetra.MaxEffects = 2;
  for (const char* name : {"a.wav", "b.wav", "c.wav"})
    files.files[name] = MakeWave({}, "");
  EXPECT_NE(lumetra.LoadEffect("a.wav"), 0);
  EXPECT_NE(lumetra.LoadEffect("b.wav"), 0);
  EXPECT_EQ(lumetra.LoadEffect("c.wav"), 0);
  EXPECT_NE(lumetra.LoadEffect("a.wav"), 0) << "a loaded file comes back all the same";
  lumetra.FreeAllEffects();
  EXPECT_NE(lumetra.LoadEffect("c.wav"), 0);
}

// Loads of a path whose time is unchanged come back from memory with the same handle. A different
// path with the same bytes is read and gets its own handle, and a new time forces a new read and a
// new handle.
TEST_F(LumetraTest, AFileLoadedAgainUnchangedIsReadOnce) {
  files.files["other.wav"] = files.files["shot.wav"];
  struct Step {
    const char* what;
    const char* path;
    int64_t modified;  // the file's time at this load
    int reads;         // reads of files so far
    int sound;         // loads of the same number give the same handle, others another
  };
  const Step steps[] = {
      {"first", "shot.wav", 0, 1, 0},
      {"again", "shot.wav", 0, 1, 0},
      {"another file of the same bytes", "other.wav", 0, 2, 1},
      {"again, after the other", "shot.wav", 0, 2, 0},
      {"changed", "shot.wav", 5, 3, 2},
      {"changed, again", "shot.wav", 5, 3, 2},
  };
  const EffectHandle freed = lumetra.LoadEffect("shot.wav");
  lumetra.FreeAllEffects();
  files.reads = 0;
  std::vector<EffectHandle> handles;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    files.times[step.path] = step.modified;
    handles.push_back(lumetra.LoadEffect(step.path));
    EXPECT_NE(handles.back(), 0);
    EXPECT_NE(handles.back(), freed) << "freed handles are not given again";
    EXPECT_EQ(files.reads, step.reads);
    // Each earlier handle must equal the new one exactly when the two steps share a sound number.
    for (size_t i = 0; i + 1 < handles.size(); ++i)
      EXPECT_EQ(handles[i] == handles.back(), steps[i].sound == step.sound) << steps[i].what;
  }
  // Two thousand effect objects of one sound in a frame read it no more.
  for (int i = 0; i < 2000; ++i)
    EXPECT_EQ(lumetra.LoadEffect("shot.wav"), handles.back());
  // Still three reads, the count after the last step.
  EXPECT_EQ(files.reads, 3);
  lumetra.FreeAllEffects();
  lumetra.LoadEffect("shot.wav");
  EXPECT_EQ(files.reads, 4) << "freed effects are read anew";
}

TEST_F(LumetraTest, TimerRendersEveryIntervalOnceMusicStarted) {
  lumetra.SetEnable(true);
  lumetra.SetTimerEnabled(true);
  device.play = 100;
  lumetra.OnClock(0);
  // Events before StartMusic render nothing, yet the one at 60 is still the time the next interval
  // counts from.
  lumetra.OnClock(60);
  EXPECT_EQ(device.writes, 1u) << "before StartMusic the timer renders nothing";
  lumetra.StartMusic();
  size_t writes = device.writes;
  device.play = 200;
  lumetra.OnClock(100);
  EXPECT_EQ(device.writes, writes) << "40 ms after the last event";
  lumetra.OnClock(110);
  EXPECT_EQ(device.writes, writes + 1);
  device.play = 300;
  lumetra.OnClock(500);  // a late event is one event
  EXPECT_EQ(device.writes, writes + 2);
  lumetra.SetTimerEnabled(false);
  device.play = 400;
  lumetra.OnClock(1000);
  EXPECT_EQ(device.writes, writes + 2);
}

// The short and missing files both fail and leave the tables the good file filled, so byte 0x44
// never appears.
TEST_F(LumetraTest, ToneFileReplacesTheTables) {
  files.files["tones.wdt"] = std::string(TSynthesizer::kToneFileSize, '\x33');
  files.files["short.wdt"] = std::string(100, '\x44');
  EXPECT_TRUE(lumetra.LoadToneFile("tones.wdt"));
  EXPECT_FALSE(lumetra.LoadToneFile("short.wdt"));
  EXPECT_FALSE(lumetra.LoadToneFile("none.wdt"));
  EXPECT_EQ(lumetra.Renderer().Synthesizer().Tones[0][0], 0x33);
  EXPECT_EQ(lumetra.Renderer().Synthesizer().Envelopes[15][31], 0x33);
}

TEST_F(LumetraTest, SongLoadsWaveTonesFromTheProgramFolder) {
  // The song's wave name is joined to this folder with a backslash, as the file key below shows.
  lumetra.SetProgramFolder("\\system");
  files.files["\\system\\drum.wav"] = MakeWave({}, std::string(300, '\xA0'));
  // LoadWaveTone with the zero-ended name drum.wav and tone 110, then stop.
  MusicProgram program = {kCmdLoadWaveTone, 'd', 'r', 'u', 'm', '.', 'w', 'a', 'v', 0, 110,
                          kCmdStop};
  files.files["drums.lmt"] = Music(program);
  lumetra.LoadMusic("drums.lmt");
  lumetra.StartMusic();
  device.play = 10;
  // The command runs during this render, after which tone 110 holds a loaded wave.
  lumetra.Tick();
  EXPECT_NE(lumetra.Renderer().Synthesizer().LoadedWaveTone(110), nullptr);
}

}  // namespace
}  // namespace pelka::sound
