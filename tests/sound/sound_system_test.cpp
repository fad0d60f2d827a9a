/*
 * Tests the sound system's front end: background music chosen by file extension, MIDI music handed
 * to an outside player, sound effects, and the two enable switches. Each test builds a SoundSystem
 * over a fake device, in-memory files, a recording MIDI link and a recording console, then checks
 * what reached them. Compiled music counts as playing when sequencer voice 0 runs. Effects count
 * as heard through non-silent samples in the device's ring.
 */
#include "sound/sound_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/sequencer.h"
#include "sound_fixtures.h"

namespace pelka::sound {
namespace {

using testing::FakeAudioDevice;
using testing::MakeWave;
using testing::MemoryFiles;
using testing::Music;

class RecordingConsole : public platform::Console {
 public:
  using platform::Console::Write;
  // The using declaration keeps the base class's other Write overloads visible. Only the text is
  // recorded; the positions and the flag are dropped.
  void Write(const std::string& text, const std::vector<platform::SourcePosition>*, bool) override {
    lines.push_back(text);
  }
  std::vector<std::string> lines;
};

// A MIDI player that answers once started, and the calls it saw.
class RecordingMidi : public platform::MidiLink {
 public:
  // Returns running, which stays false until Start, so a liveness check made before any start
  // always fails.
  bool Alive(int tries) override {
    calls.push_back("alive " + std::to_string(tries));
    return running;
  }
  void Start(const std::string& program) override {
    calls.push_back("start " + program);
    running = true;
  }
  void Send(const std::string& command, bool loop) override {
    calls.push_back(command + (loop ? " loop 1" : " loop 0"));
  }
  bool running = false;
  std::vector<std::string> calls;
};

// Full volume, then note 45 with a long length, so the music is still sounding when a test looks.
const std::vector<uint8_t> kLongNote = {kCmdVolume, 255, 45, 0xFF, 0x7F};

class SoundSystemTest : public ::testing::Test {
 protected:
  SoundSystemTest() {
    files.files["song.lmt"] = Music(kLongNote);
    files.files["SONG2.LMT"] = Music(kLongNote);
    files.files["tune.mid"] = "MThd";
    files.files["tune.txt"] = "text";
    files.files["shot.wav"] = MakeWave({}, std::string(500, '\xC0'));
  }

  // Voice 0 carries the note of kLongNote, so its run state stands for whether compiled music
  // plays.
  bool MusicPlaying() {
    return sound.lumetra().Renderer().Sequencer().Voice(0).State == RunState::kPlaying;
  }
  // Samples of the device's ring that are not silence: an effect is mixed into it at once.
  int HeardSamples() {
    int heard = 0;
    for (uint8_t sample : device.ring)
      heard += sample != kSilence;
    return heard;
  }

  FakeAudioDevice device;
  MemoryFiles files;
  RecordingMidi midi;
  RecordingConsole console;
  // Declared last because members are built in declaration order, and sound is handed the four
  // members above.
  SoundSystem sound{device, files, midi, console};
};

TEST_F(SoundSystemTest, TheMainWindowsComponentSettings) {
  EXPECT_EQ(sound.lumetra().Interval, 50);
  EXPECT_EQ(sound.lumetra().Renderer().BufferSize(), 20000);
  EXPECT_EQ(sound.lumetra().Renderer().Delay(), 1000);
}

TEST_F(SoundSystemTest, CompiledMusicIsChosenByItsExtensionInAnyCase) {
  struct Case {
    const char* file;
    BgmKind kind;
    bool plays;
  };
  const Case cases[] = {
      {"song.lmt", BgmKind::kMusic, true},
      {"SONG2.LMT", BgmKind::kMusic, true},
      {"missing.lmt", BgmKind::kNone, false},
      {"tune.txt", BgmKind::kNone, false},
  };
  for (const Case& c : cases) {
    // A fresh system for each case keeps one case's music from carrying into the next; the fakes
    // are shared.
    SoundSystem fresh{device, files, midi, console};
    fresh.PlayBgm(c.file, std::nullopt);
    EXPECT_EQ(fresh.bgm_kind(), c.kind) << c.file;
    EXPECT_EQ(fresh.lumetra().Renderer().Sequencer().Voice(0).State == RunState::kPlaying, c.plays)
        << c.file;
  }
}

TEST_F(SoundSystemTest, ASongsTextInPlaceOfItsMusicFileIsToldOnceAndNotPlayed) {
  files.files["music.mml"] = "A: c d e";
  sound.PlayBgm("music.mml", true);
  sound.PlayBgm("music.mml", true);
  EXPECT_EQ(sound.bgm_kind(), BgmKind::kNone);
  EXPECT_FALSE(MusicPlaying());
  EXPECT_EQ(console.lines, (std::vector<std::string>{
                               "Music: music.mml is a song's text; the player plays the music file "
                               "pelka-mml compiles from it (.lmt): nothing is played"}));
}

TEST_F(SoundSystemTest, MidiMusicStartsThePlayerOnceAndKeepsTheLoopFlag) {
  sound.set_midi_program("/system/Kernel/pelka-midi");
  sound.PlayBgm("tune.mid", true);
  // The check with 3 tries fails, so the player is started and checked again with 10 before the
  // command is sent.
  EXPECT_EQ(midi.calls, (std::vector<std::string>{"alive 3", "start /system/Kernel/pelka-midi",
                                                  "alive 10", "/real/tune.mid loop 1"}));
  EXPECT_EQ(sound.bgm_kind(), BgmKind::kMidi);
  midi.calls.clear();
  // The player already answers, so there is one check and no start, and the loop flag from the
  // last call is kept when none is given.
  sound.PlayBgm("tune.mid", std::nullopt);
  EXPECT_EQ(midi.calls, (std::vector<std::string>{"alive 3", "/real/tune.mid loop 1"}));
  midi.calls.clear();
  sound.StopBgm();
  // The second stop sends nothing, since no MIDI music is playing any more.
  sound.StopBgm();
  EXPECT_EQ(midi.calls, (std::vector<std::string>{"stop loop 1"}));
  EXPECT_EQ(sound.bgm_kind(), BgmKind::kNone);
}

TEST_F(SoundSystemTest, AMidiPathTooLongForTheSharedBlockIsRefusedWithALine) {
  struct Case {
    size_t path_bytes;  // with "/real/" and ".mid"
    bool sent;
  };
  for (const Case& c :
       {Case{SoundSystem::kMaxMidiCommand, true}, Case{SoundSystem::kMaxMidiCommand + 1, false}}) {
    // "/real/" and ".mid" take 10 bytes, so the full path is path_bytes long; the expected line
    // below shows that kMaxMidiCommand is 1007.
    const std::string name = std::string(c.path_bytes - 10, 'a') + ".mid";
    files.files[name] = "MThd";
    midi.calls.clear();
    console.lines.clear();
    sound.PlayBgm(name, false);
    EXPECT_EQ(midi.calls.back() == "/real/" + name + " loop 0", c.sent) << c.path_bytes;
    EXPECT_EQ(console.lines.size(), c.sent ? 0u : 1u) << c.path_bytes;
  }
  EXPECT_EQ(console.lines.at(0),
            "MIDI: the file's path is 1008 bytes long, more than the 1007 the MIDI player takes; "
            "the music is not played");
}

TEST_F(SoundSystemTest, StopBgmStopsOnlyTheKindStartedLast) {
  sound.PlayBgm("song.lmt", std::nullopt);
  sound.PlayBgm("tune.mid", std::nullopt);
  EXPECT_TRUE(MusicPlaying()) << "MIDI music does not stop the compiled music";
  // This stops only the MIDI music started last, so the compiled music goes on.
  sound.StopBgm();
  EXPECT_TRUE(MusicPlaying());
  sound.PlayBgm("song.lmt", std::nullopt);
  sound.StopBgm();
  EXPECT_FALSE(MusicPlaying());
}

TEST_F(SoundSystemTest, WithTheSoundOffEffectsLoadButNothingPlays) {
  sound.PlayBgm("song.lmt", std::nullopt);
  sound.SetSoundEnabled(false);
  EXPECT_FALSE(MusicPlaying());
  // Loading still works with the sound off, so the handle is usable once sound is back on.
  const EffectHandle shot = sound.LoadEffect("shot.wav");
  EXPECT_NE(shot, 0);
  sound.PlayEffect(shot);
  EXPECT_EQ(HeardSamples(), 0);
  sound.PlayBgm("song.lmt", std::nullopt);
  EXPECT_FALSE(MusicPlaying());
  sound.SetSoundEnabled(true);
  sound.PlayEffect(shot);
  // All 500 bytes of shot.wav differ from silence, so each one is counted in the ring.
  EXPECT_EQ(HeardSamples(), 500);
}

TEST_F(SoundSystemTest, EffectHandlesOfMissingFilesAreZeroAndPlayNothing) {
  EXPECT_EQ(sound.LoadEffect("missing.wav"), 0);
  EXPECT_EQ(sound.LoadEffect("tune.txt"), 0);
  sound.PlayEffect(0);
  // A handle that was never issued is ignored, just like 0.
  sound.PlayEffect(12345);
  EXPECT_EQ(HeardSamples(), 0);
  const EffectHandle shot = sound.LoadEffect("shot.wav");
  // After freeing, the earlier handle plays nothing.
  sound.FreeAllEffects();
  sound.PlayEffect(shot);
  EXPECT_EQ(HeardSamples(), 0);
}

TEST_F(SoundSystemTest, DisablingClosesTheDeviceAndEnablingLetsTheVoicesGoOn) {
  sound.PlayBgm("song.lmt", std::nullopt);
  ASSERT_TRUE(device.open);
  // Unlike SetSoundEnabled, this closes the device but leaves the voices as they were, so the
  // music goes on once the device reopens.
  sound.SetEnable(false);
  EXPECT_FALSE(device.open);
  sound.SetEnable(true);
  EXPECT_TRUE(device.open);
  EXPECT_TRUE(MusicPlaying());
}

TEST_F(SoundSystemTest, StartUpLeavesTheOutputClosed) {
  sound.StartUp();
  EXPECT_FALSE(device.open);
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(SoundSystemTest, AMissingDeviceIsReportedOnceAndTheGameGoesOnSilent) {
  device.refuse_open = true;
  // The music, effect and render calls below also need the device, yet only one console line is
  // expected.
  sound.StartUp();
  sound.PlayBgm("song.lmt", std::nullopt);
  sound.PlayEffect(sound.LoadEffect("shot.wav"));
  sound.Render();
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0],
            "No sound: the output device did not open (MMSYSERR_NODRIVER); the game plays silent");
  EXPECT_FALSE(MusicPlaying());
  EXPECT_EQ(HeardSamples(), 0);
}

}  // namespace
}  // namespace pelka::sound
