// A game that plays compiled music and then a sound effect, run by the built player with its
// audio recorded: the recording holds what a listener would hear, when and at what pitch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/wav_recording.h"
#include "player_run.h"
#include "recorded_audio.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RecordedSamples;
using testing::RunPlayer;
using testing::Sound;
using testing::Sounds;
using testing::WriteFile;

void PutU32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>(value >> (8 * i)));
}

// Voice 0: a square tone of its own at a steady envelope, volume 200, A of octave 4 for half a
// second (length 11025 at tempo 120), then the end.
std::string HalfSecondOfA() {
  std::string voice = {113, 0};
  voice += std::string(16, static_cast<char>(103)) + std::string(16, static_cast<char>(153));
  voice += {114, 0};
  voice += std::string(32, 15);
  voice += {100, static_cast<char>(200), 102, 0, 107, 0, 45, 0x11, 0x2B, static_cast<char>(255)};
  std::string file;
  PutU32(file, 1000);
  file.push_back(10);
  PutU32(file, static_cast<uint32_t>(voice.size()));
  file += voice;
  for (int v = 1; v < 10; ++v)
    PutU32(file, 0);
  return file;
}

// A tenth of a second of a square wave of 22 samples up and 22 down, 40 from silence, written
// by the player's own WAV writer (8-bit mono at 44100 Hz).
void WriteBeep(const fs::path& path) {
  std::vector<uint8_t> samples;
  for (int i = 0; i < 4410; ++i)
    samples.push_back((i / 22) % 2 ? 88 : 168);
  platform::WavRecording wav;
  std::string error;
  EXPECT_TRUE(wav.Open(path.string(), error)) << error;
  wav.Append(samples.data(), samples.size());
  EXPECT_TRUE(wav.Close());
}

constexpr int kFramesBetween = 60;

class SoundGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = fs::path(::testing::TempDir()) / "pelka-sound-game";
    fs::remove_all(game_);
    fs::create_directories(game_);
    WriteFile(game_ / "default.pelkaprj",
              "<resourcelist name>\n <resourcelist name=\"pages\">\n </resourcelist>\n"
              "</resourcelist>\n");
    WriteFile(game_ / "index.cmml",
              "<resourcelist name=\"usr\">\n <resourcelist name=\"patterns\">\n </resourcelist>\n"
              " <resourcelist name=\"classes\">\n  <class name=\"Tune\" src=\"Tune.pelka\"/>\n"
              " </resourcelist>\n <resourcelist name=\"gen\">\n"
              "  <generator className=\"Tune\" name=\"$tune\"/>\n </resourcelist>\n"
              "</resourcelist>\n");
    WriteFile(game_ / "Tune.pelka", "extends classes.game.Char;\nplayMusic(\"A440.LMT\");\nwait(" +
                                        std::to_string(kFramesBetween) +
                                        ");\nplaySound(\"se\\\\beep.wav\");\n");
    WriteFile(game_ / "a440.lmt", HalfSecondOfA());
    fs::create_directories(game_ / "se");
    WriteBeep(game_ / "se" / "beep.wav");
  }
  void TearDown() override { fs::remove_all(game_); }

  // The recording of a headless run of 150 frames.
  std::vector<uint8_t> Record(const std::string& options = "") {
    const fs::path wav = game_ / "out.wav";
    std::string log;
    EXPECT_EQ(RunPlayer("--headless --frames 150 --log - " + options + " --record-audio '" +
                            wav.string() + "' '" + game_.string() + "'",
                        log),
              0)
        << log;
    return RecordedSamples(wav);
  }

  fs::path game_;
};

TEST_F(SoundGameTest, MusicThenAnEffectAreHeardAtTheirPitchAndLength) {
  const std::vector<uint8_t> samples = Record();
  const std::vector<Sound> sounds = Sounds(samples);
  ASSERT_EQ(sounds.size(), 2u);
  const Sound& music = sounds[0];
  const Sound& beep = sounds[1];
  // A steady envelope of 15 at volume 200 puts the square 37 above and below silence.
  EXPECT_EQ(music.peak, 37);
  EXPECT_NEAR(static_cast<double>(music.length), 22050, 50);
  EXPECT_NEAR(music.hertz, 440.4, 2);
  EXPECT_EQ(beep.peak, 40);
  EXPECT_NEAR(static_cast<double>(beep.length), 4410, 2);
  EXPECT_NEAR(beep.hertz, 44100.0 / 44, 10);
  // Music sounds one ring (20000 samples) after it is rendered, while an effect starts 1000
  // samples after the play position of its request; the frames between the two requests are
  // 17 ms each, and a request lands within a frame.
  const double between = kFramesBetween * 17 * 44.1 + 1000 - 20000;
  EXPECT_NEAR(static_cast<double>(beep.start - music.start), between, 17 * 44.1);
  // The recording runs from the start of the run to its end.
  EXPECT_GT(samples.size(), static_cast<size_t>(150 * 17 * 44.1));
}

TEST_F(SoundGameTest, AHeadlessRunSoundsTheSameEveryTime) {
  const std::vector<uint8_t> first = Record();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(Record(), first);
}

TEST_F(SoundGameTest, MutedTheGameIsSilent) {
  const std::vector<uint8_t> samples = Record("--mute");
  ASSERT_FALSE(samples.empty());
  EXPECT_TRUE(Sounds(samples).empty());
}

// Ten voices of byte code made at random, in a file whose header is well formed.
std::string RandomMusic() {
  std::string file;
  PutU32(file, 1000);
  file.push_back(10);
  uint32_t state = 12345;
  for (int v = 0; v < 10; ++v) {
    PutU32(file, 200);
    for (int i = 0; i < 200; ++i) {
      state = state * 1103515245u + 12345u;
      file.push_back(static_cast<char>(state >> 16));
    }
  }
  return file;
}

TEST_F(SoundGameTest, DamagedMusicAndWaveFilesLeaveTheGameRunning) {
  WriteFile(game_ / "random.lmt", RandomMusic());
  WriteFile(game_ / "short.lmt", HalfSecondOfA().substr(0, 20));
  WriteFile(game_ / "se" / "cut.wav", ReadFile(game_ / "se" / "beep.wav").substr(0, 60));
  WriteFile(game_ / "se" / "noise.wav", "RIFF" + std::string(200, '\x7f'));
  WriteFile(game_ / "Tune.pelka",
            "extends classes.game.Char;\n"
            "playMusic(\"random.lmt\");\nwait(20);\nplayMusic(\"short.lmt\");\n"
            "playSound(\"se\\\\cut.wav\");\nplaySound(\"se\\\\noise.wav\");\nwait(20);\n"
            "print(\"still running\");\n");
  const fs::path wav = game_ / "out.wav";
  std::string log;
  EXPECT_EQ(RunPlayer("--headless --frames 60 --log - --record-audio '" + wav.string() + "' '" +
                          game_.string() + "'",
                      log),
            0)
      << log;
  EXPECT_NE(log.find("still running"), std::string::npos) << log;
  EXPECT_FALSE(RecordedSamples(wav).empty());
}

}  // namespace
}  // namespace pelka::app
