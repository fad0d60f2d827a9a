// Songs the compiler accepts whose loops would make the player's renders work without end: the
// player reads a wave tone once per song, however often a loop loads it.
#include <gtest/gtest.h>

#include <string>

#include "mml_fixtures.h"
#include "song_player.h"

namespace pelka::tools::mml {
namespace {

using testing::CompileOrFail;
using testing::SongPlayer;

TEST(SongWork, ALoopAtTheTopTempoReadsItsWaveToneOnce) {
  // A tiny file at 1 Hz: each of its frames plays 44100 samples.
  std::string wave = sound::testing::MakeWave({.rate = 1}, std::string(4, '\xC0'));
  SongPlayer player(CompileOrFail("A: t65535 [@wave \"t.wav\" 96 @96 c384]"), {{"t.wav", wave}});
  player.PlayUntil(2000, 100);
  // A pass (load, tone, rest, jump back) ran in every sample.
  EXPECT_GE(player.Sequencer().CommandsRun(), 4u * static_cast<uint64_t>(player.Played() - 1));
  EXPECT_EQ(player.FileReads(), 2);  // the song and the wave
  EXPECT_EQ(player.Sequencer().Voice(0).State, sound::RunState::kPlaying);
  ASSERT_NE(player.Synthesizer().LoadedWaveTone(96), nullptr);
  EXPECT_EQ(player.Synthesizer().LoadedWaveTone(96)->samples->size(), size_t{1} << 18);
  EXPECT_EQ(player.Synthesizer().Voice(0).ToneNumber, 96);
}

}  // namespace
}  // namespace pelka::tools::mml
