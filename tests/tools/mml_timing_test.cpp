// The compiled music played by the player's own sequencer lasts what the song text says.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mml_fixtures.h"
#include "song_player.h"

namespace pelka::tools::mml {
namespace {

using testing::CompileOrFail;
using testing::SongPlayer;

// When each command of voice A after the first started, in samples from the first.
std::vector<int64_t> Starts(const std::string& text, int64_t samples) {
  SongPlayer player(CompileOrFail(text));
  player.PlayUntil(samples);
  std::vector<int64_t> starts;
  for (int64_t move : player.moves[0])
    starts.push_back(move - player.moves[0].front());
  return starts;
}

TEST(MmlTiming, NotesLastTheirValueAtTheTempo) {
  struct Case {
    const char* text;
    std::vector<int64_t> starts;
  } cases[] = {
      // A quarter note is one beat: half a second at t120, 22050 samples.
      {"A: c4 d4 e4 r", {0, 22050, 44100, 66150}},
      {"A: t60 c4 r", {0, 44100}},
      {"A: t240 c4 r", {0, 11025}},
      {"A: t150 c4 c4 r", {0, 17640, 35280}},
      {"A: c1 r", {0, 88200}},
      {"A: c4. r", {0, 33074}},
      // An eighth is 11025 samples; each end is rounded to the even ticks, never drifting.
      {"A: l8 c c c c r", {0, 11024, 22050, 33074, 44100}},
      {"A: l12 c c c r", {0, 7350, 14700, 22050}},
      {"A: c4&c4 r", {0, 22050, 44100}},
      {"A: c2 c~g2 r", {0, 44100, 88200}},
      {"A: [c8. c16 c8]2 c4 r", {0, 16536, 22050, 33074, 49610, 55124, 66148, 88200}},
      // A note too long for one command is tied notes of the same total.
      {"A: t240 c1^1 r", {0, 65535, 88200}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Starts(c.text, c.starts.back() + 100), c.starts) << c.text;
}

// A one-bar loop and a two-bar loop, each of uneven notes, restart together every two bars,
// without a wait to line them up.
TEST(MmlTiming, LoopsOfOneAndTwoBarsStayInStep) {
  SongPlayer player(
      CompileOrFail("A: t240 o5 [c8. d16 e8 f8 g12 a12 b12 >c4<]\n"
                    "B: t240 o3 [c3 e3 g3 c2. d16 d16 d16 d16]\n"));
  constexpr int64_t kBar = 44100;  // samples at t240
  player.PlayUntil(8 * kBar + 10);
  const auto& a = player.jumps[0];
  const auto& b = player.jumps[1];
  ASSERT_EQ(a.size(), 8u);
  ASSERT_EQ(b.size(), 4u);
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_EQ(a[i], 1 + kBar * static_cast<int64_t>(i + 1)) << i;
  for (size_t i = 0; i < b.size(); ++i)
    EXPECT_EQ(b[i], a[2 * i + 1]) << i;
}

// With a wait at the end of each loop, the shorter loop waits for the longer one.
TEST(MmlTiming, WaitLinesUpLoopsOfDifferentLengths) {
  SongPlayer player(CompileOrFail("A: t240 [c1 w]\nB: t240 [c1 c1 w]\nC: t240 [c2 w]\n"));
  player.PlayUntil(7 * 44100);
  ASSERT_GE(player.jumps[0].size(), 3u);
  EXPECT_EQ(player.jumps[0], player.jumps[1]);
  EXPECT_EQ(player.jumps[0], player.jumps[2]);
  // Each pass lasts the longest voice's two bars, plus the tick the barrier takes.
  for (size_t i = 1; i < player.jumps[0].size(); ++i) {
    int64_t pass = player.jumps[0][i] - player.jumps[0][i - 1];
    EXPECT_GE(pass, 2 * 44100);
    EXPECT_LE(pass, 2 * 44100 + 2);
  }
}

}  // namespace
}  // namespace pelka::tools::mml
